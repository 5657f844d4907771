// The layout of every window with this platform's fonts: no caption is cut off, no control
// overlaps another, every control lies inside its container, and the window sizes are those of
// the design.
#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTest>

#include "ui/about_box.h"
#include "ui/form1.h"
#include "ui/html_form.h"
#include "ui/html_form2.h"
#include "ui/my_process.h"
#include "ui_test_support.h"

namespace ql::test {

namespace {

// Checks the hand-placed layout of each window with the fonts in use. CheckLayout shows a window,
// walks every visible child that no Qt layout places, and gathers three kinds of fault into one
// list: a caption wider than its control (NeededWidth), a control reaching outside its parent, and
// two siblings whose rectangles intersect (Overlaps). The list goes into one QVERIFY2, so all
// faults of a window show at once. Shown removes each & not followed by another & before
// measuring, so "&Run" is measured as "Run" and "&&" as "&". windowSizes pins the fixed window
// sizes, and the data-driven test runs CheckLayout once per window.
QString Shown(QString text) { return text.remove(QRegularExpression("&(?!&)")); }

// The width a control needs to show its whole caption.
int NeededWidth(const QWidget& w) {
  // Buttons need the caption's advance plus 8 pixels of margin, and with an icon also its width
  // plus a 4 pixel gap; a 60 pixel caption with a 16 pixel icon needs 60 + 8 + 16 + 4 = 88.
  const QFontMetrics metrics = w.fontMetrics();
  if (auto* button = qobject_cast<const QPushButton*>(&w)) {
    int need = metrics.horizontalAdvance(Shown(button->text())) + 8;
    if (!button->icon().isNull()) need += button->iconSize().width() + 4;
    return need;
  }
  // For check boxes and radio buttons the size hint is used, since it already counts the indicator
  // beside the text.
  if (qobject_cast<const QCheckBox*>(&w) || qobject_cast<const QRadioButton*>(&w)) return w.sizeHint().width();
  if (auto* label = qobject_cast<const QLabel*>(&w)) {
    // A word-wrapping label can fold onto more lines, so it gets 0 and can never count as cut off.
    return label->wordWrap() ? 0 : label->sizeHint().width();
  }
  if (auto* group = qobject_cast<const QGroupBox*>(&w)) return metrics.horizontalAdvance(group->title()) + 16;
  // Any other kind of control needs 0, so it never fails the width check.
  return 0;
}

bool Overlaps(QWidget* a, QWidget* b) {
  // Both geometries are in the same parent's coordinates, because only siblings are passed in.
  if (!a->geometry().intersects(b->geometry())) return false;
  // A control laid over a group on purpose lies wholly inside it.
  if (qobject_cast<QGroupBox*>(a) && a->geometry().contains(b->geometry())) return false;
  if (qobject_cast<QGroupBox*>(b) && b->geometry().contains(a->geometry())) return false;
  // The product name and its shadow.
  if (a->property("Decoration").toBool() && b->property("Decoration").toBool()) return false;
  return true;
}

void CheckLayout(QWidget& window) {
  // Shown first so the window is polished and its children placed before any size is read.
  window.show();
  QStringList faults;
  const QList<QWidget*> all = window.findChildren<QWidget*>();
  for (QWidget* w : all) {
    // Hidden controls and Qt's own internal children, whose names start with qt_, are not part of
    // the design.
    if (!w->isVisibleTo(&window) || w->objectName().startsWith("qt_")) continue;
    QWidget* parent = w->parentWidget();
    if (parent == nullptr || parent->layout() != nullptr) continue;  // laid out by Qt
    // A child that is itself a window has its geometry on the screen, not in its parent, so it is
    // left out.
    if (!w->isWindow()) {
      if (NeededWidth(*w) > w->width()) {
        faults << QString("%1 cut off: needs %2, has %3").arg(w->objectName()).arg(NeededWidth(*w)).arg(w->width());
      }
      if (!parent->rect().contains(w->geometry())) {
        faults << QString("%1 leaves %2").arg(w->objectName(), parent->objectName());
      }
    }
  }
  for (QWidget* a : all) {
    if (!a->isVisibleTo(&window) || a->parentWidget() == nullptr || a->parentWidget()->layout() != nullptr) continue;
    if (a->objectName().startsWith("qt_") || a->isWindow()) continue;
    for (QWidget* b : all) {
      // Comparing the pointers with >= checks each unordered pair of siblings once and never a
      // control with itself.
      if (a >= b || b->parentWidget() != a->parentWidget() || !b->isVisibleTo(&window) || b->isWindow()) continue;
      if (b->objectName().startsWith("qt_")) continue;
      if (Overlaps(a, b)) faults << QString("%1 overlaps %2").arg(a->objectName(), b->objectName());
    }
  }
  QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
}

}  // namespace

class LayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { PrepareWindowTests(); }

  void windowSizes() {
    auto windows = MakeWindows();
    ui::TMyProcess process;
    ui::TAboutBox about;
    QCOMPARE(windows->Form1->size(), QSize(687, 540));  // two rows of check boxes more than designed
    QCOMPARE(windows->HtmlForm->size(), QSize(741, 540));
    QCOMPARE(windows->HtmlForm2->size(), QSize(750, 534));
    QCOMPARE(process.size(), QSize(326, 156));
    QCOMPARE(about.size(), QSize(597, 504));
    // Equal minimum and maximum sizes mean the main window cannot be resized.
    QCOMPARE(windows->Form1->minimumSize(), windows->Form1->maximumSize());
  }

  void noCaptionCutOffAndNoOverlap_data() {
    QTest::addColumn<QString>("window");
    // Each row is named after the window it checks.
    for (const char* name : {"Form1", "HtmlForm", "HtmlForm2", "MyProcess", "AboutBox"}) QTest::newRow(name) << name;
  }
  void noCaptionCutOffAndNoOverlap() {
    QFETCH(QString, window);
    auto windows = MakeWindows();
    if (window == "Form1") CheckLayout(*windows->Form1);
    if (window == "HtmlForm") CheckLayout(*windows->HtmlForm);
    if (window == "HtmlForm2") CheckLayout(*windows->HtmlForm2);
    if (window == "MyProcess") {
      // Both dialogs are built here with the main window as parent, since the window set does not
      // hold them.
      ui::TMyProcess process(windows->Form1.get());
      // The longest progress text expected, so the label must be wide enough for it.
      process.SetLabel2("Image 10000 of 10000");
      CheckLayout(process);
    }
    if (window == "AboutBox") {
      ui::TAboutBox about(windows->Form1.get());
      CheckLayout(about);
    }
  }
};

}  // namespace ql::test

QTEST_MAIN(ql::test::LayoutTest)
#include "layout_test.moc"
