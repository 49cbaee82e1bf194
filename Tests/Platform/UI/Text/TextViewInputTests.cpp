// The text view's mouse selection, input methods, clipboard and drawing, through the
// window's events and grabs of what it shows.
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMimeData>

#include "Platform/Graphics/Color.h"
#include "Platform/Text/AttributeNames.h"
#include "Platform/UI/Pasteboard/Pasteboard.h"
#include "TextViewFixture.h"

namespace vg {
namespace {

// The bounds point in the middle of the character's glyph.
Point middleOfCharacter(TextView& view, size_t index) {
  Rect a = view.caretRectForCharacterIndex(index), b = view.caretRectForCharacterIndex(index + 1);
  return {(RectGetMidX(a) + RectGetMidX(b)) / 2, RectGetMidY(a)};
}

TEST_F(TextViewFixture, ClicksPlaceTheCaretAndSelectWordsParagraphsAndDrags) {
  view->setString(QStringLiteral("alpha beta gamma\nsecond line"));
  Rect b = view->caretRectForCharacterIndex(8);
  click({RectGetMidX(b) + 0.2, RectGetMidY(b)});
  EXPECT_EQ(view->selectedRange(), (Range{8, 0}));
  click(middleOfCharacter(*view, 7), 2);
  EXPECT_EQ(view->selectedRange(), (Range{6, 4}));  // "beta"
  click(middleOfCharacter(*view, 7), 3);
  EXPECT_EQ(view->selectedRange(), (Range{0, 17}));  // the paragraph with its newline
  // A drag from "l" of alpha to the middle of "gamma".
  Rect from = view->caretRectForCharacterIndex(1), to = view->caretRectForCharacterIndex(13);
  click({RectGetMidX(from), RectGetMidY(from)}, 1, 0, {{RectGetMidX(to) - 10, RectGetMidY(to)}, {RectGetMidX(to), RectGetMidY(to)}});
  EXPECT_EQ(view->selectedRange(), (Range{1, 12}));
  // Shift-click extends from the anchor.
  Rect end = view->caretRectForCharacterIndex(20);
  click({RectGetMidX(end), RectGetMidY(end)}, 1, ModifierShift);
  EXPECT_EQ(view->selectedRange(), (Range{1, 19}));
  // A double-click drag selects whole words.
  click(middleOfCharacter(*view, 2), 2, 0, {middleOfCharacter(*view, 12)});
  EXPECT_EQ(view->selectedRange(), (Range{0, 16}));
  // Below the text: the end.
  click({10, 190});
  EXPECT_EQ(view->selectedRange(), (Range{28, 0}));
  EXPECT_FALSE(view->mouseIsDown());
}

bool isDark(QRgb c) { return qGray(c) < 110; }

// Ten megabytes; two under the address sanitizer, whose run of ten takes minutes.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VG_TEXTVIEW_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(VG_TEXTVIEW_UNDER_ASAN)
constexpr qsizetype PastedMegabytes = 2;
#else
constexpr qsizetype PastedMegabytes = 10;
#endif

TEST_F(TextViewFixture, APreeditIsShownUnderlinedAndStoredOnlyWhenCommitted) {
  type(QStringLiteral("ab"));
  QImage before = grab();
  QInputMethodEvent::Attribute cursor(QInputMethodEvent::Cursor, 1, 1);
  QInputMethodEvent preedit(QStringLiteral("e\u0301"), {cursor});
  QApplication::sendEvent(widget(), &preedit);
  EXPECT_EQ(text().toStdString(), "ab");
  EXPECT_TRUE(view->hasMarkedText());
  EXPECT_EQ(delegate.changes, 2);
  QImage shown = grab();
  if (!qEnvironmentVariableIsEmpty("VG_UI_GRAB_DIR")) shown.save(qEnvironmentVariable("VG_UI_GRAB_DIR") + "/textview-preedit.png");
  // Under the composition, just below the baseline: an underline that was not there before.
  Rect caret = view->caretRectForCharacterIndex(2);
  LayoutManager::InsertionPoint line = view->layoutManager()->insertionPointForCharacterIndex(2);
  Point left = view->convertPointToView({RectGetMidX(caret) + 1, view->textContainerOrigin().y + line.lineRect.minY() + line.baseline}, nullptr);
  const int x0 = int(left.x), baselineRow = int(window->frame().size.height - left.y);
  int underlined = 0;
  for (int y = baselineRow; y <= baselineRow + 4; ++y) {
    int dark = 0;
    for (int x = x0; x < x0 + 5; ++x) dark += isDark(shown.pixel(x, y));
    if (dark == 5 && !isDark(before.pixel(x0 + 2, y))) ++underlined;
  }
  EXPECT_GE(underlined, 1);
  // The commit replaces the composition with the text.
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("\u00e9"));
  QApplication::sendEvent(widget(), &commit);
  EXPECT_EQ(text().toStdString(), "ab\u00e9");
  EXPECT_FALSE(view->hasMarkedText());
  EXPECT_EQ(view->selectedRange(), (Range{3, 0}));
  // A composition given up (empty preedit, nothing committed) leaves the text alone.
  QInputMethodEvent again(QStringLiteral("x"), {});
  QApplication::sendEvent(widget(), &again);
  QInputMethodEvent cancel(QString(), {});
  QApplication::sendEvent(widget(), &cancel);
  EXPECT_EQ(text().toStdString(), "ab\u00e9");
  // The input method learns where the caret is.
  QRectF rect = widget()->inputMethodQuery(Qt::ImCursorRectangle).toRectF();
  EXPECT_GT(rect.height(), 5);
  EXPECT_TRUE(widget()->inputMethodQuery(Qt::ImEnabled).toBool());
}

TEST_F(TextViewFixture, PastedTextLosesNulAndUnpairedSurrogatesAndTenMegabytesGoIn) {
  // Rich text can name any code unit: NUL, a high surrogate without its low one, a
  // low one alone, a proper pair, a control character.
  Pasteboard& pasteboard = Pasteboard::generalPasteboard();
  pasteboard.clearContents();
  pasteboard.setData(QByteArrayLiteral("{\\rtf1\\ansi\\uc1 a\\u0?\\u-10240?b\\u-9216?\\u-10179?\\u-8704?\\tab c\\u1?}"),
                     PasteboardTypeRTF);
  key(Qt::Key_V, Qt::ControlModifier);
  QString expected = QStringLiteral("a\uFFFDb\uFFFD");
  expected.append(QChar(0xD83D));
  expected.append(QChar(0xDE00));
  expected.append(QStringLiteral("\tc"));
  EXPECT_EQ(text(), expected);
  // Plain text with a NUL in it.
  pasteboard.clearContents();
  pasteboard.setString(QStringLiteral("x") + QChar(0) + QStringLiteral("y"));
  key(Qt::Key_V, Qt::ControlModifier);
  expected.append(QStringLiteral("xy"));
  EXPECT_EQ(text(), expected);
  // Ten megabytes of lines, pasted in place of everything, then drawn and undone.
  QString line = QStringLiteral("The quick brown fox jumps over the lazy dog again and again and again.\n");
  QString big;
  big.reserve(PastedMegabytes * 1024 * 1024 + line.size());
  while (big.size() < PastedMegabytes * 1024 * 1024) big.append(line);
  pasteboard.clearContents();
  pasteboard.setString(big);
  view->selectAll(nullptr);
  key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(text().size(), big.size());
  EXPECT_EQ(view->selectedRange(), (Range{size_t(big.size()), 0}));
  view->setSelectedRange({0, 0});
  grab();
  type(QStringLiteral("Z"));
  EXPECT_TRUE(text().startsWith(QStringLiteral("ZThe quick")));
  delegate.undo->undo();
  delegate.undo->undo();
  EXPECT_EQ(text(), expected);
}

TEST_F(TextViewFixture, CopyAndPasteKeepRichTextAndOfferPlainText) {
  Attributes bold = view->typingAttributes();
  bold.set(FontAttributeName, Value(Font::fontWithFamilyFaceSize(QStringLiteral("DejaVu Sans"), QStringLiteral("Bold"), 18)));
  bold.set(ForegroundColorAttributeName, Value(Color::calibratedRGB(1, 0, 0)));
  Ref<MutableAttributedString> rich = MutableAttributedString::withString(QStringLiteral("plain "), view->typingAttributes());
  rich->appendAttributedString(*AttributedString::withString(QStringLiteral("BOLD"), bold));
  view->setAttributedString(*rich);
  view->setSelectedRange({4, 6});
  key(Qt::Key_C, Qt::ControlModifier);
  const QMimeData* mime = QApplication::clipboard()->mimeData();
  ASSERT_TRUE(mime);
  EXPECT_EQ(mime->text(), QStringLiteral("n BOLD"));
  EXPECT_TRUE(mime->hasFormat(QStringLiteral("text/rtf")));

  // Pasted at the end: the bold run comes back bold and red.
  view->setSelectedRange({10, 0});
  key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(text().toStdString(), "plain BOLDn BOLD");
  Ref<Font> font = view->textStorage()->attributeAtIndex(FontAttributeName, 13).asRef<Font>();
  ASSERT_TRUE(font);
  EXPECT_TRUE(font->isBold());
  EXPECT_NEAR(font->pointSize(), 18, 0.01);
  // Cut takes the selection out in one undo step.
  view->setSelectedRange({0, 6});
  key(Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(text().toStdString(), "BOLDn BOLD");
  delegate.undo->undo();
  EXPECT_EQ(text().toStdString(), "plain BOLDn BOLD");
  // A plain-text view pastes the characters with its typing attributes.
  view->setRichText(false);
  view->setSelectedRange({0, 0});
  key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_FALSE(view->textStorage()->attributeAtIndex(FontAttributeName, 2).asRef<Font>()->isBold());
}

TEST_F(TextViewFixture, SelectionAndCaretAreDrawnOverTheText) {
  view->setString(QStringLiteral("mmmm mmmm"));
  view->setSelectedRange({5, 4});
  QImage selected = grab();
  if (!qEnvironmentVariableIsEmpty("VG_UI_GRAB_DIR")) selected.save(qEnvironmentVariable("VG_UI_GRAB_DIR") + "/textview-selection.png");
  auto pixelAt = [&](const QImage& image, Point boundsPoint) {
    Point p = view->convertPointToView(boundsPoint, nullptr);
    return image.pixel(int(p.x), int(window->frame().size.height - p.y));
  };
  std::vector<Rect> rects = view->selectionRectsForCharacterRange({5, 4});
  ASSERT_EQ(rects.size(), 1u);
  // The highlight's colour just above the glyphs' middle, at its left end; white outside it.
  QRgb inside = pixelAt(selected, {rects[0].minX() + 1, rects[0].minY() + 1});
  EXPECT_LT(qRed(inside), 220);
  EXPECT_GT(qBlue(inside), 200);
  QRgb outside = pixelAt(selected, {rects[0].minX() - 3, rects[0].minY() + 1});
  EXPECT_EQ(qRed(outside), 255);
  // A selection that ends with the text stops there, short of the line's far end.
  EXPECT_LT(rects[0].maxX(), view->textContainerOrigin().x + view->textContainer()->containerSize().width - 20);
  EXPECT_EQ(qRed(pixelAt(selected, {rects[0].maxX() + 3, rects[0].minY() + 1})), 255);
  // The caret: a dark line where the layout puts it.
  view->setSelectedRange({5, 0});
  QImage caret = grab();
  Rect r = view->caretRectForCharacterIndex(5);
  EXPECT_TRUE(isDark(pixelAt(caret, {RectGetMidX(r), RectGetMidY(r)})));
  EXPECT_FALSE(isDark(pixelAt(caret, {RectGetMidX(r), r.maxY() + 3})));
}

}  // namespace
}  // namespace vg
