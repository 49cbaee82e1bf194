// The date editor panel: one instance whose format menu shows the date in each
// format, opened next to a point on the side that stays on the screen, following the
// user's edits through its bound controls until it loses key status and fades out.
#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QCheckBox>
#include <QTableView>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVAppKit/NibControllers/ZVDateEditorPanelController.h"
#include "Dozoruzidov/ZVAppKit/Windows/ZVTitlelessKeyWindow.h"
#include "Dozoruzidov/ZVFoundation/ZVDateAdditions.h"
#include "Platform/UI/Application/Application.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Controls/DatePicker.h"
#include "Platform/UI/Controls/PopUpButton.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Menus/MenuItem.h"
#include "Platform/UI/Screens/Screen.h"
#include "Platform/UI/Views/View.h"

namespace vg {
namespace {

class EditorDelegate : public Object, public ZVDateEditorPanelDelegate {
 public:
  int formatChanges = 0, closes = 0;
  void dateFormatDidChangeForDateEditor(ZVDateEditorPanelController&) override { ++formatChanges; }
  void dateEditorPanelDidClose(ZVDateEditorPanelController&) override { ++closes; }
};

class KeyCounter : public Object {
 public:
  int changes = 0;
  void observeValueForKeyPath(const QString&, Object*, const Change&, void*) override { ++changes; }
};

// Waits for the fade to end.
bool waitForFade(ZVDateEditorPanelController& panel, double alpha, bool visible) {
  for (int i = 0; i < 100; ++i) {
    if (panel.window()->alphaValue() == alpha && panel.window()->isVisible() == visible) return true;
    QTest::qWait(10);
  }
  return false;
}

template <class T>
T* findControl(View* root) {
  for (const Ref<View>& view : root->subviews())
    if (auto* found = dynamic_cast<T*>(view.get())) return found;
  return nullptr;
}

void expectMenuShowsDate(const ZVDateEditorPanelController& panel) {
  ASSERT_EQ(panel.menu()->numberOfItems(), 9);
  for (const Ref<MenuItem>& item : panel.menu()->items()) {
    ASSERT_NE(item->tag(), 0);
    EXPECT_EQ(item->title(),
              descriptionWithDateStyleTimeStyle(panel.date(), int(item->tag() >> 16), int(item->tag() & 0xffff)));
  }
}

TEST(ZVDateEditorPanel, OneInstanceWhoseFormatsShowTheDate) {
  ZVDateEditorPanelController& panel = ZVDateEditorPanelController::shared();
  EXPECT_EQ(&panel, &ZVDateEditorPanelController::shared());
  EXPECT_EQ(panel.nibName(), QStringLiteral("ZVDateEditorPanelController"));
  ASSERT_NE(panel.window(), nullptr);
  ASSERT_NE(panel.calendarView(), nullptr);
  expectMenuShowsDate(panel);  // the title item (tag 0) is gone

  // The combined styles: date style in the upper 16 bits; each half announces the whole.
  auto counter = make<KeyCounter>();
  panel.addObserver(counter.get(), QStringLiteral("dateAndTimeStyle"));
  panel.setDateAndTimeStyle(0x00030001);
  EXPECT_EQ(panel.dateStyle(), 3u);
  EXPECT_EQ(panel.timeStyle(), 1u);
  panel.setDateStyle(2);
  panel.setTimeStyle(0);
  EXPECT_EQ(panel.dateAndTimeStyle(), 0x00020000u);
  EXPECT_EQ(counter->changes, 3);
  panel.removeObserver(counter.get(), QStringLiteral("dateAndTimeStyle"));
}

TEST(ZVDateEditorPanel, FollowsTheUsersEditsWhileOpenAndFadesOutOnLosingKey) {
  ZVDateEditorPanelController& panel = ZVDateEditorPanelController::shared();
  auto delegate = make<EditorDelegate>();
  panel.setDelegate(delegate.get());
  panel.setDate(DatePicker::fromQDateTime(QDateTime(QDate(2024, 5, 17), QTime(10, 45))));
  EXPECT_EQ(delegate->formatChanges, 0);  // not open: nobody told
  Ref<Window> document = Window::create(makeRect(100, 100, 600, 450), WindowStyleTitled);
  document->makeKeyAndOrderFront();
  ASSERT_TRUE(QTest::qWaitForWindowActive(document->widget()));

  panel.openAtLocation(makePoint(300, 400), document.get());
  ZVTitlelessKeyWindow* window = panel.window();
  EXPECT_TRUE(panel.isObserving());
  EXPECT_FALSE(panel.calendarShown());
  EXPECT_TRUE(panel.calendarView()->isHidden());
  EXPECT_EQ(window->frame(), makeRect(302, 400 - 108 + 2, 260, 108));  // below the point, calendar hidden
  EXPECT_EQ(window->parentWindow(), document.get());
  EXPECT_TRUE(window->isKeyWindow());
  ASSERT_TRUE(waitForFade(panel, 1, true));

  // The calendar button grows the window downwards by the calendar.
  Button* calendarButton = nullptr;
  Button* updateSwitch = nullptr;
  for (const Ref<View>& view : window->contentView()->subviews())
    if (auto* button = dynamic_cast<Button*>(view.get())) {
      if (button->buttonType() == ButtonType::PushOnPushOff) calendarButton = button;
      if (button->buttonType() == ButtonType::Switch) updateSwitch = button;
    }
  ASSERT_NE(calendarButton, nullptr);
  ASSERT_NE(updateSwitch, nullptr);
  QTest::mouseClick(calendarButton->controlWidget(), Qt::LeftButton);
  EXPECT_TRUE(panel.calendarShown());
  EXPECT_FALSE(panel.calendarView()->isHidden());
  EXPECT_EQ(window->frame(), makeRect(302, 400 - 276 + 2, 260, 276));

  // A day picked in the calendar: the date moves, the time stays, every format is renamed.
  auto* calendar = qobject_cast<QWidget*>(static_cast<Control*>(panel.calendarView())->controlWidget());
  QTest::keyClick(calendar->findChild<QTableView*>(), Qt::Key_Right);
  EXPECT_EQ(panel.date(), DatePicker::fromQDateTime(QDateTime(QDate(2024, 5, 18), QTime(10, 45))));
  expectMenuShowsDate(panel);
  EXPECT_EQ(delegate->formatChanges, 1);

  // A format chosen in the menu, and the update switch.
  auto* popUp = findControl<PopUpButton>(window->contentView());
  ASSERT_NE(popUp, nullptr);
  auto* combo = qobject_cast<QComboBox*>(popUp->controlWidget());
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->itemText(1), panel.menu()->itemAtIndex(1)->title());
  combo->setFocus();
  QTest::keyClick(combo, Qt::Key_Down);
  EXPECT_EQ(int64_t(panel.dateAndTimeStyle()), panel.menu()->itemAtIndex(combo->currentIndex())->tag());
  EXPECT_EQ(delegate->formatChanges, 2);
  QTest::mouseClick(updateSwitch->controlWidget(), Qt::LeftButton, {}, QPoint(6, 11));
  EXPECT_TRUE(panel.updateOnOpen());
  EXPECT_EQ(delegate->formatChanges, 3);

  // Grabbed with the calendar shown.
  const QImage shot = window->widget()->grab().toImage();
  shot.save(QString::fromStdString(testing::TempDir()) + QStringLiteral("date-editor-panel.png"));
  EXPECT_EQ(shot.size(), QSize(260, 276));
  // The calendar shows in the lower 170 rows, with the picked day highlighted.
  const QRgb highlight = calendar->palette().color(QPalette::Highlight).rgb();
  int inCalendar = 0;
  for (int y = 276 - 170; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x)
      if ((shot.pixel(x, y) & 0xffffff) == (highlight & 0xffffff)) ++inCalendar;
  EXPECT_GT(inCalendar, 200);

  // Another window becomes key: the panel stops following, tells its delegate and fades out.
  document->makeKeyAndOrderFront();
  EXPECT_FALSE(panel.isObserving());
  EXPECT_EQ(delegate->closes, 1);
  ASSERT_TRUE(waitForFade(panel, 1, false));
  EXPECT_EQ(window->parentWindow(), nullptr);
  panel.setDate(Date::now());
  EXPECT_EQ(delegate->formatChanges, 3);
  panel.setUpdateOnOpen(false);
  panel.setDelegate(nullptr);
  document->close();
}

TEST(ZVDateEditorPanel, StaysOnTheScreenAndMovesWhenOpenedAgain) {
  ZVDateEditorPanelController& panel = ZVDateEditorPanelController::shared();
  Ref<Window> document = Window::create(makeRect(50, 50, 600, 450), WindowStyleTitled);
  document->makeKeyAndOrderFront();
  ASSERT_TRUE(QTest::qWaitForWindowActive(document->widget()));
  const Rect visible = document->screen()->visibleFrame();
  panel.openAtLocation(makePoint(visible.origin.x + 200, visible.origin.y + 300), document.get());
  ZVTitlelessKeyWindow* window = panel.window();
  EXPECT_EQ(window->frame().origin, makePoint(visible.origin.x + 202, visible.origin.y + 300 - 108 + 2));

  // Opened again near the bottom right while open: above the point and to its left.
  QTest::qWait(50);  // part way through the fade
  const Point corner = makePoint(visible.origin.x + visible.size.width - 20, visible.origin.y + 30);
  panel.openAtLocation(corner, document.get());
  EXPECT_EQ(window->frame().origin, makePoint(corner.x - 260 + 4, corner.y - 2));
  EXPECT_EQ(document->childWindows().size(), 1u);
  EXPECT_TRUE(panel.isObserving());
  ASSERT_TRUE(waitForFade(panel, 1, true));
  expectMenuShowsDate(panel);
  document->close();
  EXPECT_FALSE(window->isVisible());
  EXPECT_FALSE(window->isClosed());
}

// The shared panel outlives the window it was opened on: closing that window orders it
// out without closing it, and it opens again on another window, still registered and
// still fading out when it loses key status.
TEST(ZVDateEditorPanel, OutlivesTheWindowItWasOpenedOnAndOpensAgain) {
  ZVDateEditorPanelController& panel = ZVDateEditorPanelController::shared();
  auto delegate = make<EditorDelegate>();
  panel.setDelegate(delegate.get());
  ZVTitlelessKeyWindow* window = panel.window();
  auto isRegistered = [window] {
    for (const Ref<Window>& w : Application::shared().windows())
      if (w.get() == window) return true;
    return false;
  };
  Ref<Window> first = Window::create(makeRect(50, 50, 600, 450), WindowStyleTitled);
  first->makeKeyAndOrderFront();
  ASSERT_TRUE(QTest::qWaitForWindowActive(first->widget()));
  const Point point = makePoint(first->frame().origin.x + 200, first->frame().origin.y + 300);
  panel.openAtLocation(point, first.get());
  ASSERT_TRUE(waitForFade(panel, 1, true));
  ASSERT_EQ(window->parentWindow(), first.get());

  first->close();
  EXPECT_FALSE(window->isClosed());
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(window->parentWindow(), nullptr);
  EXPECT_TRUE(isRegistered());
  EXPECT_EQ(delegate->closes, 1);  // it lost key status with its window
  EXPECT_FALSE(panel.isObserving());

  Ref<Window> second = Window::create(makeRect(100, 100, 600, 450), WindowStyleTitled);
  second->makeKeyAndOrderFront();
  ASSERT_TRUE(QTest::qWaitForWindowActive(second->widget()));
  panel.openAtLocation(point, second.get());
  ASSERT_TRUE(waitForFade(panel, 1, true));
  EXPECT_EQ(window->parentWindow(), second.get());
  EXPECT_TRUE(window->isKeyWindow());
  EXPECT_TRUE(panel.isObserving());
  EXPECT_TRUE(isRegistered());

  second->makeKeyAndOrderFront();
  EXPECT_EQ(delegate->closes, 2);
  EXPECT_FALSE(panel.isObserving());
  ASSERT_TRUE(waitForFade(panel, 1, false));  // hidden, its opacity restored
  EXPECT_EQ(window->parentWindow(), nullptr);
  panel.setDelegate(nullptr);
  second->close();
}

}  // namespace
}  // namespace vg
