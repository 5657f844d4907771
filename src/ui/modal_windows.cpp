/*
 * Puts every modal window behind one switch: with ModalHooks().Active unset, each function builds
 * and runs the real Qt window, and with it set, the same call appends its request to a record and
 * takes its answer from the front of a queue. All functions share the one hooks object. The file
 * chooser's picture preview decodes through PreviewPicture, which checks the file type and the
 * claimed image size before any pixel is read.
 */
#include "ui/modal_windows.h"

#include <QColorDialog>
#include <QDesktopServices>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <unistd.h>

#include "imaging/image_limits.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/window_services.h"
#include "ui/system_colours.h"
#include "ui/ui_text.h"

namespace ql::ui {

// Assigning a fresh object clears every queue, record, counter and the OnModalDialog callback
// before Active is set, so a test that begins with Reset sees nothing left by an earlier one.
void TModalHooks::Reset() { *this = TModalHooks{}; Active = true; }

// A function-local static, built on the first call and shared by every function here.
TModalHooks& ModalHooks() {
  static TModalHooks hooks;
  return hooks;
}

int ShowMessageBox(QWidget* parent, const std::string& text, const std::string& caption, int flags) {
  TModalHooks& hooks = ModalHooks();
  // The low four bits hold the button set; any value there other than MB_OKCANCEL is treated as a
  // box with OK alone.
  const bool okCancel = (flags & 0x0F) == MB_OKCANCEL;
  if (hooks.Active) {
    hooks.Messages.push_back({text, caption, flags});
    // A box with OK alone takes no scripted answer; the answers belong to the questions.
    if (!okCancel || hooks.Answers.empty()) return IDOK;
    const int answer = hooks.Answers.front();
    hooks.Answers.pop_front();
    return answer;
  }
  QMessageBox box(parent);
  box.setWindowTitle(Q(caption));
  box.setText(Q(text));
  // The MB_ICONHAND bit picks the stop icon; every other flag value shows the information icon.
  box.setIcon((flags & MB_ICONHAND) != 0 ? QMessageBox::Critical : QMessageBox::Information);
  box.setStandardButtons(okCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok);
  box.setDefaultButton(QMessageBox::Ok);
  box.setEscapeButton(okCancel ? QMessageBox::Cancel : QMessageBox::Ok);
  // On the two-button box, Esc, the close box and Cancel all give IDCANCEL; on the OK-only box Esc
  // is the OK button, so it gives IDOK.
  return box.exec() == QMessageBox::Ok ? IDOK : IDCANCEL;
}

namespace {

// Each call uses up one entry, a Cancel entry too; an empty queue also answers Cancel. With {"a",
// nullopt}, the first call gets "a" and the second and third get nullopt.
std::optional<QString> NextAnswer(std::deque<std::optional<QString>>& queue) {
  if (queue.empty()) return std::nullopt;
  const bool chosen = queue.front().has_value();
  // Copied before pop_front destroys the front entry.
  const QString answer = chosen ? *queue.front() : QString();
  queue.pop_front();
  if (!chosen) return std::nullopt;
  return answer;
}

// A label beside the file list of a non-native file dialog that shows the highlighted picture.
void AddPicturePreview(QFileDialog& dialog) {
  // Only Qt's own dialog has a grid layout; for any other layout the preview is left out.
  auto* layout = qobject_cast<QGridLayout*>(dialog.layout());
  if (layout == nullptr) return;
  auto* preview = new QLabel(&dialog);
  preview->setObjectName("PicturePreview");
  preview->setFixedSize(160, 160);
  preview->setAlignment(Qt::AlignCenter);
  preview->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  // Goes in a new column right of the existing ones, from row 1 down over rowCount() - 1 rows.
  layout->addWidget(preview, 1, layout->columnCount(), layout->rowCount() - 1, 1);
  QObject::connect(&dialog, &QFileDialog::currentChanged, preview, [preview](const QString& path) {
    // The box is 8 pixels smaller each way than the label, 152 x 152, leaving room for the frame.
    preview->setPixmap(PreviewPicture(path, preview->size() - QSize(8, 8)));
  });
}

}  // namespace

QPixmap PreviewPicture(const QString& path, const QSize& box) {
  // Only a regular file, and checked on the open file: opening a FIFO and waiting for a writer
  // would freeze the window.
  TOpenFile opened;
  try {
    opened = OpenRegularFile(QFile::encodeName(path).toStdString());
  } catch (const TError&) {
    return {};
  }
  QFile file;
  // With AutoCloseHandle the QFile owns the descriptor once open succeeds; when it fails, the
  // descriptor is closed here.
  if (!file.open(opened.Descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    close(opened.Descriptor);
    return {};
  }
  QImageReader reader(&file);
  const QSize size = reader.size();
  // An invalid or empty size means the header could not be read as a picture.
  if (!size.isValid() || size.isEmpty()) return {};
  try {
    CheckImageSize(size.width(), size.height());  // what it claims, before any pixel is decoded
  } catch (const TError&) {
    return {};
  }
  // Decoded straight to the preview's size where the format can (JPEG scales while decoding).
  reader.setScaledSize(size.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
  const QImage picture = reader.read();
  return picture.isNull() ? QPixmap() : QPixmap::fromImage(picture);
}

std::optional<QString> AskOpenFileName(QWidget* parent, const QString& caption, const QString& directory,
                                       const QString& filter, bool mustExist, bool preview) {
  TModalHooks& hooks = ModalHooks();
  if (hooks.Active) {
    // Recorded as an open request with no default suffix before the answer is taken.
    hooks.FileRequests.push_back({caption, directory, filter, QString(), false});
    return NextAnswer(hooks.FileNames);
  }
  QFileDialog dialog(parent, caption, directory, filter);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // Without mustExist a name that does not exist yet can be typed.
  dialog.setFileMode(mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  if (preview) {
    // The preview needs Qt's own dialog, the only one whose layout AddPicturePreview can extend.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    AddPicturePreview(dialog);
  }
  // An accepted dialog with nothing selected counts as Cancel.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().constFirst();
}

std::optional<QString> AskSaveFileName(QWidget* parent, const QString& caption, const QString& directory,
                                       const QString& filter, const QString& defaultSuffix) {
  TModalHooks& hooks = ModalHooks();
  if (hooks.Active) {
    hooks.FileRequests.push_back({caption, directory, filter, defaultSuffix, true});
    return NextAnswer(hooks.FileNames);
  }
  QFileDialog dialog(parent, caption, directory, filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(defaultSuffix);
  // An existing file is replaced without a question.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().constFirst();
}

std::optional<TColor> AskColour(QWidget* parent, TColor initial) {
  TModalHooks& hooks = ModalHooks();
  if (hooks.Active) {
    hooks.ColourRequests.push_back(initial);
    // An empty queue answers Cancel, as a nullopt entry does.
    if (hooks.Colours.empty()) return std::nullopt;
    const std::optional<TColor> answer = hooks.Colours.front();
    hooks.Colours.pop_front();
    return answer;
  }
  // The stored value is resolved to a real colour first, so a system-colour value opens on its
  // shade; the choice comes back as a plain RGB value.
  QColorDialog dialog(ResolveColour(initial), parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return ColourValue(dialog.selectedColor());
}

int ExecModal(QDialog& dialog) {
  TModalHooks& hooks = ModalHooks();
  if (hooks.Active) {
    ++hooks.ModalDialogs;
    // Rejected is set first, so a dialog the hook leaves alone returns Rejected; a hook that calls
    // accept() or done() sets the result returned.
    dialog.setResult(QDialog::Rejected);
    // Shown without a modal loop, so the hook can inspect and click the visible widgets; hidden
    // again afterwards.
    dialog.show();
    if (hooks.OnModalDialog) hooks.OnModalDialog(dialog);
    dialog.hide();
    return dialog.result();
  }
  return dialog.exec();
}

void OpenUrl(const QUrl& url) {
  TModalHooks& hooks = ModalHooks();
  if (hooks.Active) {
    // Only recorded; nothing is opened.
    hooks.OpenedUrls.push_back(url);
    return;
  }
  QDesktopServices::openUrl(url);
}

}  // namespace ql::ui
