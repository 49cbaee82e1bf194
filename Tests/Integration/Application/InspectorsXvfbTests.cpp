// The inspectors beside the canvas in a real X server, used with the pointer and the keys
// from another X client: Return in a field ends the field's editing and nothing else; a
// right-click on a style's cell chooses it and offers the style commands; the style banks
// page by 210 points, animated; a drag on the shadow's offset pad is one undo step.
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "Application/Window/ZKAWindowController.h"
#include "Application/ZKADocument.h"
#include "Dozoruzidov/ZVAppKit/Views/ZVPageControl.h"
#include "Dozoruzidov/ZVAppKit/Views/ZVXYOffsetView.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Styles/ZCKStylesScrollView.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/ZCKDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ZCKFormatInspectorTabViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ZCKStyleInspectorViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Balloon.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Bubble.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/BalloonFixtures.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleDef.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Platform/Foundation/UndoManager.h"
#include "Platform/Text/TextStorage.h"
#include "Platform/UI/Containers/TabView.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Controls/TextField.h"
#include "Platform/UI/Views/ClipView.h"
#include "Support/AppInXServer.h"
// Last: Xlib's macros (None, Above, Below...) would break the headers above.
#include <X11/keysym.h>

namespace vg {
namespace {

class InspectorsInXServer : public test::AppInXServer {
 protected:
  void SetUp() override {
    AppInXServer::SetUp();
    showFirstPageAtActualSize();
  }
  ZCKDocumentViewController* dvc() const { return m_window->documentViewController(); }
  ZCKFormatInspectorTabViewController* format() const {
    TabView* tabs = dvc()->inspectorTabView();
    tabs->selectTabViewItemWithIdentifier(Value(QStringLiteral("Format")));
    const int index = tabs->indexOfTabViewItemWithIdentifier(Value(QStringLiteral("Format")));
    return dynamic_cast<ZCKFormatInspectorTabViewController*>(tabs->tabViewItemAtIndex(index)->viewController());
  }
  template <class T>
  T* inspector(const char* identifier) {
    ZCKFormatInspectorTabViewController* f = format();
    f->tabView()->selectTabViewItemWithIdentifier(Value(QString::fromLatin1(identifier)));
    settle();
    return dynamic_cast<T*>(f->inspectorWithIdentifier(QString::fromLatin1(identifier)));
  }
  // A balloon on the first page, not new (a new one opens its text when chosen).
  Ref<Balloon> addBalloon(Point centre) {
    Ref<Balloon> balloon = test::simpleBalloon(1, centre, makeSize(120, 60), makePoint(centre.x, centre.y - 80));
    balloon->setVirgin(false);
    balloon->primaryBubble()->setVirgin(false);
    comic()->addElementToAssembly(balloon.get(), page());
    balloon->applyNewStyle(comic()->stylesheet()->styleWithNameType(StyleNameDefault, QStringLiteral("Balloon")));
    settle();
    return balloon;
  }
  static QPoint middleOf(const View& view) {
    QWidget* w = view.widget();
    return w->mapToGlobal(QPoint(w->width() / 2, w->height() / 2));
  }
};

TEST_F(InspectorsInXServer, ReturnInAFieldEndsItsEditingAndLeavesTheBalloonsTextAlone) {
  Ref<Balloon> balloon = addBalloon({250, 250});
  dvc()->selectElement(balloon->primaryBubble(), false);
  settle();
  auto* style = inspector<ZCKStyleInspectorViewController>("style");
  ASSERT_TRUE(style);
  TextField* width = style->strokeWidthField();
  ASSERT_TRUE(width && width->window());
  click(middleOf(*width));
  ASSERT_TRUE(test::waitFor([&] { return width->controlWidget()->hasFocus(); }, 5000));
  typeKey(XK_a, {XK_Control_L});
  m_input.type(QStringLiteral("4"));
  typeKey(XK_Return);
  Bubble* bubble = balloon->primaryBubble();
  // Four of the user's units, centimetres at first.
  EXPECT_NEAR(balloon->valueForKey(StyleStrokeWidth).toDouble(), 4 * 72 / 2.54, 0.5) << "the field's value is applied";
  EXPECT_FALSE(bubble->textIsBeingEdited()) << "Return started editing the balloon's text";
  const QString before = bubble->textStorage() ? bubble->textStorage()->string() : QString();
  m_input.type(QStringLiteral("x"));
  typeKey(XK_Return);
  EXPECT_FALSE(bubble->textIsBeingEdited());
  EXPECT_EQ(bubble->textStorage() ? bubble->textStorage()->string() : QString(), before);
}

TEST_F(InspectorsInXServer, AStyleCellsMenuAppliesTheCellRightClickedAndTheBanksScrollBy210Points) {
  Ref<Balloon> balloon = addBalloon({250, 250});
  // Six styles more than the default: two banks.
  StyleDef* standard = comic()->stylesheet()->styleWithNameType(StyleNameDefault, QStringLiteral("Balloon"));
  for (int i = 1; i <= 6; ++i) {
    Ref<StyleDef> style = dynamicCast<StyleDef>(standard->copy());
    style->setName(QStringLiteral("Shout %1").arg(i));
    style->setValueForKey(Value(float(i)), StyleStrokeWidth);
    comic()->stylesheet()->addStyleType(style.get(), QStringLiteral("Balloon"));
  }
  dvc()->selectElement(balloon->primaryBubble(), false);
  settle();
  auto* style = inspector<ZCKStyleInspectorViewController>("style");
  ASSERT_TRUE(style);
  ASSERT_EQ(style->countOfStyles(), 7);
  ASSERT_EQ(style->stylesBankCount(), 2u);
  StyleDef* second = style->styleDefForStyleAtIndex(1);

  // A right-click on the second cell: chosen, not applied, and the menu shows.
  m_input.rightClick(middleOf(*style->cellButtonAtIndex(1)));
  QMenu* menu = nullptr;
  ASSERT_TRUE(test::waitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }, 5000));
  EXPECT_EQ(style->selectedStyleIndexPath(), 1);
  EXPECT_EQ(balloon->styleDef(), standard);
  QStringList titles;
  for (QAction* action : menu->actions()) titles << action->text().remove(u'&');
  EXPECT_EQ(titles, (QStringList{"Apply Style", "Add Style", "Revert Style", "Redefine Style", "Delete Style"}));
  QAction* apply = menu->actions().front();
  click(menu->mapToGlobal(menu->actionGeometry(apply).center()));
  EXPECT_TRUE(test::waitFor([&] { return balloon->styleDef() == second; }, 5000));
  EXPECT_EQ(m_window->zkaDocument()->undoManager()->undoActionName(), QStringLiteral("Apply Style"));
  // No menu over the add cell or an empty one.
  m_input.rightClick(middleOf(*style->cellButtonAtIndex(8)));
  settle();
  EXPECT_FALSE(QApplication::activePopupWidget());

  // The second dot: the strip moves 210 points to the second bank, over several frames.
  ZVPageControl* dots = style->stylesPageControl();
  ASSERT_EQ(dots->dotRects().size(), 2u);
  const Rect dot = dots->dotRects()[1];
  const Point centre = dots->convertPointToView({dot.origin.x + dot.size.width / 2, dot.origin.y + dot.size.height / 2}, nullptr);
  QWidget* window = m_window->window()->widget();
  ClipView* clip = style->stylesScrollView()->contentView();
  std::vector<double> seen;
  click(window->mapToGlobal(QPoint(int(centre.x), int(window->height() - centre.y))));
  ASSERT_TRUE(test::waitFor([&] {
    const double x = clip->bounds().origin.x;
    if (seen.empty() || seen.back() != x) seen.push_back(x);
    return x == ZCKStyleInspectorViewController::BankWidth;
  }, 5000)) << "the strip stands at " << clip->bounds().origin.x;
  EXPECT_EQ(style->stylesVisibleBank(), 1u);
  EXPECT_GE(seen.size(), 3u) << "moved in steps";
  EXPECT_TRUE(style->cellButtonAtIndex(6)->widget()->isVisible());
  if (!qEnvironmentVariableIsEmpty("VG_UI_GRAB_DIR"))
    window->grab().save(qEnvironmentVariable("VG_UI_GRAB_DIR") + QStringLiteral("/style-strip-second-bank.png"));
}

// The shadow's offset pad dragged through the X server: one undo step, named.
TEST_F(InspectorsInXServer, AnOffsetPadDragIsOneUndoStep) {
  Ref<Balloon> balloon = addBalloon({250, 250});
  balloon->setValueForKey(Value(true), StyleShadowEnabled);
  dvc()->selectElement(balloon->primaryBubble(), false);
  settle();
  auto* style = inspector<ZCKStyleInspectorViewController>("style");
  ASSERT_TRUE(style);
  ZVXYOffsetView* pad = style->xyOffsetView();
  ASSERT_TRUE(pad->isEnabled());
  UndoManager* undo = m_window->zkaDocument()->undoManager();
  const size_t steps = undo->undoCount();
  const QPoint middle = middleOf(*pad);
  std::vector<QPoint> path;
  for (int i = 0; i <= 8; ++i) path.push_back(middle + QPoint(2 * i, -i));
  drag(path);
  ASSERT_TRUE(test::waitFor([&] { return undo->groupingLevel() == 0; }, 5000));
  EXPECT_GT(balloon->valueForKey(StyleShadowXOffset).toDouble(), 1);
  EXPECT_EQ(undo->undoCount(), steps + 1);
  EXPECT_EQ(undo->undoActionName(), QStringLiteral("Shadow"));
  undo->undo();
  settle();
  EXPECT_EQ(undo->undoCount(), steps);
}

}  // namespace
}  // namespace vg
