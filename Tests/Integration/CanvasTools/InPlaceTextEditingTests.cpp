// Text typed in place on the canvas: a double click with the selection tool opens a text
// view over the element, laid out as the element draws; clicking elsewhere or Enter
// commits it as one undo step, Escape leaves the model as it was.
#include "ComicToolFixture.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditor.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditorAppKitInterface.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Tools/ZCKSelectionTool.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/TextEditing/ZCKLetteringTextView.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/TextEditing/ZCKTextElementTextView.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Bubble.h"
#include "Dozoruzidov/ZVDarevEro/Model/Lettering/Lettering.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/Caption.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/CaptionThread.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/TextElement.h"
#include "Dozoruzidov/ZVFoundation/ZVDateAdditions.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVAttributedStringAdditions.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVFontAssistant.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/UI/Application/Application.h"
#include "Dozoruzidov/ZVAppKit/Windows/ZVTitlelessKeyWindow.h"
#include "Platform/UI/Controls/PopUpButton.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Menus/MenuItem.h"
#include "Platform/UI/Panels/FontPanel.h"
#include "Platform/Text/AttributeNames.h"
#include "Platform/Text/LayoutManager.h"
#include "Platform/Text/TextStorage.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QListWidget>
#include <functional>
#include <QTest>

namespace vg::test {
namespace {

// Drives the real window with synthesized mouse and key events and then reads both the model and
// the undo manager. A test adds an element, settles, takes its undo baseline, opens the editor,
// types, ends the edit and settles again before checking. The baseline comes after the element is
// made, so whatever the set-up records is not counted.
class InPlaceTextEditing : public ComicToolFixture {
 protected:
  // Null when the window's first responder is something other than an in-place text view. A
  // non-null result after a double click therefore shows two things at once: the view opened and
  // it took the focus.
  ZCKTextView* textView() const { return dynamic_cast<ZCKTextView*>(window()->firstResponder()); }
  // The open text view, whether or not it has the focus yet.
  ZCKTextView* openTextView() const {
    // Looks only at the canvas's direct subviews and returns the first match. Null is how the
    // tests tell that an edit has ended; textView() could not show that, since it also gives null
    // when the view is open but the focus is elsewhere.
    for (const Ref<View>& v : canvas()->subviews())
      if (auto* t = dynamic_cast<ZCKTextView*>(v.get())) return t;
    return nullptr;
  }
  // Sends a single click and then a second one with a click count of 2, as a real double click
  // arrives. The 150 ms wait outlasts the delay before the view takes the focus; without it
  // textView() would still be null and typed keys would go to another responder.
  void doubleClick(Point pagePoint) {
    click(pagePoint);
    click(pagePoint, 0, 2);
    // The view takes the keys a tenth of a second after it opens.
    RunLoop::runFor(150);
  }
  // Hands a key-down straight to the window, with no key-up. The same string serves as the
  // characters with and without modifiers. The turn of the run loop lets work posted by this key
  // run before the next one is sent.
  void key(const QString& characters, int keyCode = -1, uint64_t flags = 0) {
    Ref<Event> down = Event::keyEvent(EventType::KeyDown, flags, window(), characters, characters, false, keyCode);
    window()->sendEvent(*down);
    RunLoop::runFor(0);
  }
  // Sends one key event for each UTF-16 unit, so a character outside the basic plane would arrive
  // as two separate halves. The strings typed here have no such characters.
  void type(const QString& text) {
    for (QChar c : text) key(QString(c));
  }
  void escape() { key(QString(QChar(27)), 53); }
  // Enter is a different key from Return, in both character and key code. Enter commits a
  // balloon's edit while Return breaks the line there; in a lettering Return commits as well.
  void enter() { key(QString(QChar(3)), 76); }
  void returnKey() { key(QStringLiteral("\r"), 36); }
  // A point of the page away from every element.
  Point emptyPlace() const { return {30, 30}; }
  static QString textOf(const TextElement* element) { return element->string()->string(); }
  // The caption joins the page first and is moved afterwards, so both changes go through an
  // element that belongs to the comic. settle() runs before the caption is handed back, so its
  // center can be clicked at once.
  Ref<Caption> addCaption(Point center, const QString& text) {
    StyleDef* style = comic()->stylesheet()->styleWithNameType(StyleNameDefault, QStringLiteral("Caption"));
    Ref<Caption> caption = Caption::captionWithStyleAndText(style, text);
    caption->setVirgin(false);
    comic()->addElementToAssembly(caption.get(), page());
    caption->moveToPoint(center);
    settle();
    return caption;
  }
  // Chooses a family in the font panel's own list, as a click there does.
  static void chooseFamilyInFontPanel(const QString& family) {
    FontPanel& panel = FontPanel::shared();
    // Searches the direct subviews of the panel for list widgets and passes over a list that lacks
    // the family, so other lists in the panel do no harm. Setting the current item makes Qt report
    // the new selection to the panel, provided that item was not current already. When nothing
    // matches, the failure is recorded but the calling test runs on.
    for (const Ref<View>& v : panel.contentView()->subviews())
      if (auto* c = dynamic_cast<Control*>(v.get()))
        if (auto* list = qobject_cast<QListWidget*>(c->controlWidget())) {
          const QList<QListWidgetItem*> found = list->findItems(family, Qt::MatchExactly);
          if (found.isEmpty()) continue;
          list->setCurrentItem(found.front());
          RunLoop::runFor(0);
          return;
        }
    ADD_FAILURE() << "no " << family.toStdString() << " in the font panel";
  }
  // Goes through the window's Qt widget, so the key passes through Qt's own shortcut handling and
  // can reach a menu item. key() skips that stage by giving its event to the window object
  // directly.
  void pressMenuKey(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
    QTest::keyClick(window()->widget(), k, modifiers);
    RunLoop::runFor(0);
  }
  // A missing title records a failure and yields null, which enabled() then reads as not enabled.
  static MenuItem* insertMenuItem(const char* title) {
    Menu* insert = Menu::mainMenu()->itemWithTitle(QStringLiteral("Insert"))->submenu();
    MenuItem* item = insert->itemWithTitle(QString::fromUtf8(title));
    EXPECT_NE(item, nullptr) << title;
    return item;
  }
  // Asks the menu to validate the item at the time of the call, so the answer follows the present
  // selection and focus. That matters in the Insert menu test, which asks about the same items
  // before, between and during edits.
  static bool enabled(MenuItem* item) { return item && item->menu()->validateItem(*item); }
  // The returned pointer is borrowed: the selection tool's own list holds the editor. Null means
  // that the tool has no editor for this element, or that the controller's selection tool is of
  // another type.
  ZCKElementEditor* editorOf(Element* e) {
    auto* tool = dynamic_cast<ZCKSelectionTool*>(controller()->selectionTool());
    if (!tool) return nullptr;
    for (const auto& editor : tool->editors())
      if (editor->element() == e) return editor.get();
    return nullptr;
  }
  Ref<Lettering> addLettering(Point center, const QString& text) {
    StyleDef* style = comic()->stylesheet()->styleWithNameType(StyleNameDefault, QStringLiteral("Lettering"));
    Ref<Lettering> lettering = Lettering::letteringWithStyleAndText(style, text);
    comic()->addElementToAssembly(lettering.get(), page());
    lettering->moveToPoint(center);
    settle();
    return lettering;
  }
};

// While text is typed in place the element's editor has no handles at all, so a press
// where the rotation knob was does not turn the balloon; they come back when the edit ends.
TEST_F(InPlaceTextEditing, NoHandlesAnswerWhileTextIsEditedAndTheyReturnAfterwards) {
  Ref<Balloon> balloon = addBalloon({200, 220});
  Bubble* bubble = balloon->primaryBubble();
  for (bool commit : {true, false}) {
    SCOPED_TRACE(commit ? "commit" : "abandon");
    doubleClick(bubble->center());
    ASSERT_NE(textView(), nullptr);
    ZCKElementEditor* editor = editorOf(bubble);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->affordances().empty());
    if (commit) enter();
    else escape();
    settle();
    ASSERT_EQ(openTextView(), nullptr);
    // Compares the pointers before the old one is used again. If the tool had replaced its editor
    // during the edit, the old pointer could refer to a destroyed object, so the test has to stop
    // here and not go on to the handle checks.
    ASSERT_EQ(editorOf(bubble), editor) << "still selected";
    EXPECT_NE(editor->affordanceWithTag(ZCKOperatorResizeAffordanceTag), nullptr);
    EXPECT_NE(editor->affordanceWithTag(ZCKEditorRotationAffordanceTag), nullptr);
    EXPECT_NE(editor->affordanceWithTag(ZCKEditorBalloonTailAffordanceTag), nullptr);
  }
  doubleClick(bubble->center());
  ASSERT_NE(textView(), nullptr);
  const Rect frame = bubble->frame();
  // The knob is taken to stand 10 units above the middle of the top edge. For a frame at {150,
  // 190} of 100 by 60 that is {200, 180}, and the drag ends at {280, 210}. A handle that answered
  // would give an angle other than 0; bubble and balloon are both checked because the turn could
  // land on either.
  const Point knob{frame.origin.x + frame.size.width / 2, frame.origin.y - 10};
  drag({knob, {knob.x + 40, knob.y + 5}, {knob.x + 80, knob.y + 30}});
  settle();
  EXPECT_EQ(bubble->angle(), 0);
  EXPECT_EQ(balloon->angle(), 0);
}

// The font panel, opened from the Format menu's key, changes only the characters selected
// in the open text view; committed, the balloon keeps that in the saved file, one undo step.
TEST_F(InPlaceTextEditing, AFontChosenInThePanelChangesOnlyTheSelectedCharacters) {
  Ref<Balloon> balloon = addBalloon({200, 200}, QStringLiteral("Hello there"));
  Bubble* bubble = balloon->primaryBubble();
  const size_t steps = undo()->undoCount();
  doubleClick(bubble->center());
  ASSERT_NE(textView(), nullptr);
  // One arrow press is enough because the editor opens with its whole text selected, as other
  // tests show by typing over it. The arrow collapses that selection to its start, and the five
  // shifted presses then extend it over "Hello".
  key(QString(QChar(0xF702)), 123);  // caret to the start
  for (int i = 0; i < 5; ++i) key(QString(QChar(0xF703)), 124, ModifierShift);
  ASSERT_EQ(textView()->selectedRange(), (Range{0, 5}));

  pressMenuKey(Qt::Key_T);
  FontPanel& panel = FontPanel::shared();
  ASSERT_TRUE(panel.isVisible());
  chooseFamilyInFontPanel(QStringLiteral("Courier Prime"));
  panel.close();
  // Uses openTextView() because the font panel may have taken the focus; what counts here is that
  // the view is still on the canvas.
  ASSERT_NE(openTextView(), nullptr) << "the choice does not end the edit";
  enter();
  settle();

  // Reads the model's string afresh on each call, so the same helper serves before and after undo
  // and on the balloon read back from disk. A character without a font attribute gives an empty
  // name.
  auto familyAt = [](const TextElement* e, size_t i) {
    Ref<Font> f = e->string()->attributeAtIndex(FontAttributeName, i).asRef<Font>();
    return f ? f->familyName() : QString();
  };
  const QString other = familyAt(bubble, 6);
  // Guards the checks that follow: were the balloon's own family already the chosen one, they
  // would pass without any change having been made. Index 5 is the space just past the selection
  // and index 6 the "t" of "there".
  ASSERT_NE(other, QStringLiteral("Courier Prime"));
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(familyAt(bubble, i), QStringLiteral("Courier Prime")) << i;
  EXPECT_EQ(familyAt(bubble, 5), other);
  ASSERT_EQ(undo()->undoCount(), steps + 1);
  undo()->undo();
  EXPECT_EQ(familyAt(bubble, 0), other);
  undo()->redo();
  EXPECT_EQ(familyAt(bubble, 0), QStringLiteral("Courier Prime"));

  TemporaryFolder folder;
  const QString saved = folder.file(QStringLiteral("Fonts.vignora"));
  m_window->setSavePathChooser([saved] { return saved; });
  ASSERT_TRUE(m_window->saveDocument());
  m_window->window()->close();
  RunLoop::runFor(0);
  m_window = m_delegate->openFile(saved);
  ASSERT_TRUE(m_window);
  // The balloon is looked up again in the reopened document, since the earlier bubble belongs to
  // the closed one. The family name in "other" is a plain string and outlives it. Indices 4 and 6
  // lie on either side of the end of the changed run.
  Bubble* reread = nullptr;
  for (const Ref<Element>& e : m_window->zkaDocument()->comic()->pages().front()->elements())
    if (auto* b = dynamic_cast<Balloon*>(e.get())) reread = b->primaryBubble();
  ASSERT_NE(reread, nullptr);
  EXPECT_EQ(familyAt(reread, 4), QStringLiteral("Courier Prime"));
  EXPECT_EQ(familyAt(reread, 6), other);
}

// The Format menu's keys act on the open text view's selected characters, or at a caret
// on what is typed next; the whole edit stays one undo step.
TEST_F(InPlaceTextEditing, TheFontMenuKeysChangeOnlyTheSelectedCharactersWhileEditing) {
  Ref<Balloon> balloon = addBalloon({200, 200}, QStringLiteral("Hello there"));
  Bubble* bubble = balloon->primaryBubble();
  const size_t steps = undo()->undoCount();
  doubleClick(bubble->center());
  ASSERT_NE(textView(), nullptr);
  key(QString(QChar(0xF702)), 123);
  for (int i = 0; i < 5; ++i) key(QString(QChar(0xF703)), 124, ModifierShift);
  // Read from the view's own storage before any key is pressed, so the later comparison with size
  // + 1 holds whatever size the style sets. A base of 12 would have to give 13 on "Hello" and stay
  // 12 on " there".
  const double size = textView()->textStorage()->attributeAtIndex(FontAttributeName, 0).asRef<Font>()->pointSize();
  pressMenuKey(Qt::Key_B);
  pressMenuKey(Qt::Key_U);
  pressMenuKey(Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_NE(openTextView(), nullptr);
  // At a caret after "there", Italic reaches only what is typed next.
  key(QString(QChar(0xF72B)), 119);
  pressMenuKey(Qt::Key_I);
  type(QStringLiteral("!"));
  enter();
  settle();

  ZVFontAssistant& fonts = ZVFontAssistant::sharedFontAssistant();
  // This reference is read only up to the undo. Afterwards the test calls bubble->string() again,
  // because undo may put another string object in place of this one.
  const AttributedString& text = *bubble->string();
  ASSERT_EQ(text.string(), QStringLiteral("Hello there!"));
  auto fontAt = [&](size_t i) { return text.attributeAtIndex(FontAttributeName, i).asRef<Font>(); };
  // Checks the ends of each run. In "Hello there!" the selection covers 0 to 4, the untouched text
  // 5 to 10, and the "!" typed at the caret is at 11, the one place where Italic is expected.
  for (size_t i : {size_t(0), size_t(4)}) {
    EXPECT_TRUE(fonts.isBold(*fontAt(i))) << i;
    EXPECT_DOUBLE_EQ(fontAt(i)->pointSize(), size + 1) << i;
    EXPECT_NE(text.attributeAtIndex(UnderlineStyleAttributeName, i).toInt(), 0) << i;
  }
  for (size_t i : {size_t(5), size_t(10)}) {
    EXPECT_FALSE(fonts.isBold(*fontAt(i))) << i;
    EXPECT_FALSE(fonts.isItalic(*fontAt(i))) << i;
    EXPECT_DOUBLE_EQ(fontAt(i)->pointSize(), size) << i;
    EXPECT_EQ(text.attributeAtIndex(UnderlineStyleAttributeName, i).toInt(), 0) << i;
  }
  EXPECT_TRUE(fonts.isItalic(*fontAt(11)));
  ASSERT_EQ(undo()->undoCount(), steps + 1);
  undo()->undo();
  EXPECT_EQ(bubble->string()->string(), QStringLiteral("Hello there"));
  EXPECT_FALSE(fonts.isBold(*bubble->string()->attributeAtIndex(FontAttributeName, 0).asRef<Font>()));
}

// A lettering being edited takes the font panel's family and Bold at once, and its own
// text view does not put the old face back at commit.
TEST_F(InPlaceTextEditing, ALetteringKeepsTheFontChosenWhileItIsEdited) {
  Ref<Lettering> lettering = addLettering({250, 250}, QStringLiteral("BOOM"));
  const QString family = lettering->font()->familyName();
  ASSERT_NE(family, QStringLiteral("Courier Prime"));
  // Bold works as a toggle, so the starting state is recorded and its opposite expected. The test
  // then holds whether or not the Lettering style is bold to begin with.
  const bool bold = lettering->bold();
  const size_t steps = undo()->undoCount();
  doubleClick(lettering->center());
  ASSERT_NE(dynamic_cast<ZCKLetteringTextView*>(textView()), nullptr);
  pressMenuKey(Qt::Key_T);
  // The panel shows the lettering's face; the family chosen there keeps it.
  EXPECT_EQ(FontPanel::shared().selectedFamily(), family);
  chooseFamilyInFontPanel(QStringLiteral("Courier Prime"));
  FontPanel::shared().close();
  // Checked while the view is still open: a lettering's font changes in the model at once, unlike
  // a balloon's typed text, which reaches the model at commit. The family, Bold and the end of the
  // edit must still add up to a single undo step.
  ASSERT_EQ(lettering->font()->familyName(), QStringLiteral("Courier Prime"));
  EXPECT_EQ(lettering->bold(), bold);
  pressMenuKey(Qt::Key_B);
  ASSERT_NE(openTextView(), nullptr);
  returnKey();
  settle();
  ASSERT_EQ(openTextView(), nullptr);
  EXPECT_EQ(lettering->font()->familyName(), QStringLiteral("Courier Prime"));
  EXPECT_EQ(lettering->bold(), !bold);
  ASSERT_EQ(undo()->undoCount(), steps + 1);
  undo()->undo();
  EXPECT_EQ(lettering->font()->familyName(), family);
  EXPECT_EQ(lettering->bold(), bold);
}

// Each kind of in-place text view: what is typed is one undo step on the document, which
// still undoes and redoes once the view is gone; Escape leaves no step behind (a thread
// keeps what was typed, as one step).
TEST_F(InPlaceTextEditing, TypingInEveryKindOfTextViewUndoesAndRedoesInOneStepAfterTheViewCloses) {
  // Pairs a way to make and place an element with a way to read its text, so one loop can serve
  // kinds that keep their text in different places.
  struct Kind {
    const char* name;
    std::function<Ref<Element>()> make;
    std::function<QString(Element*)> text;
  };
  // A balloon keeps its text in its primary bubble, and a lettering's string() is already a plain
  // string. Whatever else comes here must be a TextElement, because the last cast is used without
  // a check.
  auto elementText = [](Element* e) {
    if (auto* balloon = dynamic_cast<Balloon*>(e)) return textOf(balloon->primaryBubble());
    if (auto* lettering = dynamic_cast<Lettering*>(e)) return lettering->string();
    return textOf(dynamic_cast<TextElement*>(e));
  };
  const Kind kinds[] = {
      {"balloon", [&] { return Ref<Element>(addBalloon({200, 200}, QStringLiteral("Hello there"))); }, elementText},
      {"caption", [&] { return Ref<Element>(addCaption({200, 200}, QStringLiteral("Meanwhile"))); }, elementText},
      {"thread",
       [&] {
         Ref<Caption> caption = addCaption({200, 200}, QStringLiteral("Later that night"));
         comic()->startCaptionThread(caption.get());
         settle();
         return Ref<Element>(caption);
       },
       [](Element* e) { return dynamic_cast<Caption*>(e)->thread()->text()->string(); }},
      {"lettering", [&] { return Ref<Element>(addLettering({200, 200}, QStringLiteral("BOOM"))); }, elementText},
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    Ref<Element> element = kind.make();
    Point at = element->center();
    // The text view opens over the bubble, so a balloon is clicked at its bubble's center and not
    // at its own. The point is worked out once and serves both edits, which relies on undo putting
    // the element back where it was.
    if (auto* balloon = dynamic_cast<Balloon*>(element.get())) at = balloon->primaryBubble()->center();
    const QString before = kind.text(element.get());
    const size_t steps = undo()->undoCount();

    doubleClick(at);
    ASSERT_NE(textView(), nullptr);
    type(QStringLiteral("ZZ"));
    click(emptyPlace());
    settle();
    ASSERT_EQ(openTextView(), nullptr);
    // Kept as the value that redo must restore exactly. Only the presence of "ZZ" is asserted, so
    // the check does not depend on what the typing replaced in each kind.
    const QString typed = kind.text(element.get());
    ASSERT_TRUE(typed.contains(QStringLiteral("ZZ"))) << typed.toStdString();
    ASSERT_EQ(undo()->undoCount(), steps + 1);
    EXPECT_EQ(undo()->undoActionName(), QStringLiteral("Typing"));
    undo()->undo();
    settle();
    EXPECT_EQ(kind.text(element.get()), before);
    EXPECT_EQ(undo()->undoCount(), steps);
    undo()->redo();
    settle();
    EXPECT_EQ(kind.text(element.get()), typed);
    // Takes the redone typing back once more, so that the Escape half starts from the same text
    // and the same undo count as the first half.
    undo()->undo();
    settle();

    doubleClick(at);
    ASSERT_NE(textView(), nullptr);
    type(QStringLiteral("QQ"));
    escape();
    settle();
    ASSERT_EQ(openTextView(), nullptr);
    // Escape keeps a thread's typing as one step, so that step is checked and undone here. After
    // this branch the two checks below hold for all four kinds.
    if (QLatin1String(kind.name) == QLatin1String("thread")) {
      EXPECT_TRUE(kind.text(element.get()).contains(QStringLiteral("QQ")));
      ASSERT_EQ(undo()->undoCount(), steps + 1);
      undo()->undo();
      settle();
    }
    EXPECT_EQ(kind.text(element.get()), before);
    EXPECT_EQ(undo()->undoCount(), steps);
    // Clears the spot, because the next kind is placed at the same {200, 200} and a leftover
    // element could take its clicks. The undo baseline is read anew in each pass, so this removal
    // does not disturb it.
    comic()->removeElementFromAssembly(element.get(), page());
    settle();
  }
}

// Follows one edit from double click to reopened file. The bubble's size is recorded along with
// its text because typing can resize it, and undoing the one step has to restore both.
TEST_F(InPlaceTextEditing, DoubleClickTypeAndClickOutsideIsOneUndoStepAndSaved) {
  Ref<Balloon> balloon = addBalloon({200, 200});
  Bubble* bubble = balloon->primaryBubble();
  const QString before = textOf(bubble);
  const Size sizeBefore = bubble->size();
  const size_t steps = undo()->undoCount();

  doubleClick(bubble->center());
  ASSERT_NE(textView(), nullptr);
  EXPECT_TRUE(bubble->textIsBeingEdited());
  type(QStringLiteral("HI"));
  EXPECT_EQ(textOf(bubble), before) << "the model changes at commit";
  click(emptyPlace());
  settle();

  EXPECT_EQ(openTextView(), nullptr);
  EXPECT_FALSE(bubble->textIsBeingEdited());
  EXPECT_EQ(textOf(bubble), QStringLiteral("HI"));
  EXPECT_EQ(window()->firstResponder(), canvas());
  ASSERT_EQ(undo()->undoCount(), steps + 1);
  EXPECT_EQ(undo()->undoActionName(), QStringLiteral("Typing"));

  undo()->undo();
  EXPECT_EQ(textOf(bubble), before);
  EXPECT_EQ(bubble->size(), sizeBefore);
  EXPECT_EQ(undo()->undoCount(), steps);
  undo()->redo();
  EXPECT_EQ(textOf(bubble), QStringLiteral("HI"));

  // The saved document, opened again, holds the text.
  TemporaryFolder folder;
  const QString saved = folder.file(QStringLiteral("Typed.vignora"));
  m_window->setSavePathChooser([saved] { return saved; });
  ASSERT_TRUE(m_window->saveDocument());
  m_window->window()->close();
  RunLoop::runFor(0);
  m_window = m_delegate->openFile(saved);
  ASSERT_TRUE(m_window);
  std::vector<QString> texts;
  for (const Ref<Element>& e : m_window->zkaDocument()->comic()->pages().front()->elements())
    if (auto* b = dynamic_cast<Balloon*>(e.get())) texts.push_back(textOf(b->primaryBubble()));
  // Comparing whole vectors checks the number of balloons as well as the text: a lost or
  // duplicated balloon on the first page would fail here.
  EXPECT_EQ(texts, std::vector<QString>{QStringLiteral("HI")});
}

// Records text, both frames and two undo counters before the edit, since an abandoned edit has to
// leave all of them alone. The stack's step count by itself would not show that the document had
// been marked as changed.
TEST_F(InPlaceTextEditing, EscapeLeavesTheModelExactlyAsBefore) {
  Ref<Balloon> balloon = addBalloon({200, 200}, QStringLiteral("Hi"));
  Bubble* bubble = balloon->primaryBubble();
  const QString before = textOf(bubble);
  const Rect frameBefore = bubble->frame(), balloonBefore = balloon->frame();
  const size_t steps = undo()->undoCount();
  const uint64_t changes = undo()->doneGroupCount();

  doubleClick(bubble->center());
  ASSERT_NE(textView(), nullptr);
  // Enough text that the balloon grows while it is typed.
  type(QStringLiteral("A much longer line of text than fits in this small balloon"));
  // Makes sure the bubble really grew during typing. Without that, finding the old frames after
  // Escape would not prove that anything had been put back.
  EXPECT_GT(bubble->size().width * bubble->size().height, frameBefore.size.width * frameBefore.size.height);
  escape();
  settle();

  EXPECT_EQ(openTextView(), nullptr);
  EXPECT_FALSE(bubble->textIsBeingEdited());
  EXPECT_EQ(textOf(bubble), before);
  EXPECT_EQ(bubble->textStorage()->string(), before) << "the element shows its text again";
  EXPECT_EQ(bubble->frame(), frameBefore);
  EXPECT_EQ(balloon->frame(), balloonBefore);
  EXPECT_EQ(undo()->undoCount(), steps);
  EXPECT_EQ(undo()->doneGroupCount(), changes) << "the document is not marked changed";
  // A group left open by the abandoned edit would take in whatever is done next, so the nesting
  // level has to be back at zero.
  EXPECT_EQ(undo()->groupingLevel(), 0u);
  EXPECT_EQ(window()->firstResponder(), canvas());
}

// Return arrives as a carriage return but is stored as a line feed, so the committed text is the
// three characters A, line feed, B.
TEST_F(InPlaceTextEditing, EnterCommitsAndReturnBreaksTheLine) {
  Ref<Balloon> balloon = addBalloon({200, 200});
  Bubble* bubble = balloon->primaryBubble();
  doubleClick(bubble->center());
  ASSERT_NE(textView(), nullptr);
  type(QStringLiteral("A"));
  returnKey();
  type(QStringLiteral("B"));
  ASSERT_NE(openTextView(), nullptr) << "Return stays in the editor";
  enter();
  settle();
  EXPECT_EQ(openTextView(), nullptr);
  EXPECT_EQ(textOf(bubble), QStringLiteral("A\nB"));
  EXPECT_EQ(window()->firstResponder(), canvas());
}

// If a key that the view does not handle came back to it from further up the chain, the two could
// pass it to and fro without end. The final text also shows that Control-Z did not enter a letter,
// which would have given "Az".
TEST_F(InPlaceTextEditing, AKeyTheTextViewPassesOnIsNotHandedBackToIt) {
  Ref<Balloon> balloon = addBalloon({200, 200});
  Bubble* bubble = balloon->primaryBubble();
  doubleClick(bubble->center());
  ASSERT_NE(textView(), nullptr);
  type(QStringLiteral("A"));
  // F5 and Control-Z mean nothing to the text view: they go up the chain and stop there.
  key(QString(QChar(0xF708)), 96);
  key(QStringLiteral("z"), 6, ModifierControl);
  ASSERT_NE(openTextView(), nullptr);
  enter();
  settle();
  EXPECT_EQ(textOf(bubble), QStringLiteral("A"));
}

// A balloon just made opens its text editor when it is first selected (as a command that
// makes one selects it), once.
TEST_F(InPlaceTextEditing, ANewBalloonOpensItsTextEditorWhenFirstSelected) {
  StyleDef* style = comic()->stylesheet()->styleWithNameType(StyleNameDefault, QStringLiteral("Balloon"));
  Ref<Balloon> balloon = Balloon::balloonWithTypeStyleAndText(0, style, QString());
  comic()->addElementToAssembly(balloon.get(), page());
  balloon->moveToPoint({200, 200});
  settle();
  dvc()->selectElement(balloon->primaryBubble(), false);
  RunLoop::runFor(150);
  ASSERT_NE(textView(), nullptr);
  type(QStringLiteral("New"));
  click(emptyPlace());
  settle();
  EXPECT_EQ(textOf(balloon->primaryBubble()), QStringLiteral("New"));
  click(balloon->primaryBubble()->center());
  EXPECT_EQ(openTextView(), nullptr) << "only a new balloon opens its editor on a single click";
}

// An empty balloon shows a placeholder while it is edited; leaving it untouched writes
// nothing, and what is typed takes the style's font.
TEST_F(InPlaceTextEditing, EmptyBalloonKeepsItsEmptinessOrTakesTheStyleFont) {
  Ref<Balloon> balloon = addBalloon({200, 200}, QString());
  Bubble* bubble = balloon->primaryBubble();
  const size_t steps = undo()->undoCount();
  doubleClick(bubble->center());
  ASSERT_NE(textView(), nullptr);
  click(emptyPlace());
  settle();
  EXPECT_TRUE(bubble->emptyString());
  EXPECT_EQ(undo()->undoCount(), steps) << "an edit that changed nothing leaves no step";

  doubleClick(bubble->center());
  ASSERT_NE(textView(), nullptr);
  type(QStringLiteral("Yo"));
  click(emptyPlace());
  settle();
  ASSERT_EQ(textOf(bubble), QStringLiteral("Yo"));
  Ref<Font> styleFont = bubble->effectiveStyleValue(StyleFontFont).asRef<Font>();
  Ref<Font> typed = bubble->string()->attributeAtIndex(FontAttributeName, 0).asRef<Font>();
  ASSERT_TRUE(styleFont && typed);
  EXPECT_EQ(typed->fontName(), styleFont->fontName());
  EXPECT_EQ(typed->pointSize(), styleFont->pointSize());
}

// After each typed character the caret stands at that glyph's right edge as the element's
// own layout, made without any view, places it.
TEST_F(InPlaceTextEditing, CaretFollowsTheHeadlessLayoutAtZoomOneAndTwo) {
  // Near the page's corner, on screen at both zooms.
  Ref<Balloon> balloon = addBalloon({110, 90}, QString());
  Bubble* bubble = balloon->primaryBubble();
  for (float zoom : {1.0f, 2.0f}) {
    SCOPED_TRACE(zoom);
    canvas()->setZoom(zoom);
    controller()->revealPage(page());
    doubleClick(bubble->center());
    ZCKTextView* view = textView();
    ASSERT_NE(view, nullptr);
    const QString text = QStringLiteral("Wave hello");
    for (qsizetype i = 0; i < text.size(); ++i) {
      type(QString(text[i]));
      // The same text in a copy of the bubble, laid out headless.
      Ref<Object> copied = bubble->copy();
      Ref<Bubble> headless(dynamic_cast<Bubble*>(copied.get()));
      ASSERT_TRUE(headless);
      Ref<MutableAttributedString> typed = view->textStorage()->mutableAttributedStringCopy();
      headless->setString(typed.get());
      headless->relayoutText();
      LayoutManager* manager = headless->layoutManager();
      const size_t glyph = manager->glyphIndexForCharacterAtIndex(size_t(i));
      const Rect line = manager->lineFragmentRectForGlyphAtIndex(glyph);
      Ref<Font> font = manager->fontForGlyphAtIndex(glyph);
      ASSERT_TRUE(font);
      // Adds up the frame's left edge, the text's offset in it, the line's left edge, the glyph's
      // place in the line and its advance. With 60, 10, 5, 12 and 8 the right edge would be at 95.
      // The caret for index i + 1 stands after character i, so it is the one to compare.
      const double rightEdge = headless->frame().minX() + headless->textOffset().x + line.minX() +
                               manager->locationForGlyphAtIndex(glyph).x +
                               font->advanceForGlyph(manager->glyphAtIndex(glyph)).width;
      const Rect caret = view->caretRectForCharacterIndex(size_t(i + 1));
      const Point inCanvas = canvas()->convertPointFromView({caret.origin.x + caret.size.width / 2, caret.origin.y + caret.size.height / 2}, view);
      const Point onPage = controller()->convertPointToPage(inCanvas, page());
      EXPECT_NEAR(onPage.x, rightEdge, 0.5) << "after " << text.left(i + 1).toStdString();
    }
    // Abandons the text so that the pass at zoom 2 starts from an empty bubble again, as the check
    // below requires.
    escape();
    settle();
    ASSERT_TRUE(bubble->emptyString());
  }
}

// The three spaces replace the selected "BOOM", yet the commit drops them and records no step. The
// second edit shows that ordinary text typed the same way is kept, so the refusal concerns blanks
// only.
TEST_F(InPlaceTextEditing, LetteringEditedToBlanksKeepsItsTextAndAnEditUndoesInOneStep) {
  StyleDef* style = comic()->stylesheet()->styleWithNameType(StyleNameDefault, QStringLiteral("Lettering"));
  Ref<Lettering> lettering = Lettering::letteringWithStyleAndText(style, QStringLiteral("BOOM"));
  comic()->addElementToAssembly(lettering.get(), page());
  lettering->moveToPoint({250, 250});
  settle();
  const size_t steps = undo()->undoCount();

  doubleClick(lettering->center());
  ASSERT_NE(dynamic_cast<ZCKLetteringTextView*>(textView()), nullptr);
  EXPECT_TRUE(lettering->textIsBeingEdited());
  type(QStringLiteral("   "));
  returnKey();
  settle();
  EXPECT_EQ(openTextView(), nullptr) << "Return ends a lettering's editing";
  EXPECT_EQ(lettering->string(), QStringLiteral("BOOM"));
  EXPECT_EQ(undo()->undoCount(), steps);

  doubleClick(lettering->center());
  ASSERT_NE(textView(), nullptr);
  type(QStringLiteral("POW"));
  returnKey();
  settle();
  EXPECT_EQ(lettering->string(), QStringLiteral("POW"));
  EXPECT_FALSE(lettering->textIsBeingEdited());
  ASSERT_EQ(undo()->undoCount(), steps + 1);
  undo()->undo();
  EXPECT_EQ(lettering->string(), QStringLiteral("BOOM"));
}

TEST_F(InPlaceTextEditing, TheSpellingSwitchCarriesOverToTheNextTextEditor) {
  Ref<Balloon> balloon = addBalloon({200, 200});
  Bubble* bubble = balloon->primaryBubble();
  doubleClick(bubble->center());
  ASSERT_NE(textView(), nullptr);
  EXPECT_FALSE(textView()->isContinuousSpellCheckingEnabled());
  // With no target named, the action is looked for along the responder chain, where the open text
  // view stands. The switch is read from the view and also from the controller, whose value
  // outlasts the view and sets up the next editor.
  ASSERT_TRUE(Application::shared().sendAction(QStringLiteral("toggleContinuousSpellChecking:"), nullptr, nullptr));
  EXPECT_TRUE(textView()->isContinuousSpellCheckingEnabled());
  EXPECT_TRUE(controller()->spellCheck());
  click(emptyPlace());
  settle();
  doubleClick(bubble->center());
  ASSERT_NE(textView(), nullptr);
  EXPECT_TRUE(textView()->isContinuousSpellCheckingEnabled()) << "the next editor starts the same way";
  // Switches checking off again, which also shows that the controller follows the view in both
  // directions.
  ASSERT_TRUE(Application::shared().sendAction(QStringLiteral("toggleContinuousSpellChecking:"), nullptr, nullptr));
  EXPECT_FALSE(controller()->spellCheck());
  escape();
  settle();
}

TEST_F(InPlaceTextEditing, ADoubleClickedDateTokenOpensTheDateEditorWhoseFormatReplacesIt) {
  Ref<Balloon> balloon = addBalloon({200, 200});
  Bubble* bubble = balloon->primaryBubble();
  doubleClick(bubble->center());
  ZCKTextView* view = textView();
  ASSERT_NE(view, nullptr);
  // Taken with the view open but before the token goes in, so inserting it and later changing its
  // format are both counted against the same baseline.
  const size_t steps = undo()->undoCount();
  ASSERT_TRUE(insertMenuItem("Date")->performAction());
  const size_t length = view->textStorage()->length();
  ASSERT_GT(length, 4u);
  // Puts the caret at the end, so that a selection found after the double click must come from the
  // clicks and not from the insertion.
  view->setSelectedRange({length, 0});

  // A double click on the token's first word selects the whole token and opens the panel.
  const Rect glyph = view->caretRectForCharacterIndex(1);
  const Point at = view->convertPointToView({RectGetMidX(glyph), RectGetMidY(glyph)}, nullptr);
  for (int clicks = 1; clicks <= 2; ++clicks) {
    // The release is queued before the press is sent, because a handler that tracks the mouse
    // inside the press waits for a release. Sending click counts 1 and then 2 makes the pair a
    // double click.
    EventSource::shared().enqueue(mouse(EventType::LeftMouseUp, at, 0, clicks));
    Ref<Event> down = mouse(EventType::LeftMouseDown, at, 0, clicks);
    window()->sendEvent(*down);
    RunLoop::runFor(0);
  }
  EXPECT_EQ(view->selectedRange(), (Range{0, length}));
  ZVDateEditorPanelController& panel = ZVDateEditorPanelController::shared();
  ASSERT_NE(dynamic_cast<ZCKElementEditorAppKitInterface*>(panel.delegate()), nullptr);
  EXPECT_TRUE(panel.isObserving()) << "the panel is open";
  EXPECT_EQ(panel.dateStyle(), uint64_t(DateFormatterLongStyle));
  EXPECT_EQ(panel.timeStyle(), uint64_t(DateFormatterNoStyle));
  EXPECT_FALSE(panel.updateOnOpen());

  // Another format chosen in the panel's menu replaces the token, selected.
  PopUpButton* popUp = nullptr;
  for (const Ref<View>& v : panel.window()->contentView()->subviews())
    if (auto* found = dynamic_cast<PopUpButton*>(v.get())) popUp = found;
  ASSERT_NE(popUp, nullptr);
  auto* combo = qobject_cast<QComboBox*>(popUp->controlWidget());
  ASSERT_NE(combo, nullptr);
  combo->setFocus();
  QTest::keyClick(combo, Qt::Key_Down);
  // The expected text is built from the panel's own date and styles after the choice, so the test
  // depends neither on the order of the formats in the menu nor on the language of the date.
  const QString text = descriptionWithDateStyleTimeStyle(panel.date(), int(panel.dateStyle()), int(panel.timeStyle()));
  // The combined value carries the date style in its upper 16 bits. Long date with nothing below
  // it is the format the panel opened with, so a different value proves that the key press chose
  // another.
  ASSERT_NE(panel.dateAndTimeStyle(), uint32_t(DateFormatterLongStyle) << 16);
  EXPECT_EQ(view->string(), text);
  EXPECT_EQ(view->selectedRange(), (Range{0, size_t(text.size())}));
  // The panel is shared and outlives this test, while its delegate belongs to the element editor.
  // The delegate is cleared before the edit is committed; the styles stay readable and are
  // compared with the saved token below.
  panel.setDelegate(nullptr);
  panel.window()->orderOut(nullptr);

  // Committed, the balloon holds the new token.
  click(emptyPlace());
  settle();
  EXPECT_EQ(textOf(bubble), text);
  DictionaryPtr token = bubble->string()->attributeAtIndex(ZVTokenAttributeName, 0).dictionary();
  ASSERT_TRUE(token);
  EXPECT_EQ(token->get(ZVTokenKindKey).string(), ZCKTokenDateKindKey);
  EXPECT_EQ(uint64_t(token->get(ZCKTokenDateDateStylePropertyKey).toInt()), panel.dateStyle());
  EXPECT_EQ(uint64_t(token->get(ZCKTokenDateTimeStylePropertyKey).toInt()), panel.timeStyle());
  // The token and its new format are one undo step.
  ASSERT_EQ(undo()->undoCount(), steps + 1);
  undo()->undo();
  EXPECT_EQ(textOf(bubble), QStringLiteral("Hello there"));
  undo()->redo();
  EXPECT_EQ(textOf(bubble), text);
}

// Insert ▸ Page Number, Page Count, Date and Time reach only text typed in place.
TEST_F(InPlaceTextEditing, TheInsertMenuPutsTokensIntoTextTypedInPlace) {
  // A second page makes the page count 2 while the balloon stays on page 1, so the two tokens show
  // different digits and cannot be mistaken for each other.
  Ref<Page> second = comic()->newPage();
  comic()->addPage(second.get());
  settle();
  Ref<Balloon> balloon = addBalloon({200, 200}, QStringLiteral("Hi"));
  Bubble* bubble = balloon->primaryBubble();
  const char* const tokens[] = {"Page Number", "Page Count", "Date", "Time"};
  for (const char* title : tokens) EXPECT_FALSE(enabled(insertMenuItem(title))) << title;
  dvc()->selectElement(bubble, false);
  settle();
  for (const char* title : tokens) EXPECT_FALSE(enabled(insertMenuItem(title))) << "selected only: " << title;

  const size_t steps = undo()->undoCount();
  doubleClick(bubble->center());
  ASSERT_NE(textView(), nullptr);
  for (const char* title : tokens) EXPECT_TRUE(enabled(insertMenuItem(title))) << title;
  ASSERT_TRUE(insertMenuItem("Page Number")->performAction());
  type(QStringLiteral("/"));
  ASSERT_TRUE(insertMenuItem("Page Count")->performAction());
  type(QStringLiteral(" "));
  ASSERT_TRUE(insertMenuItem("Time")->performAction());
  enter();
  settle();

  const AttributedString& text = *bubble->string();
  // Only the start is compared, since the rest is the current time. In "1/2 " the tokens are at 0
  // and 2, the typed "/" at 1 and the space at 3, so the time begins at 4.
  ASSERT_TRUE(text.string().startsWith(QStringLiteral("1/2 "))) << text.string().toStdString();
  auto kindAt = [&](size_t i) {
    DictionaryPtr token = text.attributeAtIndex(ZVTokenAttributeName, i).dictionary();
    return token ? token->get(ZVTokenKindKey).string() : QString();
  };
  EXPECT_EQ(kindAt(0), ZCKTokenPageNumberKindKey);
  // The "/" was typed right after a token and must not take on its attribute, or it would count as
  // part of the page number.
  EXPECT_EQ(kindAt(1), QString());
  EXPECT_EQ(kindAt(2), ZCKTokenPageCountKindKey);
  // Time is stored with the same kind as Date; the two styles tell them apart. Here the date style
  // is 0 and the time style 2, so only the time is shown.
  EXPECT_EQ(kindAt(4), ZCKTokenDateKindKey);
  DictionaryPtr time = text.attributeAtIndex(ZVTokenAttributeName, 4).dictionary();
  ASSERT_TRUE(time);
  EXPECT_EQ(time->get(ZCKTokenDateDateStylePropertyKey).toInt(), 0);
  EXPECT_EQ(time->get(ZCKTokenDateTimeStylePropertyKey).toInt(), 2);
  EXPECT_FALSE(time->get(ZCKTokenDateUpdateOnOpenPropertyKey).toBool());
  // Three inserted tokens and two typed characters make one step, and undoing it brings back the
  // "Hi" that the first token replaced.
  ASSERT_EQ(undo()->undoCount(), steps + 1);
  undo()->undo();
  EXPECT_EQ(textOf(bubble), QStringLiteral("Hi"));
}

}  // namespace
}  // namespace vg::test
