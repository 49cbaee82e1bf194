// The text view on its scroll view's ruler: the paragraph under the selection shows
// its margins, first-line indent and tab stops; a press on the ruler adds a left tab
// stop where the dragged marker is released.
#include "Dozoruzidov/ZVAppKit/Rulers/ZVRulerView.h"
#include "Dozoruzidov/ZVAppKit/Text/ZVTextView.h"
#include "Platform/Text/AttributeNames.h"
#include "Platform/Text/ParagraphStyle.h"
#include "Platform/Text/TextContainer.h"
#include "Platform/Text/TextStorage.h"
#include "Platform/Text/TextTab.h"

namespace vg {

namespace {

ZVRulerView* horizontalRulerOf(View& view) {
  for (View* v = view.superview(); v; v = v->superview())
    if (auto* scroll = dynamic_cast<ScrollView*>(v)) return dynamic_cast<ZVRulerView*>(scroll->horizontalRulerView());
  return nullptr;
}

bool sameTabStops(const ParagraphStyle& a, const ParagraphStyle& b) {
  const auto& x = a.tabStops();
  const auto& y = b.tabStops();
  return std::equal(x.begin(), x.end(), y.begin(), y.end(), [](const Ref<TextTab>& p, const Ref<TextTab>& q) {
    return p->location() == q->location() && p->tabStopType() == q->tabStopType();
  });
}

}  // namespace

void ZVTextView::updateRuler() {
  if (!usesRuler()) return;
  ZVRulerView* ruler = horizontalRulerOf(*this);
  TextStorage* storage = textStorage();
  if (!ruler || !storage || ruler->documentView() != this) return;
  Ref<ParagraphStyle> style;
  size_t at = selectedRange().location;
  if (at < storage->length()) style = storage->attributeAtIndex(ParagraphStyleAttributeName, at).asRef<ParagraphStyle>();
  if (!style) style = typingAttributes().get(ParagraphStyleAttributeName).asRef<ParagraphStyle>();
  if (!style) style = ParagraphStyle::defaultParagraphStyle();
  double width = textContainer() ? textContainer()->containerSize().width - 2 * textContainer()->lineFragmentPadding()
                                 : bounds().size.width;
  ruler->setMarkers(ZVRulerView::rulerMarkersForTextView(ruler, *style, ParagraphStyle::defaultParagraphStyle().get(), width,
                                                         rulerOriginOffset()));
}

double ZVTextView::rulerOriginOffset() const {
  // Tab stops and indents count from the start of the line fragment, inside its padding.
  return textContainerOrigin().x + (textContainer() ? textContainer()->lineFragmentPadding() : 0);
}

void ZVTextView::rulerViewHandleMouseDown(RulerView& rulerView, Event& event) {
  auto* ruler = dynamic_cast<ZVRulerView*>(&rulerView);
  TextStorage* storage = textStorage();
  if (!ruler || !storage || !isEditable()) return;
  // The paragraph under the selection; at the end of the text, the typing attributes' style.
  const size_t at = selectedRange().location;
  Ref<ParagraphStyle> style;
  Range effective{at, 0};
  if (at < storage->length())
    style = storage->attributeAtIndexLongestEffectiveRange(ParagraphStyleAttributeName, at, &effective, {0, storage->length()})
                .asRef<ParagraphStyle>();
  if (!style) style = typingAttributes().get(ParagraphStyleAttributeName).asRef<ParagraphStyle>();
  if (!style) style = ParagraphStyle::defaultParagraphStyle();
  // A paragraph still on the default tabs starts from none, so the new stop is the
  // first: shown so while the marker is dragged, and put back as it was when the
  // marker is dropped off the ruler (the edit is then one undo step).
  Ref<AttributedString> original = storage->attributedSubstringFromRange(effective);
  if (sameTabStops(*style, *ParagraphStyle::defaultParagraphStyle())) {
    Ref<MutableParagraphStyle> cleared = style->mutableParagraphStyleCopy();
    cleared->setTabStops({});
    style = cleared;
    if (effective.length > 0) {
      storage->beginEditing();
      storage->addAttribute(ParagraphStyleAttributeName, Value(cleared), effective);
      storage->fixAttributesInRange(effective);
      storage->endEditing();
      setNeedsDisplay(true);
    }
  }
  auto restore = [&] {
    if (effective.length == 0) return;
    storage->beginEditing();
    storage->replaceCharactersInRange(effective, *original);
    storage->endEditing();
    setNeedsDisplay(true);
  };
  const double origin = rulerOriginOffset();
  const double x = convertPointFromView(event.locationInWindow(), nullptr).x;
  Ref<ZVRulerMarker> marker = ZVRulerView::leftTabMarkerWithRulerView(ruler, x);
  marker->representedObject = Value(TextTab::tabWithTypeLocation(TextTabType::LeftTab, x - origin));
  marker->removable = true;
  const bool kept = ruler->trackMarker(marker.get(), event);
  restore();
  if (!kept) {
    updateRuler();
    return;
  }
  // The stop goes where the marker was released, on every paragraph of the selection.
  const double location = std::max(0.0, marker->markerLocation - origin);
  auto withTab = [&](const Ref<ParagraphStyle>& base) {
    Ref<MutableParagraphStyle> changed = (base ? base : style)->mutableParagraphStyleCopy();
    if (sameTabStops(*changed, *ParagraphStyle::defaultParagraphStyle())) changed->setTabStops({});
    changed->addTabStop(TextTab::tabWithTypeLocation(TextTabType::LeftTab, location));
    return changed;
  };
  Range paragraphs = storage->length() ? storage->paragraphRangeForRange(selectedRange()) : Range{0, 0};
  if (paragraphs.length > 0 && shouldChangeTextInRange(paragraphs, nullptr)) {
    Ref<MutableAttributedString> changed = storage->attributedSubstringFromRange(paragraphs)->mutableAttributedStringCopy();
    changed->enumerateAttribute(ParagraphStyleAttributeName, {0, changed->length()}, [&](const Value& v, Range run, bool&) {
      changed->addAttribute(ParagraphStyleAttributeName, Value(withTab(v.asRef<ParagraphStyle>())), run);
    });
    const Range selection = selectedRange();
    breakUndoCoalescing();
    replaceAsUser(paragraphs, *changed, false, QStringLiteral("Add Tab Stop"));
    setSelectedRange(selection);
  }
  Attributes typing = typingAttributes();
  typing.set(ParagraphStyleAttributeName, Value(withTab(typing.get(ParagraphStyleAttributeName).asRef<ParagraphStyle>())));
  setTypingAttributes(typing);
  updateRuler();
}

}  // namespace vg
