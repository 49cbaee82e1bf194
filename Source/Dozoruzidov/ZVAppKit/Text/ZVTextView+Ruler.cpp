// The text view on its scroll view's ruler: the paragraph under the selection shows
// its margins, first-line indent and tab stops; a press on the ruler adds a left tab
// stop where the dragged marker is released.
#include "Dozoruzidov/ZVAppKit/Rulers/ZVRulerView.h"
#include "Dozoruzidov/ZVAppKit/Text/ZVTextView.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/Text/AttributeNames.h"
#include "Platform/Text/ParagraphStyle.h"
#include "Platform/Text/TextContainer.h"
#include "Platform/Text/TextStorage.h"
#include "Platform/Text/TextTab.h"
#include "Platform/UI/Events/Event.h"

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

void ZVTextView::changeParagraphStylesOfSelection(const std::function<void(MutableParagraphStyle&)>& change,
                                                  const QString& actionName) {
  TextStorage* storage = textStorage();
  if (!storage) return;
  auto changed = [&](const Ref<ParagraphStyle>& base) {
    Ref<MutableParagraphStyle> style = (base ? base : ParagraphStyle::defaultParagraphStyle())->mutableParagraphStyleCopy();
    change(*style);
    return style;
  };
  Range paragraphs = storage->length() ? storage->paragraphRangeForRange(selectedRange()) : Range{0, 0};
  if (paragraphs.length > 0 && shouldChangeTextInRange(paragraphs, nullptr)) {
    Ref<MutableAttributedString> text = storage->attributedSubstringFromRange(paragraphs)->mutableAttributedStringCopy();
    text->enumerateAttribute(ParagraphStyleAttributeName, {0, text->length()}, [&](const Value& v, Range run, bool&) {
      text->addAttribute(ParagraphStyleAttributeName, Value(changed(v.asRef<ParagraphStyle>())), run);
    });
    const Range selection = selectedRange();
    breakUndoCoalescing();
    replaceAsUser(paragraphs, *text, false, actionName);
    setSelectedRange(selection);
  }
  Attributes typing = typingAttributes();
  typing.set(ParagraphStyleAttributeName, Value(changed(typing.get(ParagraphStyleAttributeName).asRef<ParagraphStyle>())));
  setTypingAttributes(typing);
  updateRuler();
}

void ZVTextView::moveRulerMarker(ZVRulerView& ruler, ZVRulerMarker& marker, Event& event) {
  const double origin = rulerOriginOffset();
  const double width = textContainer() ? textContainer()->containerSize().width - 2 * textContainer()->lineFragmentPadding()
                                       : bounds().size.width;
  Ref<ZVRulerMarker> held(&marker);
  const Value what = marker.representedObject;
  const bool kept = ruler.trackMarker(&marker, event);
  const double location = marker.markerLocation - origin;
  if (Ref<TextTab> tab = what.asRef<TextTab>()) {
    // A tab stop moves, or goes when dropped off the ruler.
    changeParagraphStylesOfSelection(
        [&](MutableParagraphStyle& style) {
          std::vector<Ref<TextTab>> tabs;
          for (const Ref<TextTab>& t : style.tabStops())
            if (!(std::abs(t->location() - tab->location()) < 0.01 && t->tabStopType() == tab->tabStopType())) tabs.push_back(t);
          if (kept) tabs.push_back(TextTab::tabWithTypeLocation(tab->tabStopType(), std::max(0.0, location)));
          style.setTabStops(tabs);
        },
        kept ? QStringLiteral("Move Tab Stop") : QStringLiteral("Remove Tab Stop"));
    return;
  }
  if (!kept) return updateRuler();
  const QString tag = what.string();
  changeParagraphStylesOfSelection(
      [&](MutableParagraphStyle& style) {
        if (tag == QLatin1String("NSHeadIndentRulerMarkerTag")) style.setHeadIndent(std::clamp(location, 0.0, width));
        else if (tag == QLatin1String("NSFirstLineHeadIndentRulerMarkerTag")) style.setFirstLineHeadIndent(std::clamp(location, 0.0, width));
        else if (tag == QLatin1String("NSTailIndentRulerMarkerTag")) style.setTailIndent(std::min(0.0, location - width));
      },
      QStringLiteral("Change Paragraph"));
}

void ZVTextView::rulerViewHandleMouseDown(RulerView& rulerView, Event& event) {
  auto* ruler = dynamic_cast<ZVRulerView*>(&rulerView);
  TextStorage* storage = textStorage();
  if (!ruler || !storage || !isEditable()) return;
  // A press on a marker drags it: tab stops move (or go), margins and indents change.
  const Point inRuler = ruler->convertPointFromView(event.locationInWindow(), nullptr);
  const std::vector<Ref<ZVRulerMarker>> markers = ruler->markers();
  for (auto it = markers.rbegin(); it != markers.rend(); ++it)
    if (RectContainsPoint((*it)->imageRectInRuler(), inRuler)) return moveRulerMarker(*ruler, **it, event);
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
  changeParagraphStylesOfSelection(
      [&](MutableParagraphStyle& changed) {
        if (sameTabStops(changed, *ParagraphStyle::defaultParagraphStyle())) changed.setTabStops({});
        changed.addTabStop(TextTab::tabWithTypeLocation(TextTabType::LeftTab, location));
      },
      QStringLiteral("Add Tab Stop"));
}

}  // namespace vg
