// The main window: its state at the first start, the run button following the folders (chosen
// or typed), the preset thumbnail sizes, the sort order greying the EXIF box, Esc and Enter, the
// tab order, the settings buttons and the installed themes.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <filesystem>

#include "job/string_table.h"
#include "platform/window_services.h"
#include "support/temp_dir.h"
#include "ui/form1.h"
#include "ui/themes_folder.h"
#include "ui_test_support.h"

namespace ql::test {

using ui::ModalHooks;
using ui::TForm1;

// Tests the main window as a user drives it, one fresh window set per test: init builds it, and
// cleanup destroys it and removes the default.qvl that Save as Default writes. No real dialog
// opens; a test puts the results the next dialogs should return into the ModalHooks queues
// (Folders, FileNames, Answers, with std::nullopt standing for Cancel) and afterwards reads what
// was asked and shown from FolderRequests, FileRequests, Messages and OpenedUrls. Controls are
// reached by object name through Get, and tests that send keys call Activate first so the window
// has the keyboard focus.
class MainWindowTest : public QObject {
  Q_OBJECT

  std::unique_ptr<ui::TWindowSet> windows;
  // Not owning; it points into windows and is valid only between init and cleanup.
  TForm1* form = nullptr;

  template <typename T>
  T* Get(const char* name) {
    return Child<T>(form, name);
  }
  QPushButton* RunButton() { return Get<QPushButton>("BitBtnRun"); }

  void Activate() {
    form->show();
    form->activateWindow();
    // Tab, Esc and Return reach a control only while its window is active, so key-driven tests
    // wait for that here.
    QVERIFY(QTest::qWaitForWindowActive(form));
  }

 private slots:
  void initTestCase() { PrepareWindowTests(); }
  void init() {
    windows = MakeWindows();
    form = windows->Form1.get();
  }
  void cleanup() {
    windows.reset();
    std::filesystem::remove("default.qvl");  // what Save as Default wrote
  }

  void firstStartState() {
    // An empty folder field shows this string-table text as its placeholder rather than as its
    // text.
    const std::string notChosen = StringTableText(sNotChosenYet);
    QCOMPARE(form->windowTitle(), QString("QuorvaLinde"));
    QVERIFY(!RunButton()->isEnabled());
    // As the default button, the run button is pressed by Return in a field;
    // enterRunsOnlyWhileEnabled relies on this.
    QVERIFY(RunButton()->isDefault());
    // No folder yet: the fields are empty and show the text for that.
    for (const char* name : {"EditSource", "EditDesti"}) {
      QVERIFY(Get<QLineEdit>(name)->text().isEmpty());
      QCOMPARE(Get<QLineEdit>(name)->placeholderText().toStdString(), notChosen);
    }
    QCOMPARE(form->Job().SourceDir, "");
    QCOMPARE(form->Job().DestDir, "");
    QCOMPARE(Get<QComboBox>("ComboBoxFilter")->currentText(), QString("Lanczos3Filter"));
    QCOMPARE(Get<QComboBox>("ComboBoxFilter")->count(), 7);
    QVERIFY(Get<QCheckBox>("CheckBoxExif")->isChecked());
    QVERIFY(Get<QCheckBox>("CheckBoxExif")->isEnabled());
    QVERIFY(!Get<QCheckBox>("CheckBoxCreateNoImages")->isChecked());
    QVERIFY(!Get<QCheckBox>("CheckBoxUpdate")->isChecked());
    QVERIFY(!Get<QCheckBox>("CheckBoxKeepGoing")->isChecked());
    QVERIFY(Get<QRadioButton>("RadioButtonUser")->isChecked());
    QCOMPARE(Get<QLineEdit>("MaskEditUserSize")->text(), QString("140"));
    QCOMPARE(Get<QLineEdit>("MaskEditMaxWidth")->text(), QString("800"));
    QCOMPARE(Get<QLineEdit>("MaskEditMaxHeight")->text(), QString("600"));
    QCOMPARE(Get<QSlider>("TrackBarQuality")->value(), 85);
    QCOMPARE(Get<QSlider>("TrackBarThumbQuality")->value(), 85);
    QCOMPARE(Get<QLabel>("LabelImageQuality")->text(), QString("85"));
    QCOMPARE(Get<QLabel>("LabelThumbQuality")->text(), QString("85"));
    QCOMPARE(form->SortModeIndex(), 0);
    // The program directory is the working directory the test runs in.
    QCOMPARE(form->Job().ProgramDir, std::filesystem::current_path().string());
    QVERIFY(Get<QPushButton>("ButtonImportDirectory")->toolTip().contains("RunQuorvalinde"));
    QCOMPARE(Get<QPushButton>("ButtonHTML")->toolTip(), QString("Edit the HTML Code for the Thumbnailpages"));
  }

  void qualityLabelsFollowTrackBars() {
    Get<QSlider>("TrackBarQuality")->setValue(42);
    Get<QSlider>("TrackBarThumbQuality")->setValue(100);
    QCOMPARE(Get<QLabel>("LabelImageQuality")->text(), QString("42"));
    QCOMPARE(Get<QLabel>("LabelThumbQuality")->text(), QString("100"));
    // Setting 0 reads back as 1, so the slider's lowest quality is 1.
    form->SetTrackBarQualityPosition(0);  // limited to the range
    QCOMPARE(form->TrackBarQualityPosition(), 1);
  }

  void runButtonByFolderChoice() {
    TTempDir dir;
    std::filesystem::create_directory(dir / "in");
    std::filesystem::create_directory(dir / "out");
    auto& hooks = ModalHooks();

    hooks.Folders = {QString::fromStdString(dir / "in")};
    Get<QPushButton>("ButtonImportDirectory")->click();
    QCOMPARE(Get<QLineEdit>("EditSource")->text().toStdString(), dir / "in");
    QCOMPARE(form->Job().SourceDir, dir / "in");
    QVERIFY2(!RunButton()->isEnabled(), "the output folder is still not chosen");

    hooks.Folders = {QString::fromStdString(dir / "out")};
    Get<QPushButton>("ButtonExportDirectory")->click();
    QCOMPARE(form->Job().DestDir, dir / "out");
    QVERIFY(RunButton()->isEnabled());

    // One request is recorded per button click.
    QCOMPARE(hooks.FolderRequests.size(), std::size_t{2});
    QCOMPARE(hooks.FolderRequests[0].Caption, QString("Choose Sourcefolder"));
    QVERIFY(hooks.FolderRequests[0].Selected.isEmpty());  // no folder chosen yet
    QCOMPARE(hooks.FolderRequests[0].Flags, 1u);  // return only file-system folders
    QCOMPARE(hooks.FolderRequests[1].Caption, QString("Choose Destinationfolder"));

    // The next opening pre-selects the chosen folder; Cancel changes nothing.
    hooks.Folders = {std::nullopt};
    Get<QPushButton>("ButtonImportDirectory")->click();
    // The third request opens on the source folder chosen before.
    QCOMPARE(hooks.FolderRequests[2].Selected.toStdString(), dir / "in");
    QCOMPARE(form->Job().SourceDir, dir / "in");
    // Both folders are still set after the cancel, so the run button stays enabled.
    QVERIFY(RunButton()->isEnabled());
  }

  void runButtonByTypedFolders() {
    TTempDir dir;
    std::filesystem::create_directory(dir / "in");
    Activate();
    auto* source = Get<QLineEdit>("EditSource");
    auto* desti = Get<QLineEdit>("EditDesti");

    // A typed folder is checked only when the focus leaves the field, which the Tab key click
    // below does.
    source->setFocus(Qt::TabFocusReason);
    source->setText(QString::fromStdString(dir / "in"));
    QTest::keyClick(source, Qt::Key_Tab);  // the focus leaves the field
    QCOMPARE(form->Job().SourceDir, dir / "in");
    QVERIFY(!RunButton()->isEnabled());

    // A missing output folder is created, parents too, after the question is answered OK.
    desti->setFocus(Qt::TabFocusReason);
    desti->setText(QString::fromStdString(dir / "gal/new"));
    // The queued answer is taken by the question asked when the focus leaves; IDOK agrees to
    // create the folder.
    ModalHooks().Answers = {IDOK};
    QTest::keyClick(desti, Qt::Key_Tab);
    QCOMPARE(LastMessage().Text, StringTableText(sCreateDirectory));
    QCOMPARE(LastMessage().Caption, std::string("Warning"));
    // The question has OK and Cancel buttons and the hand icon.
    QCOMPARE(LastMessage().Flags, MB_OKCANCEL | MB_ICONHAND);
    QVERIFY(std::filesystem::is_directory(dir / "gal/new"));
    QCOMPARE(form->Job().DestDir, dir / "gal/new");
    QVERIFY(RunButton()->isEnabled());

    // A typed input folder that does not exist is replaced by the accepted one.
    source->setFocus(Qt::TabFocusReason);
    source->setText(QString::fromStdString(dir / "nothing here"));
    QTest::keyClick(source, Qt::Key_Tab);
    QCOMPARE(source->text().toStdString(), dir / "in");
    QVERIFY(RunButton()->isEnabled());

    // Cancel on the question puts the accepted output folder back.
    desti->setFocus(Qt::TabFocusReason);
    desti->setText(QString::fromStdString(dir / "other"));
    ModalHooks().Answers = {IDCANCEL};
    QTest::keyClick(desti, Qt::Key_Tab);
    QCOMPARE(desti->text().toStdString(), dir / "gal/new");
    // After Cancel the typed folder is not created.
    QVERIFY(!std::filesystem::exists(dir / "other"));
  }

  void presetSizes_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("preset");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("maxThumbSize");
    // Columns: the field's text, the preset clicked, the field's expected text, the radio button
    // expected checked, and the expected maxThumbSize; with 140 typed, clicking 160 writes 160
    // into the field and keeps User checked, while clicking the preset equal to the field leaves
    // that preset checked.
    QTest::newRow("160 replaces 140") << "140" << "RadioButton160" << "160" << "RadioButtonUser" << 160;
    QTest::newRow("120 replaces 140") << "140" << "RadioButton120" << "120" << "RadioButtonUser" << 120;
    QTest::newRow("140 over 140 stays") << "140" << "RadioButton140" << "140" << "RadioButton140" << 140;
    QTest::newRow("160 over 160 stays") << "160" << "RadioButton160" << "160" << "RadioButton160" << 160;
  }
  void presetSizes() {
    QFETCH(QString, field);
    QFETCH(QString, preset);
    QFETCH(QString, shown);
    QFETCH(QString, selected);
    QFETCH(int, maxThumbSize);
    auto* userSize = Get<QLineEdit>("MaskEditUserSize");
    userSize->setText(field);
    // Cleared to 0 so the final compare shows that the click itself wrote the size.
    form->Job().Options.maxThumbSize = 0;
    QTest::mouseClick(Get<QRadioButton>(preset.toUtf8().constData()), Qt::LeftButton);
    QCOMPARE(userSize->text(), shown);
    QVERIFY(Get<QRadioButton>(selected.toUtf8().constData())->isChecked());
    QCOMPARE(form->Job().Options.maxThumbSize, maxThumbSize);
  }

  void typingASizeSelectsUserDefined() {
    Get<QRadioButton>("RadioButton140")->click();  // field already 140: the preset stays selected
    QVERIFY(Get<QRadioButton>("RadioButton140")->isChecked());
    form->Job().Options.maxThumbSize = 140;
    auto* userSize = Get<QLineEdit>("MaskEditUserSize");
    userSize->clear();
    QTest::keyClicks(userSize, "95");
    QVERIFY(Get<QRadioButton>("RadioButtonUser")->isChecked());
    QCOMPARE(userSize->text(), QString("95"));
    QCOMPARE(form->Job().Options.maxThumbSize, 140);  // read only by a run or a save
    QTest::keyClicks(userSize, "x7");                 // digits only, three at most
    // "x" is rejected and "7" appended, giving "957".
    QCOMPARE(userSize->text(), QString("957"));
  }

  void sortModeGreysExif_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("exifEnabled");
    // Date orders (0 and 1) keep the EXIF box enabled; name orders (2 and 3) grey it.
    QTest::newRow("Date ascending") << 0 << true;
    QTest::newRow("Date descending") << 1 << true;
    QTest::newRow("Name ascending") << 2 << false;
    QTest::newRow("Name descending") << 3 << false;
  }
  void sortModeGreysExif() {
    QFETCH(int, index);
    QFETCH(bool, exifEnabled);
    auto* exif = Get<QCheckBox>("CheckBoxExif");
    // Unticked first so the test shows that greying and enabling leave the tick alone.
    exif->setChecked(false);
    // The sort buttons are named SortMode0 to SortMode3, the same as their index.
    QTest::mouseClick(Get<QRadioButton>(QString("SortMode%1").arg(index).toUtf8().constData()), Qt::LeftButton);
    QCOMPARE(form->SortModeIndex(), index);
    QCOMPARE(exif->isEnabled(), exifEnabled);
    QVERIFY2(!exif->isChecked(), "the tick does not change");
    // A settings file does it the same way, and back to a date order.
    form->SetSortModeIndex(index >= 2 ? 0 : 2);
    QCOMPARE(exif->isEnabled(), index >= 2);
  }

  void sortModeWithoutItem() {
    form->SetSortModeIndex(3);
    // -1 means no sort item is chosen; it enables the EXIF box again after 3 greyed it.
    form->SetSortModeIndex(-1);
    QCOMPARE(form->SortModeIndex(), -1);
    QVERIFY(Get<QCheckBox>("CheckBoxExif")->isEnabled());
    form->SetSortModeIndex(2);
    QCOMPARE(form->SortModeIndex(), 2);
  }

  void escapeEndsTheProgram() {
    Activate();
    // Counts the window's Closed signal to show that Esc closed it.
    QSignalSpy closed(form, &TForm1::Closed);
    QTest::keyClick(Get<QLineEdit>("EditSource"), Qt::Key_Escape);
    QCOMPARE(closed.count(), 1);
    QVERIFY(!form->isVisible());
  }

  void enterRunsOnlyWhileEnabled() {
    TTempDir dir;
    std::filesystem::create_directory(dir / "in");
    std::filesystem::create_directory(dir / "out");
    WriteFile(dir / "in/a.jpg", "x");
    std::atomic<int> conversions = 0;
    // The photo conversion is replaced by a counter that returns an empty result, so no image is
    // really processed.
    form->Job().Steps.ConvertPhoto = [&](auto&&...) {
      ++conversions;
      return TPhotoResult();
    };
    // Page writing is stubbed out and returns 0.
    form->Job().Steps.WriteGalleryPages = [](auto&&...) { return 0; };
    Activate();
    auto* source = Get<QLineEdit>("EditSource");
    source->setFocus();
    // With no folders the run button is disabled, so Return must start nothing.
    QTest::keyClick(source, Qt::Key_Return);
    QCOMPARE(conversions, 0);

    // The two queued folders are used in order by the two clicks below.
    ModalHooks().Folders = {QString::fromStdString(dir / "in"), QString::fromStdString(dir / "out")};
    Get<QPushButton>("ButtonImportDirectory")->click();
    Get<QPushButton>("ButtonExportDirectory")->click();
    source->setFocus();
    QTest::keyClick(source, Qt::Key_Return);
    // One call, since the input folder holds the single file a.jpg.
    QCOMPARE(conversions, 1);  // one photo
    // The finished run opened one address.
    QCOMPARE(ModalHooks().OpenedUrls.size(), std::size_t{1});
  }

  void tabOrder() {
    const QStringList expected = {"ButtonImportDirectory", "EditSource", "ButtonExportDirectory", "EditDesti",
                                  "ButtonHTML", "ButtonHTML2", "SortMode0", "SortMode1", "SortMode2", "SortMode3",
                                  "ButtonLoadSettings", "ButtonSaveSettings", "ButtonSaveDefault", "TrackBarQuality",
                                  "MaskEditMaxWidth", "MaskEditMaxHeight", "ComboBoxFilter", "TrackBarThumbQuality",
                                  "RadioButton120", "RadioButton140", "RadioButton160", "RadioButtonUser",
                                  "MaskEditUserSize", "BitBtnRun", "BitBtnCancel", "BitBtnInfo", "CheckBoxExif",
                                  "CheckBoxRotate", "CheckBoxStripGps", "CheckBoxCreateNoImages", "CheckBoxUpdate",
                                  "CheckBoxKeepGoing"};
    QStringList chain;
    QWidget* w = Get<QWidget>("ButtonImportDirectory");
    // Skips widgets that take no focus or have no name, such as containers, so only named controls
    // are collected, exactly as many as expected.
    for (int i = 0; i < expected.size(); ++i, w = w->nextInFocusChain()) {
      while (w->focusPolicy() == Qt::NoFocus || w->objectName().isEmpty()) w = w->nextInFocusChain();
      chain << w->objectName();
    }
    QCOMPARE(chain, expected);
  }

  void accelerators_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("caption");
    // The & marks the letter that acts as a shortcut, so "I&nfo" is reached with Alt+N.
    for (auto [name, caption] : {std::pair{"ButtonImportDirectory", "Choose &Input Folder"},
                                 {"ButtonExportDirectory", "Choose &Output Folder"},
                                 {"ButtonHTML", "&HTML Thumbs"},
                                 {"ButtonHTML2", "H&TML Images"},
                                 {"ButtonLoadSettings", "&Load Settings"},
                                 {"ButtonSaveSettings", "&Save Settings"},
                                 {"ButtonSaveDefault", "Save as &Default"},
                                 {"BitBtnRun", "&Run Quorvalinde"},
                                 {"BitBtnCancel", "&Cancel"},
                                 {"BitBtnInfo", "I&nfo"}}) {
      QTest::newRow(name) << name << caption;
    }
  }
  void accelerators() {
    QFETCH(QString, control);
    QFETCH(QString, caption);
    QCOMPARE(Get<QPushButton>(control.toUtf8().constData())->text(), caption);
  }

  void loadSettingsDialogAndMissingFile() {
    auto& hooks = ModalHooks();
    hooks.FileNames = {std::nullopt};
    const TGalleryOptions before = form->Job().Options;
    Get<QPushButton>("ButtonLoadSettings")->click();
    QCOMPARE(hooks.FileRequests.size(), std::size_t{1});
    // Without a themes folder the dialog opens in the program's directory and filters for .qvl
    // files.
    QCOMPARE(hooks.FileRequests[0].Directory.toStdString(), form->Job().ProgramDir);
    QCOMPARE(hooks.FileRequests[0].Filter, QString("QuorvaLinde INI-Files (*.qvl)"));
    // Cancelling the file dialog shows no message.
    QVERIFY(hooks.Messages.empty());

    hooks.FileNames = {QString::fromStdString(form->Job().ProgramDir + "/missing.qvl")};
    Get<QPushButton>("ButtonLoadSettings")->click();
    QCOMPARE(LastMessage().Text, StringTableText(sNotAValidSettingsFile));
    QCOMPARE(LastMessage().Caption, std::string("Error"));
    QCOMPARE(LastMessage().Flags, MB_OK | MB_ICONHAND);
    // A file that cannot be read leaves the options as they were.
    QVERIFY(form->Job().Options == before);
  }

  void loadSettingsOpensInTheInstalledThemesFirst() {
    TTempDir prefix;
    std::filesystem::create_directories(prefix / "bin");
    const QString bin = QString::fromStdString(prefix / "bin");
    // Without an installed themes folder beside bin, the lookup returns an empty string.
    QVERIFY(ui::ThemesFolderBeside(bin).isEmpty());
    auto& hooks = ModalHooks();

    // Themes the installation does not have: the program's directory, as without themes.
    form->SetThemesFolder(QString::fromStdString(prefix / "share/quorvalinde/themes"));
    hooks.FileNames = {std::nullopt};
    Get<QPushButton>("ButtonLoadSettings")->click();
    QCOMPARE(hooks.FileRequests.back().Directory.toStdString(), form->Job().ProgramDir);

    std::filesystem::create_directories(prefix / "share/quorvalinde/themes");
    const QString themes = ui::ThemesFolderBeside(bin);
    // Once share/quorvalinde/themes exists beside bin, the lookup returns its canonical path.
    QCOMPARE(themes.toStdString(), std::filesystem::canonical(prefix / "share/quorvalinde/themes").string());
    form->SetThemesFolder(themes);
    for (int i = 0; i < 2; ++i) {  // cancelling remembers nothing
      hooks.FileNames = {std::nullopt};
      Get<QPushButton>("ButtonLoadSettings")->click();
      QCOMPARE(hooks.FileRequests.back().Directory, themes);
    }

    // Once a file was chosen, its folder is where the dialog opens.
    TTempDir mine;
    WriteFile(mine / "holiday.qvl", ReadFile(DataFile("settings/default.qvl")));
    // The first answer loads holiday.qvl; the second cancels the next opening.
    hooks.FileNames = {QString::fromStdString(mine / "holiday.qvl"), std::nullopt};
    Get<QPushButton>("ButtonLoadSettings")->click();
    QVERIFY(hooks.Messages.empty());
    Get<QPushButton>("ButtonLoadSettings")->click();
    QCOMPARE(hooks.FileRequests.back().Directory.toStdString(), mine.Path());
    // Five requests in all: one without themes, two in the themes folder, two after the file was
    // chosen.
    QCOMPARE(hooks.FileRequests.size(), std::size_t{5});
  }

  void loadingAThemeKeepsTheFolders() {
    TTempDir dir;
    std::filesystem::create_directory(dir / "in");
    std::filesystem::create_directory(dir / "out");
    auto& hooks = ModalHooks();
    hooks.Folders = {QString::fromStdString(dir / "in"), QString::fromStdString(dir / "out")};
    Get<QPushButton>("ButtonImportDirectory")->click();
    Get<QPushButton>("ButtonExportDirectory")->click();
    QVERIFY(RunButton()->isEnabled());
    int themes = 0;
    // Every .qvl theme in the themes directory must load without a message and leave both folders
    // and the run button as they were.
    for (const auto& theme : std::filesystem::directory_iterator(QL_THEMES_DIR)) {
      if (theme.path().extension() != ".qvl") continue;
      ++themes;
      hooks.FileNames = {QString::fromStdString(theme.path().string())};
      Get<QPushButton>("ButtonLoadSettings")->click();
      QVERIFY2(hooks.Messages.empty(), theme.path().c_str());
      // rfind with position 0 tests that the first line of Code1 starts with "<!DOCTYPE".
      QCOMPARE(form->Job().Options.Code1.front().rfind("<!DOCTYPE", 0), std::size_t{0});
      QCOMPARE(Get<QLineEdit>("EditSource")->text().toStdString(), dir / "in");
      QCOMPARE(Get<QLineEdit>("EditDesti")->text().toStdString(), dir / "out");
      QCOMPARE(form->Job().SourceDir, dir / "in");
      QCOMPARE(form->Job().DestDir, dir / "out");
      QVERIFY(RunButton()->isEnabled());
    }
    // At least three themes must be installed, or the loop proves little.
    QVERIFY(themes >= 3);
  }

  void malformedSettingsFileIsReportedAndChangesNothing() {
    TTempDir dir;
    // A line with no = inside a section makes the file malformed.
    WriteFile(dir / "bad.qvl", "[Quality]\r\nabc\r\n");
    const TGalleryOptions before = form->Job().Options;
    ModalHooks().FileNames = {QString::fromStdString(dir / "bad.qvl")};
    Get<QPushButton>("ButtonLoadSettings")->click();
    QCOMPARE(LastMessage().Caption, std::string("Error"));
    QVERIFY(form->Job().Options == before);
    // The error text starts with the path of the bad file.
    QVERIFY2(LastMessage().Text.rfind(dir / "bad.qvl", 0) == 0, LastMessage().Text.c_str());
    // The window stays usable after the error.
    QVERIFY(form->isEnabled());
  }

  void saveSettingsCopiesControlsEvenWhenCancelled() {
    auto& hooks = ModalHooks();
    Get<QLineEdit>("MaskEditMaxWidth")->clear();
    Get<QLineEdit>("MaskEditMaxHeight")->setText("480");
    Get<QSlider>("TrackBarQuality")->setValue(70);
    hooks.FileNames = {std::nullopt};
    Get<QPushButton>("ButtonSaveSettings")->click();
    QCOMPARE(hooks.FileRequests.back().DefaultSuffix, QString("qvl"));
    QCOMPARE(hooks.FileRequests.back().Directory.toStdString(), form->Job().ProgramDir);
    QVERIFY(hooks.FileRequests.back().Save);
    // Cancelling the save dialog still copied the controls into the options; the cleared width
    // reads as 0.
    QCOMPARE(form->Job().Options.maxWidth, 0);
    QCOMPARE(form->Job().Options.maxHeight, 480);
    QCOMPARE(form->Job().Options.Quality, 70);
    QVERIFY(hooks.Messages.empty());
  }

  void saveSettingsToAnUnwritablePlaceSaysSo() {
    ModalHooks().FileNames = {QString("/nonexistent-folder/x.qvl")};
    Get<QPushButton>("ButtonSaveSettings")->click();
    // The string-table text, a blank line, then the path followed by the system's error text.
    QCOMPARE(LastMessage().Text,
             StringTableText(sCouldNotSave) + "\n\n/nonexistent-folder/x.qvl: No such file or directory");
    QCOMPARE(LastMessage().Caption, std::string("Error"));
  }

  void saveAsDefaultCopiesControlsWithoutDialog() {
    Get<QLineEdit>("MaskEditUserSize")->setText("99");
    Get<QPushButton>("ButtonSaveDefault")->click();
    // Save as Default writes without asking for a file name.
    QVERIFY(ModalHooks().FileRequests.empty());
    QCOMPARE(form->Job().Options.maxThumbSize, 99);
  }

  void homePageLinkOpensTheAddress() {
    auto* link = Get<QLabel>("Label12");
    QTest::mouseClick(link, Qt::LeftButton);
    QCOMPARE(ModalHooks().OpenedUrls.size(), std::size_t{1});
    // The click opens the label's own text as the address, and the pointing-hand cursor marks the
    // label as a link.
    QCOMPARE(ModalHooks().OpenedUrls[0].toString(), link->text());
    QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
  }
};

}  // namespace ql::test

QTEST_MAIN(ql::test::MainWindowTest)
#include "main_window_test.moc"
