/*
 * Keeps a script's text and its stanza list in step, and adds stanza selection, page steps,
 * dragging, find and tab stops to a text view. A character edit is normalised, marks a dirty
 * location and starts a delay; when that runs out, updateStanzas has the delegate parse from there
 * and keeps the returned list. Clicks, copies, page steps and ruler drags look stanzas up in that
 * list. A selection may hold several ranges: the base class knows the first, while this class
 * records and paints the rest.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ScriptEditor/ZCKScriptView.h"

#include <algorithm>

#include "Dozoruzidov/ZVAppKit/Rulers/ZVRulerView.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentWindow/Controllers/ZCKNSBaseScriptViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ScriptEditor/ZCKScriptStanzaLookup.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ScriptEditor/ZCKScriptVerticalRulerView.h"
#include "Dozoruzidov/ZVDarevEro/Model/Script/Script.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/ScriptEditing/ZCKScriptFragment.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVAttributedStringAdditions.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVBundledFonts.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Text/AttributeNames.h"
#include "Platform/Text/FontManager.h"
#include "Platform/Text/LayoutManager.h"
#include "Platform/Text/ParagraphStyle.h"
#include "Platform/Text/TextContainer.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentWindow/Selection/ZCKBaseDocumentViewController.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Sound/Sound.h"
#include "Platform/UI/Images/RasterImage.h"
#include "Platform/UI/Pasteboard/DragAndDrop.h"
#include "Platform/UI/Pasteboard/Pasteboard.h"

namespace vg {

VG_DEFINE_CLASS(ZCKScriptView)

const QString ZCKScriptViewDidGainFocusNotification = QStringLiteral("ZCKScriptViewDidGainFocusNotification");

namespace {
void strokeLine(GraphicsContext& g, Point from, Point to) {
  g.beginPath();
  g.moveToPoint(from);
  g.addLineToPoint(to);
  g.strokePath();
}

// stanzas() returns a reference, so the empty case needs a list that outlives the call.
const std::vector<ZCKScriptStanzaRef>& noStanzas() {
  static const std::vector<ZCKScriptStanzaRef> none;
  return none;
}
}  // namespace

ZCKScriptView::ZCKScriptView() = default;

ZCKScriptView::~ZCKScriptView() {
  cancelStanzaUpdate();
  // The delegate is cleared only where it is still this view, so another view that has since taken
  // over the storage or the find panel keeps its place.
  if (TextStorage* storage = textStorage(); storage && storage->delegate() == this) storage->setDelegate(nullptr);
  if (ZVFindPanel::sharedFindPanelExists() && ZVFindPanel::sharedFindPanel()->delegate() == this)
    ZVFindPanel::sharedFindPanel()->setDelegate(nullptr);
}

Ref<ZCKScriptView> ZCKScriptView::create(const Rect& frame) {
  Ref<ZCKScriptView> view = make<ZCKScriptView>();
  view->initWithFrame(frame);
  return view;
}

void ZCKScriptView::initWithFrame(const Rect& frame) {
  TextView::initWithFrame(frame);
  if (TextStorage* storage = textStorage()) storage->setDelegate(this);
  m_fontSize = 12;
}

// Font and attributes.

Ref<Font> ZCKScriptView::currentFont() const {
  // The cached font is good as long as its size matches m_fontSize; a new size makes the next call
  // build it again. If the bundled font cannot be made, the default typing font at this size is
  // tried, then the user font.
  if (m_font && m_font->pointSize() == m_fontSize) return m_font;
  ZVRegisterBundledFonts();
  m_font = Font::fontWithNameSize(QStringLiteral("CourierPrime"), m_fontSize);
  if (!m_font)
    if (Ref<Font> typing = Script::defaultScriptTypingAttributes().get(FontAttributeName).asRef<Font>())
      m_font = FontManager::shared().convertFontToSize(typing, m_fontSize);
  if (!m_font) m_font = Font::userFontOfSize(m_fontSize);
  return m_font;
}

void ZCKScriptView::setFontSize(double size) {
  // The size changes before the storage does. Editing the storage can lead back through
  // textStorageDidProcessEditing to fixAttributes, which takes its size from here and would
  // otherwise put the old one back.
  m_fontSize = size;
  TextStorage* storage = textStorage();
  if (storage && storage->length()) setValueForFontAspect(*storage, Value(size), ZVFontAspectSize, {0, storage->length()});
  setNeedsDisplay(true);
}

// Starts from an empty set, so what is not copied over, such as a pasted text colour, is dropped.
// Font, underline and paragraph style are what survive, the style with this view's tab stops.
Attributes ZCKScriptView::fixAttributes(const Attributes& attributes) const {
  Ref<Font> font = currentFont();
  Attributes fixed;
  fixed.set(FontAttributeName, Value(font));
  if (const Value underline = attributes.get(UnderlineStyleAttributeName); underline && underline.toInt64() != 0)
    fixed.set(UnderlineStyleAttributeName, underline);
  // Bold and italic are kept by converting the run's own font to the current family and size: a
  // bold 18 point run from another family becomes bold in the script font at 12 when m_fontSize is
  // 12.
  if (Ref<Font> runFont = attributes.get(FontAttributeName).asRef<Font>(); runFont && (runFont->isBold() || runFont->isItalic())) {
    const FontManager& fonts = FontManager::shared();
    fixed.set(FontAttributeName,
              Value(fonts.convertFontToSize(fonts.convertFontToFamily(runFont, font->familyName()), font->pointSize())));
  }
  if (Ref<ParagraphStyle> style = attributes.get(ParagraphStyleAttributeName).asRef<ParagraphStyle>()) {
    // The style object may be shared with other runs, so the tab stops are set on a copy.
    Ref<Object> copy = style->mutableCopy();
    auto* mutableStyle = static_cast<MutableParagraphStyle*>(copy.get());
    mutableStyle->setTabStops(m_tabStops);
    fixed.set(ParagraphStyleAttributeName, Value(copy));
  }
  return fixed;
}

// Edits and the delayed re-parse.

void ZCKScriptView::textStorageDidProcessEditing(TextStorage& storage, unsigned editedMask, Range editedRange,
                                                 int64_t) {
  // While tab stops are being applied, the whole text gets a new paragraph style. Normalising or
  // re-parsing in response would be wasted work and could overwrite m_tabStops midway.
  if (m_editingTabStops || editedRange.location == Range::NotFound) return;
  const uint64_t length = storage.length();
  // A character edit brings its own attributes (a paste in another font): both are normalised.
  if (editedMask & (TextStorageEditedAttributes | TextStorageEditedCharacters)) {
    // An edit that covers the whole text, such as loading a script, brings its own tab stops. They
    // are adopted before the loop, as fixAttributes would otherwise replace them with the previous
    // ones.
    if (editedRange.location == 0 && editedRange.length == length && length > 0)
      if (Ref<ParagraphStyle> style = storage.attributeAtIndex(ParagraphStyleAttributeName, 0).asRef<ParagraphStyle>())
        m_tabStops = style->tabStops();
    // Whole runs, not their clipped parts, take the normalised attributes.
    std::vector<std::pair<Range, Attributes>> changes;
    uint64_t at = editedRange.location;
    const uint64_t end = std::min<uint64_t>(editedRange.end(), length);
    while (at < end) {
      Range run;
      const Attributes& attributes = storage.attributesAtIndex(at, &run);
      Attributes fixed = fixAttributes(attributes);
      // Changes are collected first and applied after the walk, because setting attributes while
      // reading could alter the runs being stepped through. Runs that are already normal are left
      // alone.
      if (!fixed.isEqual(attributes)) changes.emplace_back(run, std::move(fixed));
      // The second operand guarantees progress even if a run comes back empty.
      at = std::max(run.end(), at + 1);
    }
    for (auto& [run, fixed] : changes) storage.setAttributes(fixed, run);
  }
  if (editedMask & TextStorageEditedCharacters) {
    const Range dirty = scriptlookup::dirtyParagraphRange(storage, editedRange);
    if (m_scriptDelegate) m_scriptDelegate->scriptViewDirtyStanzaForRange(*this, dirty);
    // The earliest location of several edits wins. Edits whose dirty ranges start at 120 and then
    // 40 within one delay lead to a single parse from 40 to the end.
    m_dirtyLocation = std::min(m_dirtyLocation, dirty.location);
    scheduleStanzaUpdate();
  }
}

void ZCKScriptView::scheduleStanzaUpdate() {
  // Dropping the earlier timer makes the delay count from the latest edit, so steady typing does
  // not parse at every key.
  cancelStanzaUpdate();
  // The timer holds a weak reference, so it neither keeps a closed view alive nor calls into one
  // that is gone.
  WeakRef<ZCKScriptView> weakSelf(this);
  m_pendingUpdate = RunLoop::performAfterDelay(ReparseDelay, [weakSelf] {
    if (Ref<ZCKScriptView> self = weakSelf.lock()) {
      // The timer has already fired, so its identifier is cleared before updateStanzas tries to
      // cancel a pending one.
      self->m_pendingUpdate = 0;
      self->updateStanzas();
    }
  });
}

void ZCKScriptView::cancelStanzaUpdate() {
  if (m_pendingUpdate) RunLoop::cancelPerform(m_pendingUpdate);
  m_pendingUpdate = 0;
}

void ZCKScriptView::updateStanzas() {
  cancelStanzaUpdate();
  TextStorage* storage = textStorage();
  const uint64_t length = storage ? storage->length() : 0;
  // Deletions may have left the text shorter than the recorded location, so it is clamped. With
  // nothing dirty this gives an empty range at the end.
  const uint64_t location = std::min(m_dirtyLocation, length);
  if (m_scriptDelegate) m_stanzas = m_scriptDelegate->scriptViewDidChangeTextForRange(*this, {location, length - location});
  // The text's length stands for nothing dirty; the next edit lowers it again through the minimum.
  m_dirtyLocation = length;
  updateRuler();
  setNeedsDisplay(true);
}

ScrollView* ZCKScriptView::enclosingScrollView() const {
  // Takes the nearest scroll view among the ancestors, whose rulers are the ones that belong to
  // this text.
  for (View* v = superview(); v; v = v->superview())
    if (auto* scroll = dynamic_cast<ScrollView*>(v)) return scroll;
  return nullptr;
}

void ZCKScriptView::updateRuler() {
  ScrollView* scroll = enclosingScrollView();
  if (!scroll) return;
  if (RulerView* ruler = scroll->horizontalRulerView()) ruler->setNeedsDisplay(true);
  if (RulerView* ruler = scroll->verticalRulerView()) ruler->setNeedsDisplay(true);
}

const std::vector<ZCKScriptStanzaRef>& ZCKScriptView::stanzas() const { return m_stanzas ? *m_stanzas : noStanzas(); }

// Stanzas.

ZCKScriptStanzaRef ZCKScriptView::stanzaForElementInRange(Range range) const {
  return scriptlookup::stanzaInRange(stanzas(), range);
}

ZCKScriptStanzaRef ZCKScriptView::nearestStanzaForElementAtIndex(uint64_t index) const {
  return scriptlookup::nearestStanzaAtIndex(stanzas(), index);
}

ZCKScriptStanzaRef ZCKScriptView::stanzaForElementAtLocation(Point point) {
  LayoutManager* layout = layoutManager();
  TextContainer* container = textContainer();
  if (!layout || !container) return nullptr;
  layout->ensureLayoutForTextContainer(container);
  const double y = std::max(0.0, point.y - textContainerOrigin().y);
  // The characters of the line at that height.
  const size_t index = characterIndexForPoint({textContainerOrigin().x, y + textContainerOrigin().y});
  Range glyphs;
  const size_t glyphCount = layout->numberOfGlyphs();
  if (!glyphCount) return nullptr;
  // The index is held to the last character for points beyond the text. The return for no glyphs
  // must stay above this, since an empty text would make the subtraction wrap.
  const size_t glyph = layout->glyphIndexForCharacterAtIndex(std::min<size_t>(index, textStorage()->length() - 1));
  layout->lineFragmentRectForGlyphAtIndex(std::min(glyph, glyphCount - 1), &glyphs);
  return stanzaForElementInRange(layout->characterRangeForGlyphRange(glyphs));
}

void ZCKScriptView::selectElementAtLocation(Point point) {
  ZCKScriptStanzaRef stanza = stanzaForElementAtLocation(point);
  if (!stanza) return;
  // The delegate may answer with several stanzas that belong together, and these are then selected
  // as separate ranges. Without a delegate the stanza stands alone.
  std::vector<ZCKScriptStanzaRef> group =
      m_scriptDelegate ? m_scriptDelegate->scriptViewStanzaArrayForStanza(*this, stanza) : std::vector{stanza};
  std::vector<Range> ranges;
  for (const ZCKScriptStanzaRef& member : group) {
    if (!member) continue;
    const Range text = member->textRange();
    // The stanza's text part is preferred, so its keyword stays unselected; a stanza with no text
    // falls back to its whole range.
    ranges.push_back(text.location == Range::NotFound || !text.length ? member->stanzaRange() : text);
  }
  if (!ranges.empty()) setSelectedRanges(ranges);
}

void ZCKScriptView::setSelectedRanges(const std::vector<Range>& ranges) {
  if (ranges.empty()) return;
  // The flag stops the setSelectedRange override from reducing the list to one range while the
  // base class moves its selection. The full list is recorded afterwards.
  m_settingRanges = true;
  TextView::setSelectedRange(ranges.front(), SelectionAffinity::Downstream, false);
  m_settingRanges = false;
  m_selectedRanges = ranges;
  setNeedsDisplay(true);
}

void ZCKScriptView::setSelectedRange(Range range, SelectionAffinity affinity, bool stillSelecting) {
  TextView::setSelectedRange(range, affinity, stillSelecting);
  if (m_settingRanges) return;
  // The extra ranges are painted by this class, so dropping them needs a redraw of its own.
  if (m_selectedRanges.size() > 1) setNeedsDisplay(true);
  // Reads back what the base class settled on, which may differ from the range asked for.
  m_selectedRanges = {selectedRange()};
}

// Fragments and the pasteboard.

Ref<ZCKScriptFragment> ZCKScriptView::scriptFragmentForElementInRange(Range) { return nullptr; }

Ref<ZCKScriptFragment> ZCKScriptView::scriptFragmentWithRange(Range range) {
  ZCKScriptStanzaRef stanza = stanzaForElementInRange(range);
  TextStorage* storage = textStorage();
  if (!stanza || !storage) return nullptr;
  std::vector<ZCKScriptStanzaRef> group =
      m_scriptDelegate ? m_scriptDelegate->scriptViewStanzaArrayForStanza(*this, stanza) : std::vector{stanza};
  // A delegate that returns no group still yields a fragment, made from the stanza alone.
  if (group.empty()) group = {stanza};
  ZCKScriptFragment::StyleNames styles;
  if (m_scriptDelegate) {
    styles.forScriptTag = [this](const QString& tag) { return m_scriptDelegate->scriptViewStyleNameForTag(*this, tag); };
    styles.forElementType = [this](const QString& type) {
      return m_scriptDelegate->scriptViewStyleNameForType(*this, type);
    };
  }
  // The group's first stanza is the fragment; a stanza inside a continuation becomes
  // the fragment itself when it is the one asked for.
  return ZCKScriptFragment::fragmentFromStanza(*storage, *stanza, group, styles);
}

void ZCKScriptView::copy(Object* sender) {
  // The ordinary text copy runs in any case. The fragment follows when the selection is not empty
  // and touches a stanza, so that a paste can use either form.
  TextView::copySelection(sender);
  const Range selection = selectedRange();
  if (!selection.length) return;
  if (Ref<ZCKScriptFragment> fragment = scriptFragmentWithRange(selection))
    Pasteboard::generalPasteboard().writeObject(fragment.get(), ZCKScriptFragmentUTI);
}

// Responder.

bool ZCKScriptView::becomeFirstResponder() {
  // The panel is asked for only if it exists already. Pointing it at this view makes find and
  // replace work on the script that was focused last.
  if (ZVFindPanel::sharedFindPanelExists()) ZVFindPanel::sharedFindPanel()->setDelegate(this);
  if (!TextView::becomeFirstResponder()) return false;
  Object* dvc = m_scriptDelegate ? m_scriptDelegate->documentViewController() : nullptr;
  // The document's controller goes along as the notification's object, so observers can listen for
  // one document; it is null without a delegate.
  NotificationCenter::defaultCenter().postNotificationName(ZCKScriptViewDidGainFocusNotification, dvc);
  return true;
}

void ZCKScriptView::mouseDown(Event& event) {
  // A triple click selects the whole stanza group in place of the base class's own handling.
  if (event.clickCount() == 3) {
    selectElementAtLocation(convertPointFromView(event.locationInWindow(), nullptr));
    return;
  }
  TextView::mouseDown(event);
}

// Pages.

void ZCKScriptView::stepPage(bool forward) {
  const Range selection = selectedRange();
  const uint64_t length = textStorage() ? textStorage()->length() : 0;
  uint64_t location = selection.location;
  // A caret after the last character lies in no stanza, so the search starts from that character:
  // in a text of 50, location 50 becomes 49.
  if (length && location == length) --location;
  ZCKScriptStanzaRef current = nearestStanzaForElementAtIndex(location);
  if (m_selectedRanges.size() > 1 || !current) {
    Sound::beep();
    return;
  }
  const size_t position = scriptlookup::indexOfStanza(stanzas(), current);
  // The search leaves out the current stanza. Stepping back from a panel thus lands on the heading
  // of its own page, and once that is selected, the next step back reaches the page before. With
  // no further page the selection stays put.
  if (ZCKScriptStanzaRef page = scriptlookup::pageStanzaFrom(stanzas(), position, forward)) {
    setSelectedRange(page->stanzaRange());
    scrollRangeToVisible(page->stanzaRange());
  }
}

void ZCKScriptView::nextPage(Object*) { stepPage(true); }
void ZCKScriptView::prevPage(Object*) { stepPage(false); }

// Fonts.

void ZCKScriptView::changeFont(const std::function<Ref<Font>(const Ref<Font>&)>& convert) {
  Ref<Font> converted = convert ? convert(currentFont()) : nullptr;
  if (!converted) return;
  // A changed size applies to the whole script and ends here. The selection is touched only when
  // the size stays the same, since a script has one size throughout.
  if (converted->pointSize() != m_fontSize) return setFontSize(converted->pointSize());
  TextStorage* storage = textStorage();
  const Range selection = selectedRange();
  if (!storage || !selection.length || !shouldChangeTextInRange(selection, nullptr)) return;
  // Grouping the changes lets the storage process them as one edit instead of one for each run.
  storage->beginEditing();
  storage->enumerateAttribute(FontAttributeName, selection, [&](const Value& value, Range run, bool&) {
    if (Ref<Font> font = value.asRef<Font>()) storage->addAttribute(FontAttributeName, Value(convert(font)), run);
  });
  storage->removeAttribute(ForegroundColorAttributeName, {0, storage->length()});
  storage->endEditing();
  didChangeText();
}

void ZCKScriptView::changeFontFromPanel(Object* sender) {
  auto* panel = dynamic_cast<FontPanel*>(sender);
  if (!panel) return;
  // The closure holds a reference to the panel, which keeps it alive for as long as the conversion
  // may be called.
  Ref<FontPanel> hold(panel);
  changeFont([hold](const Ref<Font>& font) { return font ? hold->convertFont(*font) : font; });
}

// Find.

void ZCKScriptView::findAll(Object*) {
  ZVFindPanel* panel = ZVFindPanel::sharedFindPanel();
  if (!panel) return;
  panel->setDelegate(this);
  panel->makeKeyAndOrderFront(this);
  const Range selection = selectedRange();
  // An empty result at the selection's start makes the first search begin there instead of at the
  // top of the text.
  m_findResult = {selection.location == Range::NotFound ? 0 : selection.location, 0};
}

bool ZCKScriptView::findPanelFindTextOptions(ZVFindPanel&, const QString& text, unsigned options) {
  const QString& string = textStorage()->string();
  const uint64_t length = uint64_t(string.size());
  if (text.isEmpty()) return false;
  // In the options, 4 means backwards and 1 means ignoring case, so 5 asks for both.
  const bool backwards = options & 4;
  const Qt::CaseSensitivity cs = (options & 1) ? Qt::CaseInsensitive : Qt::CaseSensitive;
  qsizetype found = -1;
  if (backwards) {
    uint64_t limit = m_findResult.location;
    if (limit == Range::NotFound || limit > length) limit = length ? length - 1 : 0;
    // A match must end at or before the limit.
    if (limit >= uint64_t(text.size())) found = string.lastIndexOf(text, qsizetype(limit - uint64_t(text.size())), cs);
    if (found < 0) m_findResult = {length ? length - 1 : 0, 0};
  } else {
    // Searching on from the end of the last match avoids finding it again and skips overlaps: "aa"
    // in "aaaa" is found at 0 and then at 2.
    uint64_t from = m_findResult.end();
    if (from > length) from = 0;
    found = string.indexOf(text, qsizetype(from), cs);
    // A miss is reported once and resets the start, so the next forward search begins at the top.
    if (found < 0) m_findResult = {0, 0};
  }
  if (found < 0) return false;
  m_findResult = {uint64_t(found), uint64_t(text.size())};
  highlightSearchResult();
  return true;
}

void ZCKScriptView::highlightSearchResult() {
  scrollRangeToVisible(m_findResult);
  showFindIndicatorForRange(m_findResult);
  setSelectedRange(m_findResult);
}

void ZCKScriptView::unhighlightSearchResult() { showFindIndicatorForRange({m_findResult.location, 0}); }

void ZCKScriptView::findPanelReplaceOccurrenceWithText(ZVFindPanel&, const QString& text) {
  TextStorage* storage = textStorage();
  // A replacement needs a current match that still fits in the text. After edits have shortened
  // the text, or before anything was found, it beeps and changes nothing.
  if (!storage || m_findResult.location == Range::NotFound || m_findResult.length == 0 ||
      m_findResult.end() > storage->length())
    return Sound::beep();
  if (!shouldChangeTextInRange(m_findResult, &text)) return;
  // The attributes of the match's first character are copied before the edit, so the new text
  // looks like the text it replaces.
  const Attributes attributes =
      storage->length() ? storage->attributesAtIndex(std::min<uint64_t>(m_findResult.location, storage->length() - 1))
                        : typingAttributes();
  replaceAsUser(m_findResult, *AttributedString::withString(text, attributes), false, QStringLiteral("Replace"));
  // The result now covers the inserted text, so the next forward search starts after it. Replacing
  // "a" with "aa" therefore does not find its own output.
  m_findResult = {m_findResult.location, uint64_t(text.size())};
}

uint64_t ZCKScriptView::findPanelReplaceAllOccurrencesWithText(ZVFindPanel& panel, const QString& text) {
  TextStorage* storage = textStorage();
  if (!storage) return 0;
  size_t count = 0;
  Ref<MutableAttributedString> replaced = attributedStringByReplacingOccurrences(*storage, panel.findText(), text, &count);
  if (!count || !replaced) return 0;
  const Range whole{0, storage->length()};
  // Zero is returned when the change is refused, just as when nothing matched, and the text is
  // untouched in both cases.
  if (!shouldChangeTextInRange(whole, &replaced->string())) return 0;
  const Range old = selectedRange();
  // One edit of the whole text: one undo step.
  replaceAsUser(whole, *replaced, false, QStringLiteral("Replace All"));
  const uint64_t length = storage->length();
  const uint64_t location = std::min<uint64_t>(old.location, length);
  // The old selection is fitted to the new length: {40, 10} in a text that shrank to 45 becomes
  // {40, 5}. It keeps its offset and does not follow the words it covered.
  setSelectedRange(length ? Range{location, std::min<uint64_t>(old.length, length - location)} : Range{0, 0});
  return count;
}

// Rulers and tab stops.

void ZCKScriptView::rulerViewHandleMouseDown(RulerView& ruler, Event& event) {
  if (ruler.orientation() == RulerView::Orientation::Vertical) {
    if (event.type() == EventType::LeftMouseDown)
      selectElementAtLocation(convertPointFromView(event.locationInWindow(), nullptr));
    return;
  }
  const bool contextClick = event.type() == EventType::RightMouseDown ||
                            (event.type() == EventType::LeftMouseDown && (event.modifierFlags() & ModifierControl));
  if (contextClick) return;
  const Point inRuler = ruler.convertPointFromView(event.locationInWindow(), nullptr);
  const Point inView = convertPointFromView(ruler.convertPointToView(inRuler, nullptr), nullptr);
  // Tab stops are measured from the text container's left edge, so the container's origin is taken
  // off the view position.
  addTabStopAtLocation(inView.x - textContainerOrigin().x);
}

Ref<ZCKScriptFragment> ZCKScriptView::fragmentForRulerDrag(Ref<RasterImage>* icon) {
  // With several ranges selected, the first one identifies the stanza, and scriptFragmentWithRange
  // gathers the rest of its group again.
  const Range selection = selectedRanges().empty() ? selectedRange() : selectedRanges().front();
  if (!selection.length) return nullptr;
  Ref<ZCKScriptFragment> fragment = scriptFragmentWithRange(selection);
  if (!fragment) return nullptr;
  Ref<RasterImage> image = ZCKNSBaseScriptViewController::iconForType(fragment->type());
  // A fragment whose type has no icon cannot be dragged, as there would be no image to show under
  // the pointer.
  if (!image) return nullptr;
  if (icon) *icon = image;
  return fragment;
}

unsigned ZCKScriptView::dragSelectedStanzaFromRuler(RulerView& ruler, Event&) {
  Ref<RasterImage> icon;
  Ref<ZCKScriptFragment> fragment = fragmentForRulerDrag(&icon);
  if (!fragment) return DragOperationNone;
  Ref<Pasteboard> pasteboard = Pasteboard::dragPasteboard();
  pasteboard->clearContents();
  // A failed write ends the attempt before a drag starts, so no empty drag reaches a drop target.
  if (!pasteboard->writeObject(fragment.get(), ZCKScriptFragmentUTI)) return DragOperationNone;
  // The icon's centre under the pointer.
  return beginDrag(&ruler, pasteboard.get(), icon.get(), ZCKScriptVerticalRulerView::draggingSessionSourceOperationMask(true));
}

void ZCKScriptView::addTabStopAtLocation(double x) {
  ScrollView* scroll = enclosingScrollView();
  auto* ruler = scroll ? dynamic_cast<ZVRulerView*>(scroll->horizontalRulerView()) : nullptr;
  Ref<ZVRulerMarker> marker = ZVRulerView::leftTabMarkerWithRulerView(ruler, x);
  marker->representedObject = Value(TextTab::tabWithTypeLocation(TextTabType::LeftTab, x));
  // With a ruler, the marker is added there and the tab stops are read back from its markers.
  // Without one, the tab goes straight into the typing style. Both ways pass through
  // applyTabStopChange.
  if (ruler) {
    std::vector<Ref<ZVRulerMarker>> markers = ruler->markers();
    markers.push_back(marker);
    ruler->setMarkers(std::move(markers));
    rulerViewDidAddMarker(*ruler, *marker);
  } else {
    applyTabStopChange([&] {
      Attributes typing = typingAttributes();
      Ref<ParagraphStyle> style = typing.get(ParagraphStyleAttributeName).asRef<ParagraphStyle>();
      // The style in use is copied rather than changed, and the default style serves when the
      // typing attributes have none.
      Ref<Object> copy = style ? style->mutableCopy() : ParagraphStyle::defaultParagraphStyle()->mutableCopy();
      auto* mutableStyle = static_cast<MutableParagraphStyle*>(copy.get());
      std::vector<Ref<TextTab>> tabs = mutableStyle->tabStops();
      tabs.push_back(marker->representedObject.asRef<TextTab>());
      mutableStyle->setTabStops(std::move(tabs));
      typing.set(ParagraphStyleAttributeName, Value(copy));
      setTypingAttributes(typing);
    });
  }
}

namespace {
// The typing paragraph style with the tab stops of the ruler's tab markers.
std::vector<Ref<TextTab>> tabsOfMarkers(const ZVRulerView& ruler) {
  std::vector<Ref<TextTab>> tabs;
  for (const Ref<ZVRulerMarker>& marker : ruler.markers())
    if (Ref<TextTab> tab = marker->representedObject.asRef<TextTab>()) tabs.push_back(tab);
  std::sort(tabs.begin(), tabs.end(), [](const Ref<TextTab>& a, const Ref<TextTab>& b) { return a->location() < b->location(); });
  return tabs;
}
}  // namespace

// Tab stop changes go through here so that the flag covers both the change itself and the
// restyling of the whole text in tabStopsChanged. The calls must not be nested, as the inner one
// would clear the flag too early.
void ZCKScriptView::applyTabStopChange(const std::function<void()>& change) {
  m_editingTabStops = true;
  change();
  tabStopsChanged();
  m_editingTabStops = false;
}

void ZCKScriptView::rulerViewDidMoveMarker(ZVRulerView& ruler, ZVRulerMarker&) {
  applyTabStopChange([&] {
    Attributes typing = typingAttributes();
    Ref<ParagraphStyle> style = typing.get(ParagraphStyleAttributeName).asRef<ParagraphStyle>();
    Ref<Object> copy = style ? style->mutableCopy() : ParagraphStyle::defaultParagraphStyle()->mutableCopy();
    // The stops are rebuilt from the whole set of markers instead of adjusting the one that moved,
    // which is why adding and removing can share this method.
    static_cast<MutableParagraphStyle*>(copy.get())->setTabStops(tabsOfMarkers(ruler));
    typing.set(ParagraphStyleAttributeName, Value(copy));
    setTypingAttributes(typing);
  });
}

void ZCKScriptView::rulerViewDidRemoveMarker(ZVRulerView& ruler, ZVRulerMarker& marker) { rulerViewDidMoveMarker(ruler, marker); }
void ZCKScriptView::rulerViewDidAddMarker(ZVRulerView& ruler, ZVRulerMarker& marker) { rulerViewDidMoveMarker(ruler, marker); }

void ZCKScriptView::tabStopsChanged() {
  Ref<ParagraphStyle> style = typingAttributes().get(ParagraphStyleAttributeName).asRef<ParagraphStyle>();
  if (!style) style = ParagraphStyle::defaultParagraphStyle();
  // Remembering the stops lets fixAttributes put them on text that is typed or pasted later.
  m_tabStops = style->tabStops();
  if (m_scriptDelegate) m_scriptDelegate->scriptViewDidUpdateTabStops(*this);
  TextStorage* storage = textStorage();
  // A script has a single set of tab stops, so every paragraph takes the typing style and not just
  // the selected ones.
  if (storage && storage->length()) storage->addAttribute(ParagraphStyleAttributeName, Value(style), {0, storage->length()});
  setNeedsDisplay(true);
}

// Drawing.

Range ZCKScriptView::characterRangeForRect(const Rect& rect) {
  TextStorage* storage = textStorage();
  if (!storage || !storage->length()) return {0, 0};
  const size_t first = characterIndexForPoint({rect.origin.x, rect.origin.y});
  const size_t last = characterIndexForPoint({rect.origin.x + rect.size.width, rect.origin.y + rect.size.height});
  // The two corners may come back in either order, hence the minimum and maximum. Widening to
  // whole paragraphs gives callers complete lines even when both corners hit the same character.
  const Range lines = storage->paragraphRangeForRange({std::min(first, last), std::max(first, last) - std::min(first, last)});
  return lines;
}

std::optional<double> ZCKScriptView::topOfStanza(const ZCKScriptStanza& stanza) {
  LayoutManager* layout = layoutManager();
  const Range range = stanza.stanzaRange();
  // No value means the stanza cannot be placed yet, and the drawing code then leaves it out.
  if (!layout || range.location == Range::NotFound || !layout->numberOfGlyphs()) return std::nullopt;
  const size_t glyph = layout->glyphIndexForCharacterAtIndex(range.location);
  if (glyph >= layout->numberOfGlyphs()) return std::nullopt;
  return layout->lineFragmentRectForGlyphAtIndex(glyph).origin.y + textContainerOrigin().y;
}

void ZCKScriptView::drawRect(const Rect& dirtyRect) {
  TextView::drawRect(dirtyRect);
  GraphicsContext* g = GraphicsContext::current();
  if (!g || !m_scriptDelegate) return;
  const Range visible = characterRangeForRect(dirtyRect);
  const double width = bounds().size.width - 2;
  for (uint64_t i = visible.location; i < visible.end();) {
    ZCKScriptStanzaRef stanza = m_scriptDelegate->scriptViewStanzaAtLocation(*this, i);
    if (!stanza) {
      ++i;
      continue;
    }
    if (stanza->isPage())
      if (std::optional<double> top = topOfStanza(*stanza)) {
        const double y = scriptlookup::separatorLineY(*top);
        g->saveGState();
        g->setLineWidth(1);
        g->setRGBStrokeColor(1, 1, 1, 0.5);
        strokeLine(*g, {0, y + 1}, {width, y + 0.5});
        g->setRGBStrokeColor(0.25, 0.25, 0.25, 0.5);
        strokeLine(*g, {0, y}, {width, y});
        g->restoreGState();
      }
    // Jumps to the stanza's end so each is handled once; adding one keeps the loop moving if its
    // range ends at or before the current position.
    i = std::max(i + 1, stanza->stanzaRange().end());
  }
}

void ZCKScriptView::drawSelectionInRect(const Rect& rect) {
  TextView::drawSelectionInRect(rect);
  if (m_selectedRanges.size() < 2) return;
  GraphicsContext* g = GraphicsContext::current();
  if (!g) return;
  g->saveGState();
  g->setRGBFillColor(0.70, 0.84, 1.0, 1);
  // Starts at 1 because the base class has already drawn the first range.
  for (size_t i = 1; i < m_selectedRanges.size(); ++i)
    for (const Rect& r : selectionRectsForCharacterRange(m_selectedRanges[i])) g->fillRect(r);
  g->restoreGState();
}

}  // namespace vg
