// The menu bar's font, colour, toolbar and find commands, reached by their keys as a user
// presses them (through the window system's key events) and checked against the model
// and the undo stack. Zoom keeps its own keys beside Bigger and Smaller.
#include <QTest>

#include "ComicToolFixture.h"
#include "Dozoruzidov/ZVAppKit/Find/ZVFindPanel.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVAttributedStringAdditions.h"
#include "Platform/UI/Containers/Toolbar.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Menus/MenuItem.h"
#include "Platform/UI/Colors/ColorPanel.h"
#include "Platform/UI/Panels/FontPanel.h"
#include "Platform/UI/Windows/ModalSession.h"

namespace vg::test {
namespace {

class FormatMenuTest : public ComicToolFixture {
 protected:
  // The item at the end of a path of titles in the menu bar.
  static MenuItem* item(std::initializer_list<const char*> path) {
    Menu* menu = Menu::mainMenu();
    MenuItem* found = nullptr;
    for (const char* title : path) {
      found = menu ? menu->itemWithTitle(QString::fromUtf8(title)) : nullptr;
      menu = found ? found->submenu() : nullptr;
    }
    return found;
  }
  static bool enabled(MenuItem* i) { return i && i->menu() && i->menu()->validateItem(*i); }
  void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
    QTest::keyClick(window()->widget(), key, modifiers);
    RunLoop::runFor(0);
  }
  static bool aspect(Element* e, int which) { return e->valueForFontAspect(which).toBool(); }
  static double fontSize(Element* e) { return e->valueForFontAspect(ZVFontAspectSize).toDouble(); }
};

TEST_F(FormatMenuTest, TheFontMenuKeysChangeTheSelectedElementsOneUndoStepEach) {
  Ref<Balloon> balloon = addBalloon({200, 200}, QStringLiteral("Hello there"));
  Bubble* bubble = balloon->primaryBubble();
  // Nothing selected: the font commands have nothing to act on; the panels always open.
  for (const auto& path : {std::initializer_list<const char*>{"Format", "Font", "Bold"},
                           {"Format", "Font", "Italic"}, {"Format", "Font", "Underline"},
                           {"Format", "Font", "Bigger"}, {"Format", "Font", "Smaller"}})
    EXPECT_FALSE(enabled(item(path))) << *(path.end() - 1);
  EXPECT_TRUE(enabled(item({"Format", "Font", "Show Fonts"})));
  EXPECT_TRUE(enabled(item({"Format", "Font", "Show Colors"})));

  dvc()->selectElement(balloon.get(), false);
  settle();
  EXPECT_TRUE(enabled(item({"Format", "Font", "Bold"})));
  struct Toggle {
    Qt::Key key;
    int aspect;
    const char* name;
  } toggles[] = {{Qt::Key_B, ZVFontAspectBold, "Bold"},
                 {Qt::Key_I, ZVFontAspectItalic, "Italic"},
                 {Qt::Key_U, ZVFontAspectUnderline, "Underline"}};
  for (const Toggle& t : toggles) {
    SCOPED_TRACE(t.name);
    const size_t steps = undo()->undoCount();
    ASSERT_FALSE(aspect(bubble, t.aspect));
    press(t.key);
    settle();
    EXPECT_TRUE(aspect(bubble, t.aspect));
    EXPECT_EQ(undo()->undoCount(), steps + 1);
    EXPECT_EQ(undo()->undoActionName(), QString::fromUtf8(t.name));
    press(t.key);
    settle();
    EXPECT_FALSE(aspect(bubble, t.aspect)) << "the key turns it off again";
    undo()->undo();
    EXPECT_TRUE(aspect(bubble, t.aspect));
    undo()->undo();
    EXPECT_FALSE(aspect(bubble, t.aspect));
  }

  // Ctrl++ and Ctrl+_ make the text a point bigger or smaller; Ctrl+= and Ctrl+- zoom.
  const double size = fontSize(bubble);
  const float zoom = canvas()->zoom();
  press(Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_DOUBLE_EQ(fontSize(bubble), size + 1);
  EXPECT_EQ(canvas()->zoom(), zoom);
  press(Qt::Key_Underscore, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_DOUBLE_EQ(fontSize(bubble), size);
  press(Qt::Key_Equal);
  const float zoomedIn = canvas()->zoom();
  EXPECT_GT(zoomedIn, zoom);
  press(Qt::Key_Minus);
  EXPECT_LT(canvas()->zoom(), zoomedIn);
  EXPECT_DOUBLE_EQ(fontSize(bubble), size);

  // Ctrl+T and Ctrl+Shift+C bring the panels.
  press(Qt::Key_T);
  EXPECT_TRUE(FontPanel::shared().isVisible());
  FontPanel::shared().close();
  press(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(ColorPanel::shared().isVisible());
  ColorPanel::shared().close();
}

TEST_F(FormatMenuTest, FindHasItsKeyAndTheToolbarCanBeCustomizedFromTheViewMenu) {
  press(Qt::Key_F);
  ZVFindPanel* find = ZVFindPanel::sharedFindPanel();
  ASSERT_NE(find, nullptr);
  EXPECT_TRUE(find->isVisible());
  find->close();

  MenuItem* customize = item({"View", "Customize Toolbar…"});
  ASSERT_TRUE(enabled(customize));
  ASSERT_TRUE(customize->performAction());
  Toolbar* toolbar = m_window->toolbar();
  ASSERT_NE(toolbar, nullptr);
  Window* sheet = toolbar->customizationSheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_FALSE(enabled(customize)) << "one sheet at a time";
  endSheet(window(), sheet, 1);
  RunLoop::runFor(0);
  EXPECT_EQ(toolbar->customizationSheet(), nullptr);
  EXPECT_TRUE(enabled(customize));
}

// The arrange commands whose keys Find and Bold took answer Ctrl+Alt+F and Ctrl+Alt+B.
TEST_F(FormatMenuTest, BringForwardAndSendBackwardKeepKeysOfTheirOwn) {
  Ref<Shape> back = addShape({{100, 100}, {60, 60}});
  Ref<Shape> front = addShape({{120, 120}, {60, 60}});
  dvc()->selectElement(back.get(), false);
  settle();
  press(Qt::Key_F, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(page()->elements().back().get(), back.get());
  press(Qt::Key_B, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(page()->elements().front().get(), back.get());
}

}  // namespace
}  // namespace vg::test
