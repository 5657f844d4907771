// Folders dragged onto the main window's folder fields: a local folder is accepted and dropping it
// does what leaving the field does; anything else is refused and changes nothing. Once both
// folders are set, "Run Quorvalinde" is the enabled default button and Enter runs the gallery.
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <atomic>
#include <filesystem>

#include "support/temp_dir.h"
#include "ui/form1.h"
#include "ui_test_support.h"

namespace ql::test {

using ui::ModalHooks;
using ui::TForm1;

// What a drag carries, sent to `field` as a file manager's drag would arrive: enter, move, drop.
struct TDragResult {
  bool EnterAccepted;
  bool DropAccepted;
};

TDragResult DragOnto(QWidget* field, const QList<QUrl>& urls) {
  QMimeData data;
  data.setUrls(urls);
  // File managers offer the addresses as text as well; the field must not insert them.
  QStringList texts;
  for (const QUrl& url : urls) texts << url.toString();
  data.setText(texts.join('\n'));
  const QPoint at = field->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(field, &enter);
  QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(field, &move);
  QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data, Qt::LeftButton,
                  Qt::NoModifier);
  QApplication::sendEvent(field, &drop);
  return {enter.isAccepted() && move.isAccepted(), drop.isAccepted()};
}

class FolderDropTest : public QObject {
  Q_OBJECT

  std::unique_ptr<ui::TWindowSet> windows;
  TForm1* form = nullptr;

  QLineEdit* Field(const char* name) { return Child<QLineEdit>(form, name); }
  QPushButton* RunButton() { return Child<QPushButton>(form, "BitBtnRun"); }

 private slots:
  void initTestCase() { PrepareWindowTests(); }
  void init() {
    windows = MakeWindows();
    form = windows->Form1.get();
  }
  void cleanup() { windows.reset(); }

  void droppedFoldersAreAcceptedAndEnterRuns() {
    TTempDir dir;
    std::filesystem::create_directory(dir / "in");
    std::filesystem::create_directory(dir / "out");
    CopySamplePhotos(dir / "in", 1);
    std::atomic<int> conversions = 0;  // photos, counted on the run's workers
    form->Job().Steps.ConvertPhoto = [&](auto&&...) {
      ++conversions;
      return TPhotoResult();
    };
    form->Job().Steps.WriteGalleryPages = [](auto&&...) { return 0; };
    form->show();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));

    // A trailing slash, as some file managers write a folder's address, is not kept.
    const TDragResult in = DragOnto(Field("EditSource"), {QUrl::fromLocalFile(QString::fromStdString(dir / "in/"))});
    QVERIFY(in.EnterAccepted && in.DropAccepted);
    QCOMPARE(Field("EditSource")->text().toStdString(), dir / "in");
    QCOMPARE(form->Job().SourceDir, dir / "in");
    QVERIFY2(!RunButton()->isEnabled(), "the output folder is still not chosen");

    const TDragResult out = DragOnto(Field("EditDesti"), {QUrl::fromLocalFile(QString::fromStdString(dir / "out"))});
    QVERIFY(out.EnterAccepted && out.DropAccepted);
    QCOMPARE(Field("EditDesti")->text().toStdString(), dir / "out");
    QCOMPARE(form->Job().DestDir, dir / "out");
    QVERIFY(ModalHooks().Messages.empty());  // an existing folder needs no question
    QVERIFY(RunButton()->isEnabled());
    QVERIFY(RunButton()->isDefault());

    // Enter runs the gallery from the field the folder was dropped on and from any control that
    // is not a button (a focused button takes Enter as its own click).
    Field("EditDesti")->setFocus();
    QTest::keyClick(Field("EditDesti"), Qt::Key_Enter);
    QCOMPARE(conversions, 1);  // the one photo
    auto* exif = Child<QWidget>(form, "CheckBoxExif");
    exif->setFocus();
    QTest::keyClick(exif, Qt::Key_Return);
    QCOMPARE(conversions, 2);
    QCOMPARE(ModalHooks().OpenedUrls.size(), std::size_t{2});
  }

  void aDroppedFolderReplacesAnUnacceptedText() {
    // The field holds typed text that names no folder; the drop accepts the dropped folder, as
    // leaving the field would accept a typed one.
    TTempDir dir;
    std::filesystem::create_directory(dir / "in");
    Field("EditSource")->setText("half-typed");
    QVERIFY(DragOnto(Field("EditSource"), {QUrl::fromLocalFile(QString::fromStdString(dir / "in"))}).DropAccepted);
    QCOMPARE(Field("EditSource")->text().toStdString(), dir / "in");
    QCOMPARE(form->Job().SourceDir, dir / "in");
  }

  void whatIsNoLocalFolderIsRefused_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("items");  // "@" stands for the test's folder
    for (const char* field : {"EditSource", "EditDesti"}) {
      const QString row = QString(field) + ": ";
      QTest::newRow(qPrintable(row + "a file")) << field << QStringList{"file://@/photo.jpg"};
      QTest::newRow(qPrintable(row + "a missing folder")) << field << QStringList{"file://@/missing"};
      QTest::newRow(qPrintable(row + "two folders")) << field << QStringList{"file://@/a", "file://@/b"};
      QTest::newRow(qPrintable(row + "a web address")) << field << QStringList{"https://example.org/photos/"};
    }
  }
  void whatIsNoLocalFolderIsRefused() {
    QFETCH(QString, field);
    QFETCH(QStringList, items);
    TTempDir dir;
    std::filesystem::create_directory(dir / "a");
    std::filesystem::create_directory(dir / "b");
    WriteFile(dir / "photo.jpg", "x");
    QList<QUrl> urls;
    for (QString item : items) urls << QUrl(item.replace("@", QString::fromStdString(dir.Path())));

    QLineEdit* edit = Field(field.toUtf8().constData());
    const QString before = edit->text();
    const TDragResult result = DragOnto(edit, urls);
    QVERIFY(!result.EnterAccepted);
    QVERIFY(!result.DropAccepted);
    QCOMPARE(edit->text(), before);
    QCOMPARE(form->Job().SourceDir, "");  // still no folder
    QCOMPARE(form->Job().DestDir, "");
    QVERIFY(ModalHooks().Messages.empty());
    QVERIFY(!RunButton()->isEnabled());
  }
};

}  // namespace ql::test

QTEST_MAIN(ql::test::FolderDropTest)
#include "folder_drop_test.moc"
