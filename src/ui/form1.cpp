/*
 * Implements the main window. It builds the controls, routes each signal through RunHandler to a
 * member handler, owns the gallery job, and answers that job's IWindowServices calls by reading
 * and writing the controls. The constructor needs its order: the controls exist before the
 * handlers are connected, and the job is made with the window as its services before
 * ApplyStartUpSettings fills the controls. runEnabled_ holds what the job last asked of the run
 * button and running_ whether a run is under way; SetRunning and SetRunButtonEnabled combine them.
 * A close during a run is held in closePending_ until BitBtnRunClick returns.
 */
#include "ui/form1.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QUrl>
#include <iostream>

#include "job/string_table.h"
#include "platform/file_system.h"
#include "platform/int_conversion.h"
#include "settings/settings_commands.h"
#include "settings/startup.h"
#include "ui/about_box.h"
#include "ui/application.h"
#include "ui/button_pictures.h"
#include "ui/html_form.h"
#include "ui/html_form2.h"
#include "ui/link_label.h"
#include "ui/links.h"
#include "ui/modal_windows.h"
#include "ui/my_process.h"
#include "ui/open_folder_dialog.h"
#include "ui/themes_folder.h"
#include "ui/ui_text.h"

namespace ql::ui {

namespace {

// The filter of the settings dialogs in Qt's form.
const QString kSettingsFilter = "QuorvaLinde INI-Files (*.qvl)";

// The folder a drag carries: exactly one address, naming an existing local folder; otherwise an
// empty text. Files, several items and remote addresses are not folders to choose.
QString DraggedFolder(const QMimeData* data) {
  // Two or more dragged items give an empty result, not the first of them.
  if (data == nullptr || data->urls().size() != 1) return {};
  const QUrl url = data->urls().constFirst();
  if (!url.isLocalFile()) return {};
  // cleanPath removes redundant parts and trailing separators, so "/a/b/../c/" becomes "/a/c", the
  // text the field then shows.
  const QString path = QDir::cleanPath(url.toLocalFile());
  return QFileInfo(path).isDir() ? path : QString();
}

}  // namespace

TForm1::TForm1()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
  setObjectName("Form1");
  setWindowTitle(kApplicationTitle);
  setWindowIcon(ProgramIcon());
  // The window cannot be resized; its height is the base of 504 pixels plus kOptionRows.
  setFixedSize(687, 504 + kOptionRows);
  CreateControls();
  ConnectHandlers();
  job_ = std::make_unique<TGalleryJob>(*this);
  // This runs after the job exists, because it writes into the controls through the job's Ui().
  ApplyStartUpSettings(*job_);
  FormCreate();
  // Looked up after start-up, so only the later Load Settings dialogs use it.
  themesFolder_ = InstalledThemesFolder();
}

TForm1::~TForm1() = default;

void TForm1::SetHtmlForms(THtmlForm* htmlForm, THtmlForm2* htmlForm2) {
  htmlForm_ = htmlForm;
  htmlForm2_ = htmlForm2;
}

void TForm1::ConnectHandlers() {
  // A single helper serves every handler that takes no arguments. The inner lambda takes no
  // parameters, so Qt drops the signal's arguments, such as the slider value or the button id.
  auto on = [this](auto* sender, auto signal, void (TForm1::*handler)()) {
    connect(sender, signal, this, [this, handler] { RunHandler([this, handler] { (this->*handler)(); }); });
  };
  on(ButtonImportDirectory, &QPushButton::clicked, &TForm1::ButtonImportDirectoryClick);
  on(ButtonExportDirectory, &QPushButton::clicked, &TForm1::ButtonExportDirectoryClick);
  on(ButtonHTML, &QPushButton::clicked, &TForm1::ButtonHTMLClick);
  on(ButtonHTML2, &QPushButton::clicked, &TForm1::ButtonHTML2Click);
  on(TrackBarQuality, &QSlider::valueChanged, &TForm1::TrackBarQualityChange);
  on(TrackBarThumbQuality, &QSlider::valueChanged, &TForm1::TrackBarThumbQualityChange);
  // The presets pass their size text to a shared handler, so they cannot use the helper above,
  // whose handlers take no arguments.
  connect(RadioButton120, &QRadioButton::clicked, this, [this] { RunHandler([this] { RadioButtonPresetClick("120"); }); });
  connect(RadioButton140, &QRadioButton::clicked, this, [this] { RunHandler([this] { RadioButtonPresetClick("140"); }); });
  connect(RadioButton160, &QRadioButton::clicked, this, [this] { RunHandler([this] { RadioButtonPresetClick("160"); }); });
  on(MaskEditUserSize, &QLineEdit::textChanged, &TForm1::MaskEditUserSizeChange);
  // idToggled fires once for the button turned off and once for the button turned on.
  // SortModeClick reads only the checked id, so both calls leave the same state.
  on(SortModeButtons, &QButtonGroup::idToggled, &TForm1::SortModeClick);
  on(ButtonLoadSettings, &QPushButton::clicked, &TForm1::ButtonLoadSettingsClick);
  on(ButtonSaveSettings, &QPushButton::clicked, &TForm1::ButtonSaveSettingsClick);
  on(ButtonSaveDefault, &QPushButton::clicked, &TForm1::ButtonSaveDefaultClick);
  on(BitBtnRun, &QPushButton::clicked, &TForm1::BitBtnRunClick);
  on(BitBtnCancel, &QPushButton::clicked, &TForm1::BitBtnCancelClick);
  on(BitBtnInfo, &QPushButton::clicked, &TForm1::BitBtnInfoClick);
  on(Label12, &TLinkLabel::Clicked, &TForm1::Label12Click);
  // The window filters the events of both folder fields, both to accept dropped folders and to
  // treat focus loss as leaving the field.
  EditSource->installEventFilter(this);
  EditDesti->installEventFilter(this);
}

void TForm1::FormCreate() { ComboBoxFilter->setCurrentIndex(5); }

// --- Handlers ----------------------------------------------------------------------------------

void TForm1::ButtonImportDirectoryClick() {
  OpenFolderDialog->DialogTitle = Q(StringTableText(sChooseSourceFolder));
  OpenFolderDialog->FolderName = Q(job_->SourceDir);
  // A cancelled dialog leaves the job's folder, the field and the run button as they were.
  if (!OpenFolderDialog->Execute()) return;
  job_->SourceDir = S(OpenFolderDialog->FolderName);
  EditSource->setText(OpenFolderDialog->FolderName);
  // The run button is only switched on here, and only when the other folder also exists; otherwise
  // it stays as it was.
  if (DirectoryExists(job_->DestDir)) SetRunButtonEnabled(true);
}

void TForm1::ButtonExportDirectoryClick() {
  OpenFolderDialog->DialogTitle = Q(StringTableText(sChooseDestinationFolder));
  OpenFolderDialog->FolderName = Q(job_->DestDir);
  if (!OpenFolderDialog->Execute()) return;
  job_->DestDir = S(OpenFolderDialog->FolderName);
  EditDesti->setText(OpenFolderDialog->FolderName);
  if (DirectoryExists(job_->SourceDir)) SetRunButtonEnabled(true);
}

void TForm1::ButtonHTMLClick() {
  if (htmlForm_ != nullptr) htmlForm_->Open();
}

void TForm1::ButtonHTML2Click() {
  if (htmlForm2_ != nullptr) htmlForm2_->Open();
}

void TForm1::TrackBarQualityChange() { LabelImageQuality->setText(QString::number(TrackBarQuality->value())); }

void TForm1::TrackBarThumbQualityChange() {
  LabelThumbQuality->setText(QString::number(TrackBarThumbQuality->value()));
}

void TForm1::RadioButtonPresetClick(const char* size) {
  // When this changes the field's text, "User defined max. size" becomes the selected button.
  MaskEditUserSize->setText(size);
  // The size is read back through the field, so the option holds what LeadingInt makes of the
  // text, here the preset number.
  job_->Options.maxThumbSize = MaskEditUserSizeValue();
}

void TForm1::MaskEditUserSizeChange() { RadioButtonUser->setChecked(true); }

void TForm1::SortModeClick() {
  // The name orders do not use the EXIF date; the tick stays as it is.
  CheckBoxExif->setEnabled(SortModeIndex() <= 1);
}

void TForm1::BitBtnRunClick() {
  // ProcessMessages lets events run during the job, so a second click or Enter must return at once
  // rather than start a nested run.
  if (running_) return;
  SetRunning(true);
  try {
    job_->RunGallery();
  } catch (const std::exception& error) {
    // The progress dialog is gone and the cursor normal again; the window stays usable.
    SetRunning(false);
    // The error is shown after the controls are enabled again; the SetRunning(false) below then
    // runs a second time and changes nothing.
    ReportError(error);
  }
  SetRunning(false);
  // closeEvent ignored a close asked for during the run; it is repeated now that running_ is
  // false, so this time it goes through.
  if (closePending_) close();
}

void TForm1::BitBtnCancelClick() { close(); }

void TForm1::BitBtnInfoClick() {
  // The dialog lives on the stack and ExecModal blocks until it closes, so it is destroyed on
  // return.
  TAboutBox about(this);
  CentreOnScreen(about);
  ExecModal(about);
}

void TForm1::Label12Click() {
  // Opened by the label itself; nothing more to do here.
}

// The settings commands live in the core; the window gives them its file dialogs. Load Settings
// opens where the last settings file was chosen; before that in the installed themes, when there
// are any, else in the program's directory.
void TForm1::ButtonLoadSettingsClick() {
  // d.InitialDir is only the last choice: an existing settingsFolder_ comes first, then an
  // existing themes folder. Returning nullopt tells the command that the dialog was cancelled.
  LoadSettingsCommand(*job_, [this](const TSettingsFileDialog& d) -> std::optional<std::string> {
    QString folder = Q(d.InitialDir);
    if (QFileInfo(settingsFolder_).isDir()) {
      folder = settingsFolder_;
    } else if (QFileInfo(themesFolder_).isDir()) {
      folder = themesFolder_;
    }
    const auto file = AskOpenFileName(this, "Load Settings", folder, kSettingsFilter, false, false);
    if (!file) return std::nullopt;
    // The folder is remembered only when a file was chosen, so a cancel keeps the folder from
    // before.
    settingsFolder_ = QFileInfo(*file).absolutePath();
    return S(*file);
  });
}

void TForm1::ButtonSaveSettingsClick() {
  SaveSettingsCommand(*job_, [this](const TSettingsFileDialog& d) -> std::optional<std::string> {
    // Save always starts in the command's InitialDir; settingsFolder_ is neither used nor updated
    // here.
    const auto file = AskSaveFileName(this, "Save Settings", Q(d.InitialDir), kSettingsFilter, "qvl");
    return file ? std::optional<std::string>(S(*file)) : std::nullopt;
  });
}

void TForm1::ButtonSaveDefaultClick() { SaveAsDefaultCommand(*job_); }

// --- Run state, keys and closing ----------------------------------------------------------------

void TForm1::SetRunning(bool running) {
  running_ = running;
  // The button is on only when the job wants it and no run is under way. After a run it comes back
  // only if runEnabled_ is still set.
  BitBtnRun->setEnabled(runEnabled_ && !running);
  // Only the folder, settings and preset controls are locked here. The sliders, size fields,
  // checkboxes and sort group are not touched by this method.
  for (QWidget* control : std::initializer_list<QWidget*>{
           ButtonImportDirectory, ButtonExportDirectory, EditSource, EditDesti, ButtonLoadSettings,
           ButtonSaveSettings, ButtonSaveDefault, RadioButton120, RadioButton140, RadioButton160}) {
    control->setEnabled(!running);
  }
  if (htmlForm_ != nullptr) htmlForm_->SetRunning(running);
  if (htmlForm2_ != nullptr) htmlForm2_->SetRunning(running);
}

void TForm1::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:
      // Escape goes through the cancel button, so it takes the same close() path and closeEvent
      // check as a click.
      BitBtnCancel->click();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Enter obeys the same enabled state as a click, so it cannot start a run while the button
      // is off.
      if (BitBtnRun->isEnabled()) BitBtnRun->click();
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

void TForm1::closeEvent(QCloseEvent* event) {
  if (running_) {
    // The run is asked to stop; the window closes once it has returned.
    closePending_ = true;
    // process_ is set only once the job has asked for a progress dialog; until then only the flag
    // is set.
    if (process_) process_->BitBtn1Click();
    event->ignore();
    return;
  }
  // The HTML forms are set from outside and not owned here, so they are only hidden, not closed or
  // deleted.
  if (htmlForm_ != nullptr) htmlForm_->hide();
  if (htmlForm2_ != nullptr) htmlForm2_->hide();
  event->accept();
  // Closed is emitted only when the close is accepted, never for the deferred case above.
  emit Closed();
}

bool TForm1::FolderDragEvent(QLineEdit* field, QEvent* event) {
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      // QDragEnterEvent is a QDragMoveEvent. Plain text is left to the field, which inserts it.
      auto* drag = static_cast<QDragMoveEvent*>(event);
      // Returning false leaves drags without addresses to the line edit itself.
      if (!drag->mimeData()->hasUrls()) return false;
      // The same answer is given on DragEnter and on every DragMove, so the cursor keeps showing
      // whether a drop is possible while the pointer is over the field.
      if (!running_ && !DraggedFolder(drag->mimeData()).isEmpty()) {
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
      } else {
        drag->ignore();
      }
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      if (!drop->mimeData()->hasUrls()) return false;
      const QString folder = DraggedFolder(drop->mimeData());
      if (running_ || folder.isEmpty()) {
        drop->ignore();
        return true;
      }
      drop->setDropAction(Qt::CopyAction);
      drop->accept();
      field->setText(folder);
      // The field's exit handler runs as if the focus had left it, so the job takes a dropped
      // folder the same way as a typed one.
      if (field == EditSource) RunHandler([this] { job_->EditSourceExit(); });
      if (field == EditDesti) RunHandler([this] { job_->EditDestiExit(); });
      return true;
    }
    default:
      return false;
  }
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == EditSource || watched == EditDesti) && FolderDragEvent(static_cast<QLineEdit*>(watched), event)) {
    return true;
  }
  // During a run the fields are disabled by SetRunning, and running_ keeps an exit handler from
  // running as well.
  if (event->type() == QEvent::FocusOut && !running_) {
    // The focus moving to another control of the window accepts the field; the window losing
    // the focus (another window, a message box) or a context menu does not.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
      if (watched == EditSource) RunHandler([this] { job_->EditSourceExit(); });
      if (watched == EditDesti) RunHandler([this] { job_->EditDestiExit(); });
    }
  }
  return QWidget::eventFilter(watched, event);
}

// --- IWindowServices ----------------------------------------------------------------------------

int TForm1::TrackBarQualityPosition() const { return TrackBarQuality->value(); }
void TForm1::SetTrackBarQualityPosition(int position) { TrackBarQuality->setValue(position); }
int TForm1::TrackBarThumbQualityPosition() const { return TrackBarThumbQuality->value(); }
void TForm1::SetTrackBarThumbQualityPosition(int position) { TrackBarThumbQuality->setValue(position); }

// LeadingInt reads the number at the start of the text, while the setters write plain decimal
// text.
int TForm1::MaskEditMaxWidthValue() const { return LeadingInt(S(MaskEditMaxWidth->text())); }
void TForm1::SetMaskEditMaxWidthValue(int value) { MaskEditMaxWidth->setText(QString::number(value)); }
int TForm1::MaskEditMaxHeightValue() const { return LeadingInt(S(MaskEditMaxHeight->text())); }
void TForm1::SetMaskEditMaxHeightValue(int value) { MaskEditMaxHeight->setText(QString::number(value)); }
int TForm1::MaskEditUserSizeValue() const { return LeadingInt(S(MaskEditUserSize->text())); }
void TForm1::SetMaskEditUserSizeValue(int value) { MaskEditUserSize->setText(QString::number(value)); }

int TForm1::ComboBoxFilterIndex() const { return ComboBoxFilter->currentIndex(); }

int TForm1::SortModeIndex() const { return SortModeButtons->checkedId(); }

void TForm1::SetSortModeIndex(int index) {
  // Out-of-range values are limited: 7 selects item 3, and -5 clears the group.
  index = std::clamp(index, -1, 3);
  if (index == SortModeIndex()) return;
  if (index < 0) {
    // No item selected: an exclusive group cannot uncheck its last button.
    SortModeButtons->setExclusive(false);
    // checkedButton is not null here, because index -1 differs from SortModeIndex, so some button
    // is checked.
    SortModeButtons->checkedButton()->setChecked(false);
    SortModeButtons->setExclusive(true);
  } else {
    SortModeButtons->button(index)->setChecked(true);
  }
  // idToggled may already have called SortModeClick; calling it again only sets the same enabled
  // state.
  SortModeClick();
}

bool TForm1::CheckBoxExifChecked() const { return CheckBoxExif->isChecked(); }
bool TForm1::CheckBoxCreateNoImagesChecked() const { return CheckBoxCreateNoImages->isChecked(); }
bool TForm1::CheckBoxRotateChecked() const { return CheckBoxRotate->isChecked(); }
void TForm1::SetCheckBoxRotateChecked(bool checked) { CheckBoxRotate->setChecked(checked); }
bool TForm1::CheckBoxStripGpsChecked() const { return CheckBoxStripGps->isChecked(); }
void TForm1::SetCheckBoxStripGpsChecked(bool checked) { CheckBoxStripGps->setChecked(checked); }
bool TForm1::CheckBoxUpdateChecked() const { return CheckBoxUpdate->isChecked(); }
bool TForm1::CheckBoxKeepGoingChecked() const { return CheckBoxKeepGoing->isChecked(); }

std::string TForm1::EditSourceText() const { return S(EditSource->text()); }
void TForm1::SetEditSourceText(const std::string& text) { EditSource->setText(Q(text)); }
std::string TForm1::EditDestiText() const { return S(EditDesti->text()); }
void TForm1::SetEditDestiText(const std::string& text) { EditDesti->setText(Q(text)); }

void TForm1::SetRunButtonEnabled(bool enabled) {
  // Kept even during a run, so SetRunning(false) restores what the job asked for last.
  runEnabled_ = enabled;
  BitBtnRun->setEnabled(enabled && !running_);
}

int TForm1::MessageBox(const std::string& text, const std::string& caption, int flags) {
  // A box raised while another window of the application is active appears over that window; this
  // window is used only when none is active.
  return ShowMessageBox(QApplication::activeWindow() ? QApplication::activeWindow() : this, text, caption, flags);
}

std::unique_ptr<IProgressDialog> TForm1::CreateProgressDialog() {
  auto dialog = std::make_unique<TMyProcess>(this);
  // The caller owns the dialog through the returned pointer. process_ is a plain pointer kept only
  // so that closeEvent can reach the dialog.
  process_ = dialog.get();
  return dialog;
}

// Events are handled in the middle of a run, which is why the handlers and filters check running_.
void TForm1::ProcessMessages() { QCoreApplication::processEvents(); }

void TForm1::SetBusyCursor(bool busy) {
  if (busy) {
    // Override cursors stack, so each busy call needs exactly one matching call with false.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QGuiApplication::restoreOverrideCursor();
  }
}

void TForm1::OpenDocument(const std::string& path) { OpenUrl(QUrl::fromLocalFile(Q(path))); }

// The text goes to standard error with a fixed program prefix; nothing is shown in the window.
void TForm1::Note(const std::string& text) { std::cerr << "quorvalinde: " << text << '\n'; }

}  // namespace ql::ui
