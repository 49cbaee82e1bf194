// Input methods: the composition (marked text) is drawn over the text at the caret,
// underlined, and stays out of the text storage until the input method commits it.
#include <QGuiApplication>
#include <QInputMethod>
#include <algorithm>

#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/Text/AttributeNames.h"
#include "Platform/Text/LayoutManager.h"
#include "Platform/Text/TextContainer.h"
#include "Platform/Text/TextStorage.h"
#include "Platform/UI/Text/TextView.h"

namespace vg {

void TextView::setMarkedText(const QString& text, Range selectedRange) {
  if (!m_editable) return;
  QString clean = sanitizedText(text);
  // Text that is empty after cleaning ends the composition and drops it; nothing is inserted.
  if (clean.isEmpty()) {
    m_markedText.clear();
    m_markedSelection = {0, 0};
  } else {
    // Only the first piece of a composition ends the typing burst, which separates it from the
    // typing before it for undo; later updates just replace the marked text.
    if (m_markedText.isEmpty()) breakUndoCoalescing();
    m_markedText = clean;
    // The range is fitted to the cleaned text, which may be shorter than what was sent. For 3
    // characters, {5, 2} becomes {3, 0} and {1, 9} becomes {1, 2}.
    size_t location = std::min<size_t>(selectedRange.location, size_t(clean.size()));
    m_markedSelection = {location, std::min<size_t>(selectedRange.length, size_t(clean.size()) - location)};
  }
  setNeedsDisplay(true);
}

void TextView::insertCommittedText(const QString& text) {
  // Cleared first, so that whatever insertText sets off finds no composition still pending.
  m_markedText.clear();
  m_markedSelection = {0, 0};
  if (!text.isEmpty()) insertText(text);
  setNeedsDisplay(true);
}

void TextView::unmarkText() {
  // The composition is taken as it stands, so nothing typed is lost.
  QString pending = m_markedText;
  m_markedText.clear();
  m_markedSelection = {0, 0};
  if (!pending.isEmpty()) insertText(pending);
  // The input method has its own copy of the composition and is told to drop it. It is shared by
  // the whole application, so only the first responder may reset it.
  if (QInputMethod* method = QGuiApplication::inputMethod(); method && isFirstResponder()) method->reset();
  setNeedsDisplay(true);
}

Rect TextView::inputMethodCursorRect() {
  Rect caret = caretRectForCharacterIndex(m_selection.location);
  if (caret.size.height <= 0) return {};
  AffineTransform toPixels = transformToWindowPixels();
  Point a = PointApplyAffineTransform(caret.origin, toPixels);
  Point b = PointApplyAffineTransform({caret.maxX(), caret.maxY()}, toPixels);
  // The transform may flip y, so the corners are put in order again: y values of 40 and 24 give
  // top 24 and height 16. The width is at least 1, so that a thin caret still makes a usable
  // rectangle.
  return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(1.0, std::abs(b.x - a.x)), std::abs(b.y - a.y)}};
}

QString TextView::inputMethodSurroundingText() {
  TextStorage* storage = textStorage();
  if (!storage) return {};
  Range paragraph = storage->paragraphRangeForRange({m_selection.location, 0});
  return storage->string().mid(qsizetype(paragraph.location), qsizetype(std::min<uint64_t>(paragraph.length, 4096)));
}

size_t TextView::inputMethodCursorPosition() {
  TextStorage* storage = textStorage();
  if (!storage) return 0;
  // Counted from the start of the paragraph that inputMethodSurroundingText returns: a caret at
  // 120 in a paragraph that starts at 100 gives 20.
  return m_selection.location - storage->paragraphRangeForRange({m_selection.location, 0}).location;
}

void TextView::drawMarkedTextInRect(const Rect&) {
  if (m_markedText.isEmpty()) return;
  GraphicsContext* gc = GraphicsContext::current();
  Rect caret = caretRectForCharacterIndex(m_selection.location);
  if (caret.size.height <= 0) return;
  // The composition laid out on its own with the typing attributes, then underlined.
  Attributes attributes = typingAttributes();
  // The composition lies on a strip of paper filled below, so the typing background is left out.
  attributes.remove(BackgroundColorAttributeName);
  Ref<TextStorage> storage = TextStorage::withString(m_markedText, attributes);
  auto manager = make<LayoutManager>();
  storage->addLayoutManager(manager);
  // The container is so large that the composition does not wrap, and without padding its first
  // glyph starts right at the caret.
  Ref<TextContainer> container = TextContainer::withSize({1e6, 1e6});
  container->setLineFragmentPadding(0);
  manager->addTextContainer(container);
  Rect used = manager->usedRectForTextContainer(container.get());
  // The composition's baseline is laid on that of the caret's line, even where their heights
  // differ. With the caret's top at 100, a line baseline of 12 and a composition baseline of 10,
  // the baseline is at 112 and the origin at 102.
  LayoutManager::InsertionPoint ownLine = layoutManager()->insertionPointForCharacterIndex(m_selection.location, typingAttributes());
  LayoutManager::InsertionPoint markedLine = manager->insertionPointForCharacterIndex(0);
  double x = caret.origin.x + caret.size.width / 2;
  double baselineY = caret.origin.y + (ownLine.valid ? ownLine.baseline : caret.size.height * 0.8);
  Point origin{x, baselineY - (markedLine.valid ? markedLine.baseline : 0)};
  // Hide what lies under the composition, then draw it and its caret.
  RGBAColor paper = m_backgroundColor && m_drawsBackground ? m_backgroundColor->rgba() : RGBAColor{1, 1, 1, 1};
  gc->setFillColor(paper);
  gc->fillRect({{x, caret.origin.y}, {std::max(used.maxX(), 1.0), caret.size.height}});
  manager->drawGlyphsForGlyphRange(manager->glyphRangeForTextContainer(container.get()), origin, *gc);
  // A solid underline at least a device pixel thick, clear of the baseline.
  double pixel = caret.size.width;
  Ref<Font> font = attributes.get(FontAttributeName).asRef<Font>();
  // The font gives a position below the baseline as a negative number, hence the sign change. A
  // position of -2 with a pixel of 1 gives max(1.5, 2) = 2.
  double below = font ? std::max(1.5 * pixel, -font->underlinePosition()) : 1.5 * pixel;
  double thickness = font ? std::max(pixel, font->underlineThickness()) : pixel;
  RGBAColor ink{0, 0, 0, 1};
  if (Color* color = attributes.get(ForegroundColorAttributeName).as<Color>()) ink = color->rgba();
  gc->setFillColor(ink);
  gc->fillRect({{x, baselineY + below}, {std::max(used.maxX(), pixel), thickness}});
  // The composition's caret stands at the start of the marked selection, centred there, and takes
  // its height from the text's own caret.
  LayoutManager::InsertionPoint inner = manager->insertionPointForCharacterIndex(m_markedSelection.location);
  double width = caret.size.width;
  drawInsertionPointInRect({{origin.x + (inner.valid ? inner.x : 0) - width / 2, caret.origin.y}, {width, caret.size.height}},
                           m_insertionPointColor.get(), true);
}

}  // namespace vg
