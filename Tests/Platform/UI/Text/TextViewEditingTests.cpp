// Typing, key bindings, deleting and undo in the text view, driven by key events
// through the window, the caret checked against an independent layout of the text.
#include "Platform/Text/AttributeNames.h"
#include "Platform/Text/TextContainer.h"
#include "TextViewFixture.h"

namespace vg {
namespace {

// Where a layout of its own puts the right edge of the text's last glyph.
double headlessRightEdgeOfLastGlyph(const AttributedString& text, double width) {
  Ref<TextStorage> storage = TextStorage::withAttributedString(text);
  auto manager = make<LayoutManager>();
  storage->addLayoutManager(manager);
  Ref<TextContainer> container = TextContainer::withSize({width, 1e7});
  manager->addTextContainer(container);
  size_t g = manager->glyphIndexForCharacterAtIndex(text.length() - 1);
  Ref<Font> font = manager->fontForGlyphAtIndex(g);
  return manager->lineFragmentRectForGlyphAtIndex(g).minX() + manager->locationForGlyphAtIndex(g).x +
         font->advanceForGlyph(manager->glyphAtIndex(g)).width;
}

TEST_F(TextViewFixture, CaretAfterEachTypedCharacterStandsAtTheGlyphsRightEdgeAtZoomOneAndTwo) {
  for (double scale : {1.0, 2.0}) {
    if (scale != 1.0) {
      window->close();
      open(scale);
    }
    const QString typed = QStringLiteral("Wavy AVA, fit.");
    for (QChar c : typed) {
      type(QString(c));
      ASSERT_EQ(view->selectedRange(), (Range{size_t(text().size()), 0}));
      double expected = headlessRightEdgeOfLastGlyph(*view->textStorage(), view->textContainer()->containerSize().width);
      EXPECT_NEAR(caretX(), expected, 0.5) << "scale " << scale << " after " << text().toStdString();
    }
    EXPECT_EQ(text(), typed);
  }
}

TEST_F(TextViewFixture, KeysMoveAndExtendTheSelection) {
  view->setString(QStringLiteral("one two\nthree four"));
  struct Case {
    Range start;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    Range expected;
  } cases[] = {
      {{2, 0}, Qt::Key_Left, Qt::NoModifier, {1, 0}},
      {{2, 0}, Qt::Key_Right, Qt::NoModifier, {3, 0}},
      {{2, 3}, Qt::Key_Left, Qt::NoModifier, {2, 0}},  // a selection collapses to its start
      {{2, 3}, Qt::Key_Right, Qt::NoModifier, {5, 0}},
      {{2, 0}, Qt::Key_Right, Qt::ShiftModifier, {2, 1}},
      {{2, 0}, Qt::Key_Left, Qt::ShiftModifier, {1, 1}},
      {{5, 0}, Qt::Key_Right, Qt::ControlModifier, {7, 0}},  // to the end of "two"
      {{5, 0}, Qt::Key_Left, Qt::ControlModifier, {4, 0}},   // to the start of "two"
      {{5, 0}, Qt::Key_Home, Qt::NoModifier, {0, 0}},
      {{1, 0}, Qt::Key_End, Qt::NoModifier, {7, 0}},  // before the newline
      {{9, 0}, Qt::Key_End, Qt::ControlModifier, {18, 0}},
      {{1, 0}, Qt::Key_Down, Qt::NoModifier, {9, 0}},  // same column on the next line
      {{10, 0}, Qt::Key_Up, Qt::NoModifier, {2, 0}},
      {{1, 0}, Qt::Key_Down, Qt::ShiftModifier, {1, 8}},
      {{3, 0}, Qt::Key_End, Qt::ShiftModifier, {3, 4}},
  };
  for (const Case& c : cases) {
    view->setSelectedRange(c.start);
    key(c.key, c.modifiers);
    EXPECT_EQ(view->selectedRange(), c.expected)
        << "from " << c.start.location << "+" << c.start.length << " key " << c.key << " mods " << int(c.modifiers);
  }
  // Extending twice keeps the anchor: Shift-Right, Shift-Right, Shift-Left.
  view->setSelectedRange({4, 0});
  key(Qt::Key_Right, Qt::ShiftModifier);
  key(Qt::Key_Right, Qt::ShiftModifier);
  key(Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(view->selectedRange(), (Range{4, 1}));
  key(Qt::Key_Left, Qt::ShiftModifier);
  key(Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(view->selectedRange(), (Range{3, 1}));
  // The keys went through their commands.
  EXPECT_NE(std::find(delegate.commands.begin(), delegate.commands.end(), QStringLiteral("moveWordLeft:")),
            delegate.commands.end());
  EXPECT_NE(std::find(delegate.commands.begin(), delegate.commands.end(), QStringLiteral("moveDownAndModifySelection:")),
            delegate.commands.end());
}

TEST_F(TextViewFixture, DeletingAndTypingUndoOneBurstAtATime) {
  type(QStringLiteral("abc"));
  key(Qt::Key_Backspace);
  type(QStringLiteral("d"));
  EXPECT_EQ(text().toStdString(), "abd");
  EXPECT_EQ(delegate.changes, 5);
  // A click elsewhere ends the burst; the next typing is a step of its own.
  view->setSelectedRange({0, 0});
  type(QStringLiteral("X"));
  key(Qt::Key_Delete);
  EXPECT_EQ(text().toStdString(), "Xbd");
  // Backspace at the start of a burst deletes before it and still belongs to it.
  view->setSelectedRange({3, 0});
  key(Qt::Key_Backspace);
  key(Qt::Key_Backspace);
  type(QStringLiteral("yz"));
  EXPECT_EQ(text().toStdString(), "Xyz");
  UndoManager& undo = *delegate.undo;
  undo.undo();
  EXPECT_EQ(text().toStdString(), "Xbd");
  undo.undo();
  EXPECT_EQ(text().toStdString(), "abd");
  undo.undo();
  EXPECT_EQ(text().toStdString(), "");
  EXPECT_FALSE(undo.canUndo());
  undo.redo();
  EXPECT_EQ(text().toStdString(), "abd");
  undo.redo();
  undo.redo();
  EXPECT_EQ(text().toStdString(), "Xyz");
  // After an undo, typing starts afresh and does not reach into the undone burst.
  undo.undo();
  view->setSelectedRange({3, 0});
  type(QStringLiteral("!"));
  undo.undo();
  EXPECT_EQ(text().toStdString(), "Xbd");
}

TEST_F(TextViewFixture, TheDelegateTakesCommandsBeforeTheView) {
  view->setString(QStringLiteral("ab"));
  view->setSelectedRange({2, 0});
  delegate.takenCommands = {QStringLiteral("insertNewline:"), QStringLiteral("cancelOperation:")};
  key(Qt::Key_Return);
  key(Qt::Key_Escape);
  EXPECT_EQ(text().toStdString(), "ab");
  delegate.takenCommands.clear();
  key(Qt::Key_Return);
  key(Qt::Key_Tab);
  EXPECT_EQ(text().toStdString(), "ab\n\t");
  // A field editor ends editing on Return instead of inserting it, and says how.
  view->setFieldEditor(true);
  key(Qt::Key_Return);
  EXPECT_EQ(text().toStdString(), "ab\n\t");
  EXPECT_EQ(view->textMovement(), TextMovementReturn);
  const std::vector<QString> expected{QStringLiteral("insertNewline:"), QStringLiteral("cancelOperation:"),
                                      QStringLiteral("insertNewline:"), QStringLiteral("insertTab:"),
                                      QStringLiteral("insertNewline:")};
  EXPECT_EQ(delegate.commands, expected);
  // Shortcuts with Control are not text.
  view->setFieldEditor(false);
  key(Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(text().toStdString(), "ab\n\t");
}

TEST_F(TextViewFixture, ANonEditableViewSelectsButNeverChanges) {
  view->setString(QStringLiteral("fixed"));
  view->setEditable(false);
  view->setSelectedRange({0, 5});
  type(QStringLiteral("x"));
  key(Qt::Key_Backspace);
  EXPECT_EQ(text().toStdString(), "fixed");
  key(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(view->selectedRange(), (Range{0, 5}));
}

}  // namespace
}  // namespace vg
