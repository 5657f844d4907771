// The folder chooser: the flag word of its options, what Execute asks for and returns, and the
// browse window it shows: folders only, its caption, the pre-selected folder, centred; and the
// picture preview of the file dialogs.
#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

#include "support/temp_dir.h"
#include "ui/modal_windows.h"
#include "ui/open_folder_dialog.h"
#include "ui_test_support.h"

// Registers the list type with Qt's meta-type system, so that QTest::addColumn and QFETCH can
// carry it through the data rows of updateFlags.
Q_DECLARE_METATYPE(ql::ui::TBrowseInfos)

namespace ql::test {

using ui::ModalHooks;
using ui::TBrowseInfo;
using ui::TBrowseInfos;
using ui::TOpenFolderDialog;

namespace {

// Writes the bytes exactly as given, with no newline translation, so the altered JPEG below keeps
// every byte in place.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

class FolderChooserTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { PrepareWindowTests(); }
  // Clears the scripted folders and the recorded requests before each test, so that index 0 of
  // FolderRequests in defaultsAndExecute is always that test's first request.
  void init() { ModalHooks().Reset(); }

  // The expected flag word is the OR of each member's bit: folders 0x0001 with status 0x0004 gives
  // 0x0005, and all six give 0x1000|0x2000|0x0002|0x0008|0x0001|0x0004 = 0x300F.
  void updateFlags_data() {
    QTest::addColumn<TBrowseInfos>("members");
    QTest::addColumn<unsigned>("flags");
    QTest::newRow("empty") << TBrowseInfos{} << 0u;
    QTest::newRow("file-system folders") << TBrowseInfos{TBrowseInfo::bifReturnOnlyFileSystemDirs} << 0x0001u;
    QTest::newRow("computer") << TBrowseInfos{TBrowseInfo::bifBrowseForComputer} << 0x1000u;
    QTest::newRow("printer") << TBrowseInfos{TBrowseInfo::bifBrowseForPrinter} << 0x2000u;
    QTest::newRow("domain") << TBrowseInfos{TBrowseInfo::bifDontGoBelowDomain} << 0x0002u;
    QTest::newRow("ancestors") << TBrowseInfos{TBrowseInfo::bifReturnFileSystemAncestors} << 0x0008u;
    QTest::newRow("status text") << TBrowseInfos{TBrowseInfo::bifStatusText} << 0x0004u;
    QTest::newRow("folders and status") << TBrowseInfos{TBrowseInfo::bifReturnOnlyFileSystemDirs, TBrowseInfo::bifStatusText}
                                        << 0x0005u;
    QTest::newRow("all six") << TBrowseInfos{TBrowseInfo::bifBrowseForComputer, TBrowseInfo::bifBrowseForPrinter,
                                             TBrowseInfo::bifDontGoBelowDomain, TBrowseInfo::bifReturnFileSystemAncestors,
                                             TBrowseInfo::bifReturnOnlyFileSystemDirs, TBrowseInfo::bifStatusText}
                             << 0x300Fu;
  }
  void updateFlags() {
    QFETCH(TBrowseInfos, members);
    QFETCH(unsigned, flags);
    TOpenFolderDialog chooser(nullptr);
    chooser.BrowseInfo = members;
    // The flag word is read only after this explicit call that recomputes it from BrowseInfo.
    chooser.UpdateFlags();
    QCOMPARE(chooser.Flags(), flags);
  }

  void defaultsAndExecute() {
    TOpenFolderDialog chooser(nullptr);
    QCOMPARE(chooser.BrowseInfo, TBrowseInfos{TBrowseInfo::bifReturnOnlyFileSystemDirs});
    QVERIFY(chooser.Title.isEmpty() && chooser.FolderName.isEmpty() && chooser.DialogTitle.isEmpty());
    int closes = 0;
    chooser.OnClose = [&] { ++closes; };
    chooser.DialogTitle = "Choose Sourcefolder";
    chooser.FolderName = "/before";
    // The first Execute gets "/chosen"; the second gets nullopt, a window closed without a choice,
    // so it returns false and leaves FolderName as it was.
    ModalHooks().Folders = {QString("/chosen"), std::nullopt};
    QVERIFY(chooser.Execute());
    QCOMPARE(chooser.FolderName, QString("/chosen"));
    QVERIFY(!chooser.Execute());
    QCOMPARE(chooser.FolderName, QString("/chosen"));
    // OnClose runs after both the accepted and the declined window, giving 2.
    QCOMPARE(closes, 2);
    QCOMPARE(ModalHooks().FolderRequests[0].Caption, QString("Choose Sourcefolder"));
    QCOMPARE(ModalHooks().FolderRequests[0].Selected, QString("/before"));
    // The second request pre-selects "/chosen", so each request starts from the current
    // FolderName.
    QCOMPARE(ModalHooks().FolderRequests[1].Selected, QString("/chosen"));
    QCOMPARE(ModalHooks().FolderRequests[0].Flags, 1u);
  }

  void browseWindowPreselectsAndIsCentred() {
    TTempDir dir;
    std::filesystem::create_directory(dir / "photos");
    TOpenFolderDialog chooser(nullptr);
    chooser.DialogTitle = "Choose Destinationfolder";
    chooser.FolderName = QString::fromStdString(dir / "photos");
    std::unique_ptr<QFileDialog> window = chooser.CreateBrowseWindow();
    QCOMPARE(window->windowTitle(), QString("Choose Destinationfolder"));
    QCOMPARE(window->fileMode(), QFileDialog::Directory);
    QVERIFY(window->testOption(QFileDialog::ShowDirsOnly));
    // The window opens in the parent folder, not in "photos" itself, which is the selected entry
    // inside it.
    QCOMPARE(window->directory().absolutePath().toStdString(), dir.Path());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect frame = window->frameGeometry();
    // Integer centring: a 1920-pixel screen and an 800-pixel frame give x = 560.
    QCOMPARE(frame.x(), (screen.width() - frame.width()) / 2);
    QCOMPARE(frame.y(), (screen.height() - frame.height()) / 2);
    // The folder name follows the highlighted folder.
    std::filesystem::create_directory(dir / "other");
    emit window->currentChanged(QString::fromStdString(dir / "other"));
    QCOMPARE(chooser.FolderName.toStdString(), dir / "other");
    // An empty path, as when nothing is highlighted, must not clear the folder name.
    emit window->currentChanged(QString());
    QCOMPARE(chooser.FolderName.toStdString(), dir / "other");
    window->reject();
  }

  // The preview beside a file dialog's list: a picture, and nothing (at once) for a FIFO, a
  // folder, a file that is no picture or one claiming an enormous size.
  void previewShowsOnlyPicturesOfRegularFiles() {
    TTempDir dir;
    QImage small(40, 20, QImage::Format_RGB32);
    small.fill(Qt::red);
    QVERIFY(small.save(QString::fromStdString(dir / "small.jpg"), "JPEG"));
    const QPixmap shown = ui::PreviewPicture(QString::fromStdString(dir / "small.jpg"), QSize(16, 16));
    // The 40×20 picture is fitted into 16×16 with its aspect ratio kept: the scale 16/40 = 0.4
    // makes the height 20 × 0.4 = 8.
    QCOMPARE(shown.size(), QSize(16, 8));

    // Opening a FIFO for reading blocks until a writer appears, so the preview must return for it
    // without reading it.
    QVERIFY(mkfifo((dir / "fifo.jpg").c_str(), 0600) == 0);
    std::filesystem::create_directory(dir / "folder.jpg");
    WriteBytes(dir / "text.jpg", "not a picture");
    // The small picture claiming 60000 × 3000 pixels in its frame header.
    std::ifstream in(dir / "small.jpg", std::ios::binary);
    std::string bomb((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t frame = bomb.find("\xFF\xC0");
    QVERIFY(frame != std::string::npos);
    // A JPEG frame header holds the length at offsets 2–3, the precision at 4, the height at 5–6
    // and the width at 7–8, so this writes 0x0BB8 = 3000 as the height and 0xEA60 = 60000 as the
    // width.
    bomb.replace(frame + 5, 4, std::string("\x0B\xB8\xEA\x60", 4));
    WriteBytes(dir / "bomb.jpg", bomb);
    // "missing.jpg" is never created, so it covers a path that does not exist.
    for (const char* name : {"fifo.jpg", "folder.jpg", "text.jpg", "bomb.jpg", "missing.jpg"}) {
      QVERIFY2(ui::PreviewPicture(QString::fromStdString(dir / name), QSize(16, 16)).isNull(), name);
    }
  }

  void missingFolderSelectsNothing() {
    TOpenFolderDialog chooser(nullptr);
    chooser.FolderName = "< not chosen yet >";
    std::unique_ptr<QFileDialog> window = chooser.CreateBrowseWindow();
    // A folder name that names no existing folder leaves the window at the home folder, and the
    // name itself is kept unchanged.
    QCOMPARE(window->directory().absolutePath(), QDir::homePath());
    QCOMPARE(window->windowTitle().isEmpty(), false);  // the dialog's own caption
    QCOMPARE(chooser.FolderName, QString("< not chosen yet >"));
  }
};

}  // namespace ql::test

// QTEST_MAIN supplies main, creating the application and running each private slot as a test; the
// moc include is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(ql::test::FolderChooserTest)
#include "folder_chooser_test.moc"
