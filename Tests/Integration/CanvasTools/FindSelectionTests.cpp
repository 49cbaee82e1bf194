// Find from the Edit menu's panel in the program's document window: every hit, in a
// balloon, a caption or a lettering, on whichever page, becomes the selection and gets
// its editor; a replacement in a lettering is one undo step the saved document keeps.
#include <QLineEdit>
#include <QTest>

#include "Integration/CanvasTools/ComicToolFixture.h"
#include "Dozoruzidov/ZVAppKit/Find/ZVFindPanel.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditors.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Tools/ZCKSelectionAppKitTool.h"
#include "Dozoruzidov/ZVDarevEro/Model/Lettering/Lettering.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/Caption.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Controls/TextField.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Menus/MenuItem.h"
#include "Platform/UI/Sound/Sound.h"
#include "Dozoruzidov/ZVAppKit/Text/ZVTextView.h"

namespace vg::test {
namespace {

// Searches depth first and returns the first button whose title matches exactly, or null when the
// view and its subviews hold none.
Button* buttonTitled(View* view, const QString& title) {
  if (auto* button = dynamic_cast<Button*>(view); button && button->title() == title) return button;
  for (const Ref<View>& sub : view->subviews())
    if (Button* found = buttonTitled(sub.get(), title)) return found;
  return nullptr;
}

class FindSelectionTest : public ComicToolFixture {
 protected:
  ZCKSelectionAppKitTool* tool() const { return dynamic_cast<ZCKSelectionAppKitTool*>(controller()->selectionTool()); }
  // Needs a second page to exist already; the index is not checked.
  Page* secondPage() const { return comic()->pages()[1].get(); }

  // The caption is marked as not new before it goes in, so that selecting it later does not open
  // its text editor. settle() then closes the insertion as an undo step of its own.
  Ref<Caption> addCaption(Page* on, Point centre, const QString& text) {
    StyleDef* style = comic()->stylesheet()->styleWithNameType(StyleNameDefault, QStringLiteral("Caption"));
    Ref<Caption> caption = Caption::captionWithStyleAndText(style, text);
    caption->setVirgin(false);
    comic()->addElementToAssembly(caption.get(), on);
    caption->moveToPoint(centre);
    settle();
    return caption;
  }
  Ref<Lettering> addLettering(Page* on, Point centre, const QString& text) {
    StyleDef* style = comic()->stylesheet()->styleWithNameType(StyleNameDefault, QStringLiteral("Lettering"));
    Ref<Lettering> lettering = Lettering::create({220, 80}, style, text);
    lettering->setVirgin(false);
    comic()->addElementToAssembly(lettering.get(), on);
    lettering->moveToPoint(centre);
    settle();
    return lettering;
  }

  // The panel, opened through Edit > Find > Find… with the canvas focused.
  ZVFindPanel* openFindPanel() {
    // The focus decides what the panel searches. With the canvas as first responder it is the
    // comic; the second test opens the panel from a text view and gets that text instead.
    window()->makeFirstResponder(canvas());
    MenuItem* find = Menu::mainMenu()->itemWithTitle(QStringLiteral("Edit"))->submenu()->itemWithTitle(QStringLiteral("Find"));
    MenuItem* item = find && find->submenu() ? find->submenu()->itemWithTitle(QStringLiteral("Find…")) : nullptr;
    // An EXPECT, since gtest's fatal assertions can't be used in a function that returns a value.
    // The callers assert on the null pointer returned when the item is absent or its action fails.
    EXPECT_NE(item, nullptr);
    if (!item || !item->performAction()) return nullptr;
    return ZVFindPanel::sharedFindPanel();
  }
  static void type(TextField* field, const QString& text) {
    QWidget* edit = field->controlWidget();
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    // Selects and deletes what the field holds before typing. The panel is shared, so text from an
    // earlier use would otherwise end up in the new search.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
  }
  // Ends with settle(), which expects no open undo group, so this can't be used while text is
  // being edited in place. A button that isn't found ends this helper but not the test that called
  // it.
  void press(ZVFindPanel* panel, const char* title) {
    Button* button = buttonTitled(panel->contentView(), QString::fromUtf8(title));
    ASSERT_NE(button, nullptr) << title;
    QTest::mouseClick(button->controlWidget(), Qt::LeftButton);
    settle();
  }
  // The one selected element and the editor the selection tool made for it.
  Element* selectedOnly() const {
    // Null for an empty selection as well as for several elements, so comparing the result with an
    // element also checks that nothing else is selected.
    const std::vector<Element*> s = dvc()->selectedElements();
    return s.size() == 1 ? s.front() : nullptr;
  }
  ZCKElementEditor* editorOf(Element* e) const {
    for (const auto& editor : tool()->editors())
      if (editor->element() == e) return editor.get();
    return nullptr;
  }
};

TEST_F(FindSelectionTest, EachHitInABalloonCaptionOrLetteringIsSelectedInTurnAcrossPages) {
  // The reference to the new page ends with this statement; from here on secondPage() reaches it
  // through the comic.
  comic()->addPage(comic()->newPage().get());
  settle();
  ASSERT_EQ(comic()->pages().size(), 2u);
  // The texts hold the word as "bat", "BAT" and "BAT", so typing "bat" visits all three only if
  // the search ignores case.
  Ref<Balloon> balloon = addBalloon({200, 150}, QStringLiteral("Look, a bat!"));
  Ref<Caption> caption = addCaption(page(), {200, 400}, QStringLiteral("Meanwhile, the BAT cave."));
  Ref<Lettering> lettering = addLettering(secondPage(), {250, 250}, QStringLiteral("BAT-ZAP"));

  ZVFindPanel* panel = openFindPanel();
  ASSERT_NE(panel, nullptr);
  type(panel->findTextField(), QStringLiteral("bat"));
  struct Stop {
    Element* element;
    Page* page;
    const Class* editor;
  };
  // The order is the order of the hits: the first page's elements as they were added, then the
  // second page. The balloon is represented by its bubble, which is what gets selected.
  const Stop stops[] = {
      {balloon->primaryBubble(), page(), &ZCKBubbleEditor::staticClass()},
      {caption.get(), page(), &ZCKCaptionEditor::staticClass()},
      {lettering.get(), secondPage(), &ZCKLetteringEditor::staticClass()},
  };
  for (const Stop& stop : stops) {
    SCOPED_TRACE(stop.editor->name().toStdString());
    press(panel, "Next");
    // The searcher, the selection, the page being edited and the selection tool's editors have to
    // agree after every press.
    EXPECT_EQ(controller()->comicTextSearcher()->currentElement(), stop.element);
    EXPECT_EQ(selectedOnly(), stop.element);
    EXPECT_EQ(controller()->editingPage(), stop.page);
    ZCKElementEditor* editor = editorOf(stop.element);
    ASSERT_NE(editor, nullptr);
    // Tests for a subclass, so an editor class derived from the expected one passes too.
    EXPECT_TRUE(editor->objectClass().isSubclassOf(*stop.editor));
  }
  // Off the end once, then from the top again.
  press(panel, "Next");
  // Pressing Next on the last hit reports the end and does not wrap round at once.
  EXPECT_EQ(panel->resultsField()->stringValue(), QStringLiteral("No Matches"));
  // From past the end, Previous returns to the last hit. That makes the lettering the current
  // match, which the replacement below needs.
  press(panel, "Previous");
  EXPECT_EQ(selectedOnly(), lettering.get());

  // Replace in the lettering: its own string, one undo step, kept by the saved document.
  const size_t steps = undo()->undoCount();
  type(panel->replaceTextField(), QStringLiteral("KA"));
  press(panel, "Replace");
  // Only the matched part changes: "BAT" in "BAT-ZAP" becomes "KA", and the rest stays.
  EXPECT_EQ(lettering->string(), QStringLiteral("KA-ZAP"));
  EXPECT_EQ(undo()->undoCount(), steps + 1);
  panel->orderOut();
  const QString saved = m_folder.file(QStringLiteral("Found.vignora"));
  // Supplies the path in place of a save dialog, which would wait for a user.
  m_window->setSavePathChooser([saved] { return saved; });
  ASSERT_TRUE(m_window->saveDocument());
  // Undone after saving, so the open document and the file now differ: "KA-ZAP" read later can
  // only have come from the file.
  undo()->undo();
  EXPECT_EQ(lettering->string(), QStringLiteral("BAT-ZAP"));
  // The undo changed the document after it was saved. Clearing the change count lets the window
  // close as one with nothing left to save.
  m_window->zkaDocument()->updateChangeCount(DocumentChangeType::Cleared);
  m_window->window()->close();
  RunLoop::runFor(0);
  // The fixture's helpers still go through m_window, whose window is now closed, so the checks
  // from here on use the reopened controller.
  ZKAWindowController* again = m_delegate->openFile(saved);
  ASSERT_TRUE(again);
  ASSERT_EQ(again->zkaDocument()->comic()->pages().size(), 2u);
  // Stays empty if the second page comes back without a lettering, and the comparison below then
  // fails.
  QString reread;
  for (const Ref<Element>& e : again->zkaDocument()->comic()->pages()[1]->elements())
    if (auto* l = dynamic_cast<Lettering*>(e.get())) reread = l->string();
  EXPECT_EQ(reread, QStringLiteral("KA-ZAP"));
}

// Replace with nothing found yet replaces nothing and beeps, on the canvas and in text
// typed in place; after a Find it replaces the match.
TEST_F(FindSelectionTest, ReplaceWithoutACurrentMatchChangesNothingAndBeeps) {
  Ref<Balloon> balloon = addBalloon({200, 150}, QStringLiteral("Look, a bat!"));
  Bubble* bubble = balloon->primaryBubble();
  const size_t steps = undo()->undoCount();
  ZVFindPanel* panel = openFindPanel();
  ASSERT_NE(panel, nullptr);
  type(panel->findTextField(), QStringLiteral("bat"));
  type(panel->replaceTextField(), QStringLiteral("cat"));
  // The counter is a running total, so a beep shows as a difference of one, and the count is taken
  // again before the second check.
  uint64_t beeps = Sound::beepCount();
  press(panel, "Replace");
  EXPECT_EQ(Sound::beepCount(), beeps + 1);
  EXPECT_EQ(bubble->string()->string(), QStringLiteral("Look, a bat!"));
  EXPECT_EQ(undo()->undoCount(), steps);

  // The balloon's text open in place: the panel now searches that text.
  click(bubble->center());
  // The second press carries a click count of two, which makes the pair a double click and opens
  // the text in place.
  click(bubble->center(), 0, 2);
  // The text view may take the focus some turns after the click, so the test waits for it before
  // casting the first responder.
  ASSERT_TRUE(RunLoop::runUntil([&] { return dynamic_cast<ZVTextView*>(window()->firstResponder()) != nullptr; }, 5000));
  auto* view = dynamic_cast<ZVTextView*>(window()->firstResponder());
  QTest::keyClick(window()->widget(), Qt::Key_F, Qt::ControlModifier);
  RunLoop::runFor(0);
  // The key was pressed with the text view focused, so the same panel must now act on that view
  // and no longer on the canvas.
  ASSERT_EQ(panel->delegate(), view);
  // The edit's undo group stays open until the text is committed.
  auto pressWhileEditing = [&](const char* title) {
    Button* button = buttonTitled(panel->contentView(), QString::fromUtf8(title));
    ASSERT_NE(button, nullptr) << title;
    QTest::mouseClick(button->controlWidget(), Qt::LeftButton);
    RunLoop::runFor(0);
  };
  beeps = Sound::beepCount();
  // The word is in the text, but nothing has been found in this view yet, so there is no match to
  // replace.
  pressWhileEditing("Replace");
  EXPECT_EQ(Sound::beepCount(), beeps + 1);
  EXPECT_EQ(view->string(), QStringLiteral("Look, a bat!"));
  pressWhileEditing("Next");
  // Next has made "bat" the current match. The replacement is still the "cat" typed before the
  // text was opened.
  pressWhileEditing("Replace");
  EXPECT_EQ(view->string(), QStringLiteral("Look, a cat!"));
  panel->orderOut();
  // Enter commits the text and closes its undo group, which is why settle() can be used again
  // straight after.
  Ref<Event> enter = Event::keyEvent(EventType::KeyDown, 0, window(), QString(QChar(3)), QString(QChar(3)), false, 76);
  window()->sendEvent(*enter);
  settle();
  EXPECT_EQ(bubble->string()->string(), QStringLiteral("Look, a cat!"));
  // The whole edit, replacement included, counts as one step over the number taken at the start;
  // the two refused replacements added none.
  EXPECT_EQ(undo()->undoCount(), steps + 1);
}

}  // namespace
}  // namespace vg::test
