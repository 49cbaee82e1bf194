/*
 * Keeps a text view's selection, typing attributes, frame and drawing in step with a text storage
 * that it reaches through its container and that container's layout manager. Text the user enters
 * is cleaned, offered to shouldChangeTextInRange and passed to replaceAsUser, which edits the
 * storage, moves the caret and ends in didChangeText. The programmatic setters edit the storage
 * directly, without asking the delegate or registering undo. Selection changes go through
 * setSelectedRange, which clamps them and tells the listeners. Layout works in container
 * coordinates, so points and rects are shifted by textContainerOrigin on their way in and out.
 */
#include "Platform/UI/Text/TextView.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/UndoManager.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/Text/AttributeNames.h"
#include "Platform/Text/LayoutManager.h"
#include "Platform/Text/ParagraphStyle.h"
#include "Platform/Text/TextContainer.h"
#include "Platform/Text/TextStorage.h"
#include "Platform/UI/Cursors/Cursor.h"
#include "Platform/UI/Panels/FontPanel.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

VG_DEFINE_CLASS(TextView)

const QString TextDidBeginEditingNotification = QStringLiteral("NSTextDidBeginEditingNotification");
const QString TextDidChangeNotification = QStringLiteral("NSTextDidChangeNotification");
const QString TextDidEndEditingNotification = QStringLiteral("NSTextDidEndEditingNotification");
const QString TextViewDidChangeSelectionNotification = QStringLiteral("NSTextViewDidChangeSelectionNotification");

namespace {

// Cuts a range to the text. With length 10, {8, 5} becomes {8, 2} and {12, 3} becomes {10, 0}. The
// max keeps the end from falling before the location, so an end that wrapped round gives an empty
// range instead of a huge length.
Range clampRange(Range range, size_t length) {
  size_t location = std::min<size_t>(range.location, length);
  size_t end = std::min<size_t>(std::max<uint64_t>(range.end(), location), length);
  return {location, end - location};
}

}  // namespace

TextView::TextView() {
  m_backgroundColor = Color::white();
  m_insertionPointColor = Color::black();
  m_selectionColor = Color::calibratedRGB(0.70, 0.84, 1.0);
  // Text put into an empty view has no neighbour to take attributes from, so the typing attributes
  // must hold a font and a paragraph style from the start.
  m_typingAttributes.set(FontAttributeName, Value(Font::userFontOfSize(12)));
  m_typingAttributes.set(ParagraphStyleAttributeName, Value(ParagraphStyle::defaultParagraphStyle()));
}

TextView::~TextView() {
  // replaceAsUser registers observers that capture this view, so they must go before the view
  // does.
  NotificationCenter::defaultCenter().removeObserver(this);
}

Ref<TextView> TextView::create(const Rect& frame) {
  auto view = make<TextView>();
  view->initWithFrame(frame);
  return view;
}

Ref<TextView> TextView::create(const Rect& frame, TextContainer* container) {
  auto view = make<TextView>();
  view->initWithFrameTextContainer(frame, container);
  return view;
}

void TextView::initWithFrame(const Rect& frame) {
  View::initWithFrame(frame);
  setUpOwnTextSystem();
}

void TextView::initWithFrameTextContainer(const Rect& frame, TextContainer* container) {
  View::initWithFrame(frame);
  if (container) setTextContainer(container);
  else setUpOwnTextSystem();
}

// Builds the chain from storage to layout manager to container. The view holds references to all
// three, yet the accessors start from m_container alone. A view 200 wide with an inset of 5 gets a
// container 190 wide; the width never drops below 1, and the great height lets the text run on
// downwards.
void TextView::setUpOwnTextSystem() {
  m_ownStorage = TextStorage::withString();
  m_ownManager = make<LayoutManager>();
  m_ownManager->setIncrementalLayout(true);
  m_ownStorage->addLayoutManager(m_ownManager);
  Ref<TextContainer> container = TextContainer::withSize({std::max(1.0, bounds().size.width - 2 * m_inset.width), 1e7});
  container->setWidthTracksTextView(true);
  m_ownManager->addTextContainer(container);
  m_container = container;
}

void TextView::setTextContainer(TextContainer* container) {
  if (!container) {
    // Marked text and the typing burst are ended while the storage can still be reached; after the
    // next lines textStorage() returns null.
    if (hasMarkedText()) unmarkText();
    breakUndoCoalescing();
    m_container = nullptr;
    m_ownManager = nullptr;
    m_ownStorage = nullptr;
    m_selection = {0, 0};
    setNeedsDisplay(true);
    return;
  }
  m_container = Ref<TextContainer>(container);
  // The view's own manager and storage are kept only while the container belongs to them. For a
  // container from another text system they are released, and that system's owner must keep it
  // alive.
  if (container->layoutManager() != m_ownManager.get()) {
    m_ownManager = nullptr;
    m_ownStorage = nullptr;
  }
  m_selection = clampRange(m_selection, string().size());
  setNeedsDisplay(true);
}

// Looked up on each call instead of being stored, so a container that moves to another manager is
// followed at once.
LayoutManager* TextView::layoutManager() const { return m_container ? m_container->layoutManager() : nullptr; }

TextStorage* TextView::textStorage() const {
  LayoutManager* manager = layoutManager();
  return manager ? manager->textStorage() : nullptr;
}

Point TextView::textContainerOrigin() const {
  return {bounds().origin.x + m_inset.width, bounds().origin.y + m_inset.height};
}

void TextView::setTextContainerInset(Size inset) {
  m_inset = inset;
  trackViewWidth();
  setNeedsDisplay(true);
}

// Fits the container to the view when the container asks for it: bounds 300 wide with an inset of
// 8 give 284. A width that has not really changed is not passed on, so moving the view alone does
// not resize the container.
void TextView::trackViewWidth() {
  if (!m_container || !m_container->widthTracksTextView()) return;
  double width = std::max(1.0, bounds().size.width - 2 * m_inset.width);
  if (std::abs(width - m_container->containerSize().width) > 1e-9)
    m_container->setContainerSize({width, m_container->containerSize().height});
}

void TextView::setFrame(const Rect& frame) {
  View::setFrame(frame);
  trackViewWidth();
}

void TextView::setBounds(const Rect& bounds) {
  View::setBounds(bounds);
  trackViewWidth();
}

QString TextView::string() const {
  TextStorage* storage = textStorage();
  return storage ? storage->string() : QString();
}

// Cleans the string by the same rules as pasted text and gives all of it the current typing
// attributes.
void TextView::setString(const QString& string) {
  setAttributedString(*AttributedString::withString(sanitizedText(string), typingAttributes()));
}

void TextView::setAttributedString(const AttributedString& string) {
  TextStorage* storage = textStorage();
  if (!storage) return;
  // The open burst records ranges of the old text, which mean nothing once the whole text is
  // replaced.
  breakUndoCoalescing();
  storage->beginEditing();
  storage->setAttributedString(string);
  storage->endEditing();
  m_selection = clampRange(m_selection, storage->length());
  updateFrameForText();
  setNeedsDisplay(true);
}

void TextView::replaceCharactersInRange(Range range, const QString& string) {
  replaceCharactersInRange(range, *AttributedString::withString(string, typingAttributes()));
}

void TextView::replaceCharactersInRange(Range range, const AttributedString& string) {
  TextStorage* storage = textStorage();
  if (!storage) return;
  range = clampRange(range, storage->length());
  storage->beginEditing();
  storage->replaceCharactersInRange(range, string);
  storage->endEditing();
  // The selection is not shifted with the edit, only cut to the new length. With the caret at 10
  // in 12 characters, removing {0, 8} leaves 4 characters and puts the caret at 4.
  m_selection = clampRange(m_selection, storage->length());
  updateFrameForText();
  setNeedsDisplay(true);
}

Ref<Font> TextView::font() const {
  TextStorage* storage = textStorage();
  // The character at the start of the selection decides. A caret at the end of the text has none,
  // and a character may lack a font; both fall through to the typing attributes.
  if (storage && m_selection.location < storage->length())
    if (Ref<Font> f = storage->attributeAtIndex(FontAttributeName, m_selection.location).asRef<Font>()) return f;
  return typingAttributes().get(FontAttributeName).asRef<Font>();
}

// Applies to the whole text and to what is typed next, not just to the selection.
void TextView::setFont(Font* font) {
  if (!font) return;
  Attributes typing = typingAttributes();
  typing.set(FontAttributeName, Value(font));
  setTypingAttributes(typing);
  if (TextStorage* storage = textStorage(); storage && storage->length() > 0) {
    storage->beginEditing();
    storage->addAttribute(FontAttributeName, Value(font), {0, storage->length()});
    storage->endEditing();
    updateFrameForText();
  }
  setNeedsDisplay(true);
}

TextAlignment TextView::alignment() const {
  TextStorage* storage = textStorage();
  // The first character's paragraph speaks for the whole text; an empty text answers from the
  // typing attributes.
  Ref<ParagraphStyle> style = storage && storage->length() > 0
                                  ? storage->attributeAtIndex(ParagraphStyleAttributeName, 0).asRef<ParagraphStyle>()
                                  : typingAttributes().get(ParagraphStyleAttributeName).asRef<ParagraphStyle>();
  return style ? style->alignment() : TextAlignment::Natural;
}

void TextView::setAlignment(TextAlignment alignment) {
  auto aligned = [&](const Ref<ParagraphStyle>& base) {
    // Paragraph styles may be shared between runs, so a copy is altered. Its other settings, such
    // as those of a differently indented paragraph, carry over.
    Ref<MutableParagraphStyle> style = (base ? base : ParagraphStyle::defaultParagraphStyle())->mutableParagraphStyleCopy();
    style->setAlignment(alignment);
    return style;
  };
  Attributes typing = typingAttributes();
  typing.set(ParagraphStyleAttributeName, Value(aligned(typing.get(ParagraphStyleAttributeName).asRef<ParagraphStyle>())));
  setTypingAttributes(typing);
  if (TextStorage* storage = textStorage(); storage && storage->length() > 0) {
    storage->beginEditing();
    // New styles are gathered first and applied afterwards, because adding attributes during the
    // enumeration would change the runs being walked.
    std::vector<std::pair<Range, Ref<ParagraphStyle>>> changes;
    storage->enumerateAttribute(ParagraphStyleAttributeName, {0, storage->length()}, [&](const Value& v, Range run, bool&) {
      changes.push_back({run, aligned(v.asRef<ParagraphStyle>())});
    });
    for (const auto& [run, style] : changes) storage->addAttribute(ParagraphStyleAttributeName, Value(style), run);
    storage->endEditing();
    updateFrameForText();
  }
  setNeedsDisplay(true);
}

void TextView::setEditable(bool editable) {
  m_editable = editable;
  setNeedsDisplay(true);
}

void TextView::setDrawsBackground(bool flag) {
  m_drawsBackground = flag;
  setNeedsDisplay(true);
}

void TextView::setBackgroundColor(Color* color) {
  m_backgroundColor = Ref<Color>(color);
  setNeedsDisplay(true);
}

void TextView::setInsertionPointColor(Color* color) {
  m_insertionPointColor = Ref<Color>(color);
  setNeedsDisplay(true);
}

void TextView::setSelectedTextBackgroundColor(Color* color) {
  m_selectionColor = Ref<Color>(color);
  setNeedsDisplay(true);
}

void TextView::setVerticallyResizable(bool flag) {
  m_verticallyResizable = flag;
  updateFrameForText();
}

void TextView::sizeToFit() {
  LayoutManager* manager = layoutManager();
  if (!manager || !m_container) return;
  Rect used = manager->usedRectForTextContainer(m_container.get());
  // The extra line fragment is the line the caret can stand on without any glyphs, as after a
  // final newline. If the text ends at 42, that line at 56 and the inset is 5, the height becomes
  // 66, or the minimum height if that is greater.
  LayoutManager::InsertionPoint extra = manager->extraLineFragment(typingAttributes());
  double bottom = used.maxY();
  if (extra.valid) bottom = std::max(bottom, extra.lineRect.maxY());
  double height = std::max(m_minSize.height, bottom + 2 * m_inset.height);
  // Differences up to half a unit are ignored, so rounding in the layout does not keep resizing
  // the view. The width is left alone.
  if (std::abs(height - frame().size.height) > 0.5) setFrameSize({frame().size.width, height});
}

void TextView::updateFrameForText() {
  if (m_verticallyResizable) sizeToFit();
}

// ---- Selection ----------------------------------------------------------------------

void TextView::setSelectedRange(Range range, SelectionAffinity affinity, bool stillSelecting) {
  Range old = m_selection;
  range = clampRange(range, string().size());
  // Clamped a second time because the delegate may answer with a range that reaches outside the
  // text.
  if (m_delegate && !stillSelecting) range = clampRange(m_delegate->textViewWillChangeSelection(*this, old, range), string().size());
  m_affinity = affinity;
  if (stillSelecting) {
    // A drag in progress: shown, told when it ends.
    if (m_typing) breakUndoCoalescing();
    // Only the range moves during a drag. Anchor, typing attributes and notices wait for the final
    // call, before which trackMouse puts the old selection back so that the change is measured
    // from where the drag began.
    m_selection = range;
    setNeedsDisplay(true);
    return;
  }
  // An unchanged range sends no notice and leaves the typing attributes alone, so a font chosen at
  // the caret is not overwritten.
  if (range == old) {
    setNeedsDisplay(true);
    return;
  }
  m_selection = range;
  if (range.length == 0) m_anchor = range.location;
  if (TextStorage* storage = textStorage(); storage && storage->length() > 0) {
    // Typing takes the attributes of the character before the caret (or the first selected).
    size_t at = range.length > 0 ? range.location : (range.location > 0 ? range.location - 1 : 0);
    // In "abc" a caret at 3 reads character 2, a caret at 0 reads character 0, and a selection {1,
    // 2} reads character 1.
    at = std::min<size_t>(at, storage->length() - 1);
    setTypingAttributes(storage->attributesAtIndex(at));
  }
  // Comes last, since the listeners and the font panel read the selection and typing attributes
  // set above.
  selectionChanged(old);
}

void TextView::selectionChanged(Range old) {
  // m_inTypingEdit is set while an edit places its own caret, so typing does not end its burst
  // here but a click or caret move does.
  if (m_typing && !m_inTypingEdit) breakUndoCoalescing();
  m_goalX = m_keepGoalX ? m_goalX : -1;
  setNeedsDisplay(true);
  if (m_delegate) m_delegate->textViewDidChangeSelection(*this, old);
  NotificationCenter::defaultCenter().postNotificationName(TextViewDidChangeSelectionNotification, this);
  if (isFirstResponder()) updateFontPanel();
}

void TextView::updateFontPanel() {
  // Existence is tested first, so shared() is not called merely to update a panel nobody has
  // opened.
  if (!FontPanel::sharedFontPanelExists() || !FontPanel::shared().isVisible()) return;
  Ref<Font> font = typingAttributes().get(FontAttributeName).asRef<Font>();
  bool multiple = false;
  TextStorage* storage = textStorage();
  if (storage && m_selection.length > 0) {
    font = nullptr;
    // The first font found is shown, and the walk stops at the first run that differs in name or
    // size. If no run has a font, the panel keeps what it shows.
    storage->enumerateAttribute(FontAttributeName, m_selection, [&](const Value& value, Range, bool& stop) {
      Ref<Font> run = value.asRef<Font>();
      if (!font) font = run;
      else if (run && (run->fontName() != font->fontName() || run->pointSize() != font->pointSize())) multiple = stop = true;
    });
  }
  if (font) FontPanel::shared().setPanelFont(font.get(), multiple);
}

// Widens a proposed range to whole units at both ends. For words in "one two three", {5, 4} starts
// in "two" and ends in "three", which gives {4, 9}.
Range TextView::selectionRangeForProposedRange(Range proposed, SelectionGranularity granularity) {
  const size_t length = string().size();
  proposed = clampRange(proposed, length);
  switch (granularity) {
    case SelectionGranularity::Character:
      return proposed;
    case SelectionGranularity::Word: {
      Range first = wordRangeAtIndex(proposed.location);
      // Looks at the last character inside the range, not the one after it. Otherwise {4, 3},
      // exactly "two", would also take in the space at 7.
      size_t last = proposed.length > 0 ? proposed.end() - 1 : proposed.location;
      Range second = wordRangeAtIndex(last);
      size_t start = std::min(first.location, second.location), end = std::max(first.end(), second.end());
      return {start, end - start};
    }
    case SelectionGranularity::Paragraph: {
      TextStorage* storage = textStorage();
      if (!storage) return proposed;
      Range first = rangeForTripleClickAtIndex(proposed.location);
      Range second = rangeForTripleClickAtIndex(proposed.length > 0 ? proposed.end() - 1 : proposed.location);
      size_t start = std::min(first.location, second.location), end = std::max(first.end(), second.end());
      return {start, end - start};
    }
  }
  return proposed;
}

Range TextView::rangeForTripleClickAtIndex(size_t index) {
  TextStorage* storage = textStorage();
  if (!storage) return {0, 0};
  // An index equal to the length is allowed, so a triple click behind the last character still
  // finds a paragraph.
  return storage->paragraphRangeForRange({std::min<size_t>(index, storage->length()), 0});
}

Range TextView::wordRangeAtIndex(size_t index) const {
  const QString text = string();
  const size_t length = size_t(text.size());
  if (length == 0) return {0, 0};
  // A click past the end counts as one on the last character.
  if (index >= length) index = length - 1;
  // White space and punctuation select as runs of their own kind; words by the word boundaries.
  QChar c = text[qsizetype(index)];
  // A newline beside the run ends it: in "a  \nb", index 1 gives {1, 2}, both spaces without the
  // line end.
  if (c.isSpace()) {
    size_t start = index, end = index + 1;
    while (start > 0 && text[qsizetype(start - 1)].isSpace() && text[qsizetype(start - 1)] != u'\n') --start;
    while (end < length && text[qsizetype(end)].isSpace() && text[qsizetype(end)] != u'\n') ++end;
    return {start, end - start};
  }
  QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
  // Searching back from index + 1 finds the start even when the index is itself a boundary. In
  // "one two", index 4 searches from 5 and stops at 4; searching forward from 4 then gives 7.
  finder.setPosition(qsizetype(index + 1));
  qsizetype start = finder.toPreviousBoundary();
  if (start < 0) start = 0;
  finder.setPosition(qsizetype(index));
  qsizetype end = finder.toNextBoundary();
  // At least one character is selected, even when the finder reports no further boundary.
  if (end < 0 || size_t(end) <= index) end = qsizetype(index + 1);
  // Apostrophes inside words ("don't") keep the word together.
  auto joins = [&](qsizetype at) { return at > 0 && at + 1 < qsizetype(length) && (text[at] == u'\'' || text[at] == QChar(0x2019)) && text[at - 1].isLetterOrNumber() && text[at + 1].isLetterOrNumber(); };
  // If the boundaries split "don't" into three pieces, a click on the final letter starts at 4.
  // The apostrophe at 3 joins, so the search resumes there and reaches 0. The loop below does the
  // same towards the end.
  while (start > 1 && joins(start - 1)) {
    finder.setPosition(start - 1);
    qsizetype s = finder.toPreviousBoundary();
    if (s < 0) break;
    start = s;
  }
  while (end < qsizetype(length) && joins(end)) {
    finder.setPosition(end + 1);
    qsizetype e = finder.toNextBoundary();
    if (e < 0) break;
    end = e;
  }
  return {size_t(start), size_t(end - start)};
}

void TextView::setTypingAttributes(const Attributes& attributes) {
  m_typingAttributes = attributes;
  if (m_delegate) m_delegate->textViewTypingAttributesDidChange(*this, m_typingAttributes);
}

// ---- Editing ------------------------------------------------------------------------

bool TextView::shouldChangeTextInRange(Range range, const QString* replacement) {
  // A view that is not editable refuses before the delegate is asked.
  if (!m_editable) return false;
  if (m_delegate && !m_delegate->textViewShouldChangeTextInRange(*this, range, replacement)) return false;
  return true;
}

void TextView::didChangeText() {
  if (!m_editing) {
    // Set before the calls, so an edit made from within them does not announce the beginning
    // twice.
    m_editing = true;
    if (m_delegate) m_delegate->textDidBeginEditing(*this);
    NotificationCenter::defaultCenter().postNotificationName(TextDidBeginEditingNotification, this);
  }
  if (m_delegate) m_delegate->textDidChange(*this);
  NotificationCenter::defaultCenter().postNotificationName(TextDidChangeNotification, this);
}

void TextView::insertText(const QString& text) {
  // A location of NotFound stands for the current selection.
  insertText(*AttributedString::withString(text, typingAttributes()), {Range::NotFound, 0});
}

void TextView::insertText(const AttributedString& text, Range replacement) {
  if (!textStorage()) return;
  if (hasMarkedText()) {
    // The marked text is dropped here, which leaves just the incoming text to be inserted.
    m_markedText.clear();
    m_markedSelection = {0, 0};
  }
  Ref<MutableAttributedString> clean = text.mutableAttributedStringCopy();
  sanitizeAttributedText(*clean);
  Range range = clampRange(replacement.location == Range::NotFound ? m_selection : replacement, string().size());
  QString replacementString = clean->string();
  if (!shouldChangeTextInRange(range, &replacementString)) return;
  // Passed as typing, so it can join the open burst and be undone with it.
  replaceAsUser(range, *clean, true);
}

void TextView::deleteRangeAsUser(Range range, bool backward) {
  range = clampRange(range, string().size());
  // Nothing to delete means no question to the delegate and no undo step.
  if (range.length == 0) return;
  QString empty;
  if (!shouldChangeTextInRange(range, &empty)) return;
  replaceAsUser(range, *AttributedString::withString(), true, backward ? QString() : QString());
}

// ---- Geometry -----------------------------------------------------------------------

namespace {

size_t containerIndexIn(LayoutManager& manager, const TextContainer* container) {
  const auto& containers = manager.textContainers();
  for (size_t i = 0; i < containers.size(); ++i)
    if (containers[i].get() == container) return i;
  // The count is no valid index, so it marks a container the manager does not have.
  return containers.size();
}

}  // namespace

Rect TextView::caretRectForCharacterIndex(size_t index) {
  LayoutManager* manager = layoutManager();
  Point origin = textContainerOrigin();
  // One device pixel wide, centred on the caret position.
  double scale = std::abs(transformToWindowPixels().a);
  // At a scale of 2 the width is 0.5, so a caret at x = 100 covers 99.75 to 100.25.
  double width = scale > 0 ? 1.0 / scale : 1.0;
  if (!manager) return {};
  LayoutManager::InsertionPoint point = manager->insertionPointForCharacterIndex(index, typingAttributes());
  // One manager may fill several containers; a caret that falls in another container gets an empty
  // rect from this view.
  if (!point.valid || point.container != containerIndexIn(*manager, m_container.get())) {
    if (string().isEmpty() || point.valid) return {};
    Ref<Font> font = typingAttributes().get(FontAttributeName).asRef<Font>();
    double height = font ? font->defaultLineHeight() : 14;
    return {{origin.x + (m_container ? m_container->lineFragmentPadding() : 0) - width / 2, origin.y}, {width, height}};
  }
  return {{origin.x + point.x - width / 2, origin.y + point.lineRect.minY()}, {width, point.lineRect.size.height}};
}

size_t TextView::characterIndexForPoint(Point pointInBounds) {
  LayoutManager* manager = layoutManager();
  if (!manager || !m_container) return 0;
  Point origin = textContainerOrigin();
  return manager->characterIndexForPointInTextContainer({pointInBounds.x - origin.x, pointInBounds.y - origin.y},
                                                        m_container.get(), typingAttributes());
}

std::vector<Rect> TextView::selectionRectsForCharacterRange(Range range) {
  std::vector<Rect> rects;
  LayoutManager* manager = layoutManager();
  if (!manager || !m_container) return rects;
  Point origin = textContainerOrigin();
  for (Rect r : manager->selectionRectsForCharacterRange(range, m_container.get(), typingAttributes())) {
    r.origin.x += origin.x;
    r.origin.y += origin.y;
    rects.push_back(r);
  }
  return rects;
}

void TextView::scrollRangeToVisible(Range range) {
  // An empty range may have no selection rects, so the caret's rect is the starting point. The
  // negative inset adds a margin of 2 on each side.
  Rect target = caretRectForCharacterIndex(range.location);
  for (const Rect& r : selectionRectsForCharacterRange(range)) target = RectIsEmpty(target) ? r : RectUnion(target, r);
  if (!RectIsEmpty(target) || target.size.height > 0) scrollRectToVisible(RectInset(target, -2, -2));
}

// ---- Drawing ------------------------------------------------------------------------

bool TextView::isOpaque() const {
  // A translucent background lets what lies behind show through, so only full alpha counts as
  // opaque.
  return m_drawsBackground && m_backgroundColor && m_backgroundColor->rgba().alpha >= 1;
}

void TextView::drawRect(const Rect& dirtyRect) {
  if (!GraphicsContext::current()) return;
  // The storage can also be shortened by code that bypasses this view, so the selection is cut to
  // fit before anything is drawn from it.
  m_selection = clampRange(m_selection, string().size());
  // The order is the stacking: the selection lies over the background but under the text, and the
  // caret comes last.
  drawViewBackgroundInRect(dirtyRect);
  drawSelectionInRect(dirtyRect);
  drawTextInRect(dirtyRect);
  drawMarkedTextInRect(dirtyRect);
  if (m_selection.length == 0 && isFirstResponder() && m_editable && !hasMarkedText() && window() && window()->isKeyWindow())
    drawInsertionPointInRect(caretRectForCharacterIndex(m_selection.location), m_insertionPointColor.get(), true);
}

void TextView::drawViewBackgroundInRect(const Rect& rect) {
  if (!m_drawsBackground || !m_backgroundColor) return;
  GraphicsContext* gc = GraphicsContext::current();
  gc->setFillColor(m_backgroundColor->rgba());
  gc->fillRect(rect);
}

void TextView::drawSelectionInRect(const Rect&) {
  GraphicsContext* gc = GraphicsContext::current();
  if (m_selection.length > 0 && !hasMarkedText()) {
    RGBAColor color = m_selectionColor ? m_selectionColor->rgba() : RGBAColor{0.7, 0.84, 1, 1};
    if (!isFirstResponder()) color = {0.85, 0.85, 0.85, 1};
    gc->setFillColor(color);
    for (const Rect& r : selectionRectsForCharacterRange(m_selection)) gc->fillRect(r);
  }
  // Filled after the selection, so it covers the selection colour where both overlap.
  if (m_findIndicator.length > 0) {
    gc->setFillColor({1.0, 0.9, 0.2, 1});
    for (const Rect& r : selectionRectsForCharacterRange(m_findIndicator)) gc->fillRect(r);
  }
}

void TextView::drawTextInRect(const Rect& rect) {
  LayoutManager* manager = layoutManager();
  if (!manager || !m_container) return;
  GraphicsContext* gc = GraphicsContext::current();
  Point origin = textContainerOrigin();
  // Only the lines that meet the rect (a long text draws what shows).
  Rect inContainer{{rect.minX() - origin.x, rect.minY() - origin.y}, rect.size};
  // Widened by 4 above and below, so glyphs that reach beyond their own line are redrawn when only
  // a neighbouring strip is dirty.
  Range glyphs = manager->glyphRangeForBoundingRect(RectInset(inContainer, 0, -4), m_container.get());
  if (glyphs.length == 0) return;
  manager->drawBackgroundForGlyphRange(glyphs, origin, *gc);
  manager->drawGlyphsForGlyphRange(glyphs, origin, *gc);
}

void TextView::drawInsertionPointInRect(const Rect& rect, Color* color, bool on) {
  if (!on || RectIsEmpty(rect)) return;
  GraphicsContext* gc = GraphicsContext::current();
  gc->setFillColor(color ? color->rgba() : RGBAColor{0, 0, 0, 1});
  gc->fillRect(rect);
}

void TextView::showFindIndicatorForRange(Range range) {
  // The mark stays until the next call; an empty range removes it.
  m_findIndicator = clampRange(range, string().size());
  setNeedsDisplay(true);
}

// ---- Responder ----------------------------------------------------------------------

bool TextView::isFirstResponder() const {
  Window* w = window();
  return w && w->firstResponder() == this;
}

bool TextView::becomeFirstResponder() {
  // Each new focus starts without an edit, so the first change announces the beginning again.
  m_editing = false;
  setNeedsDisplay(true);
  updateFontPanel();
  return true;
}

bool TextView::resignFirstResponder() {
  // The delegate is asked only if something was edited, and before anything is altered, so a
  // refusal leaves the view as it was.
  if (m_editing && m_delegate && !m_delegate->textShouldEndEditing(*this)) return false;
  if (hasMarkedText()) unmarkText();
  breakUndoCoalescing();
  finishEditingIfNeeded(TextMovementOther);
  setNeedsDisplay(true);
  return true;
}

void TextView::finishEditingIfNeeded(int movement) {
  m_textMovement = movement;
  // Return, Tab and Backtab of a field editor end editing even without a change.
  if (!m_editing && movement == TextMovementOther) return;
  // Cleared before the calls, so giving up focus from within them does not report the end a second
  // time.
  m_editing = false;
  if (m_delegate) m_delegate->textDidEndEditing(*this);
  NotificationCenter::defaultCenter().postNotificationName(TextDidEndEditingNotification, this);
}

void TextView::resetCursorRects() {
  if (isSelectable()) addCursorRect(visibleRect(), Cursor::IBeamCursor().get());
}

bool TextView::validateUserInterfaceItem(const QString& action, Object* item) {
  const bool hasSelection = m_selection.length > 0;
  if (action == QLatin1String("copy:")) return hasSelection;
  if (action == QLatin1String("cut:") || action == QLatin1String("delete:")) return hasSelection && m_editable;
  if (action == QLatin1String("paste:") || action == QLatin1String("pasteAsPlainText:") ||
      action == QLatin1String("pasteAsRichText:"))
    return m_editable;
  return View::validateUserInterfaceItem(action, item);
}

// The manager for the view's own edits: null when undo is not allowed, in which case edits go
// ahead unrecorded. The delegate's manager takes precedence over the inherited one.
UndoManager* TextView::editUndoManager() const {
  if (!m_allowsUndo) return nullptr;
  if (m_delegate)
    if (UndoManager* manager = const_cast<TextViewDelegate*>(m_delegate)->undoManagerForTextView(*const_cast<TextView*>(this)))
      return manager;
  return View::undoManager();
}

// Unlike editUndoManager, this ignores m_allowsUndo, so callers still get a manager when the view
// records nothing itself.
UndoManager* TextView::undoManager() const {
  if (m_delegate)
    if (UndoManager* manager = m_delegate->undoManagerForTextView(*const_cast<TextView*>(this))) return manager;
  return View::undoManager();
}

void TextView::toggleContinuousSpellChecking(Object*) { m_continuousSpellChecking = !m_continuousSpellChecking; }

}  // namespace vg
