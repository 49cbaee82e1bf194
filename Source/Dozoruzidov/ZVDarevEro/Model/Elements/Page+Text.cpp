// The page's text questions: which text elements lie above or below an element, which
// bubble lies under a point, and a new caption placed on an element.
#include <algorithm>
#include <iterator>

#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Balloon.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Bubble.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/ComicBase.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/Caption.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Platform/Text/AttributeNames.h"
#include "Platform/Text/AttributedString.h"

namespace vg {

namespace {

// Adds the text of one top-level element: itself when it is a text element, a
// balloon's bubbles in order or reversed.
void appendTextOfPageElement(Element* e, bool reversed, std::vector<TextElement*>& out) {
  if (auto* balloon = dynamic_cast<Balloon*>(e)) {
    std::vector<Bubble*> bubbles = balloon->bubbles();
    if (reversed) out.insert(out.end(), bubbles.rbegin(), bubbles.rend());
    else out.insert(out.end(), bubbles.begin(), bubbles.end());
  } else if (auto* text = dynamic_cast<TextElement*>(e)) {
    out.push_back(text);
  }
}

// The bubbles of the bubble's balloon after it (or before it, nearest first).
void appendSiblingBubbles(Bubble* bubble, bool before, std::vector<TextElement*>& out) {
  Balloon* balloon = bubble->balloon();
  if (!balloon) return;
  std::vector<Bubble*> bubbles = balloon->bubbles();
  auto at = std::find(bubbles.begin(), bubbles.end(), bubble);
  if (at == bubbles.end()) return;
  // A reverse iterator made from at refers to the bubble just before it. For bubbles 0 to 3 and at
  // on 2, before gives 1, 0 and after gives 3; the bubble itself is left out both times.
  if (before) out.insert(out.end(), std::make_reverse_iterator(at), bubbles.rend());
  else out.insert(out.end(), at + 1, bubbles.end());
}

}  // namespace

// Searches from the end of the element list, so a balloon later in the list wins over an earlier
// one. Within a balloon the first bubble that contains the point is returned. Balloons inside a
// group are not looked at.
Bubble* Page::bubbleAtPoint(Point p) const {
  const ElementList& list = elements();
  for (size_t i = list.size(); i-- > 0;)
    if (auto* balloon = dynamic_cast<Balloon*>(list[i].get()))
      for (Bubble* bubble : balloon->bubbles())
        if (bubble->containsPoint(p)) return bubble;
  return nullptr;
}

// Lists text in reading order after the element, or the text of the whole page for null. An
// element whose main element is not on the page gives an empty list.
std::vector<TextElement*> Page::textElementsAfterElement(Element* element) const {
  std::vector<TextElement*> out;
  out.reserve(10);
  size_t start = 0;
  if (element) {
    size_t index = zOrderIndexOfElement(element->mainElement());
    if (index == NotFound) return {};
    // A bubble is found on the page through its balloon, so its later siblings must be added
    // separately and first. From bubble A of a balloon A, B, C at index 3 the result is B, C and
    // then the text from index 4 on.
    if (auto* bubble = dynamic_cast<Bubble*>(element)) appendSiblingBubbles(bubble, false, out);
    start = index + 1;
  }
  const ElementList& list = elements();
  for (size_t i = start; i < list.size(); ++i) appendTextOfPageElement(list[i].get(), false, out);
  return out;
}

// The mirror of textElementsAfterElement: nearest text first, walking down the list, with each
// balloon's bubbles reversed. Null starts at the end of the page.
std::vector<TextElement*> Page::textElementsBeforeElement(Element* element) const {
  std::vector<TextElement*> out;
  out.reserve(10);
  const ElementList& list = elements();
  size_t end = list.size();
  if (element) {
    end = zOrderIndexOfElement(element->mainElement());
    if (end == NotFound) return {};
    if (auto* bubble = dynamic_cast<Bubble*>(element)) appendSiblingBubbles(bubble, true, out);
  }
  // Testing before the decrement lets the unsigned index stop at zero; with end at 0 the body does
  // not run.
  for (size_t i = end; i-- > 0;) appendTextOfPageElement(list[i].get(), true, out);
  return out;
}

// Corner 0 puts the caption at the frame's origin and corner 1 at the opposite corner; another
// value is logged and placed like 0. With a null element the anchor is an empty rectangle at 0, 0.
Ref<Caption> Page::addCaptionToElement(const QString& text, Element* element, Stylesheet* stylesheet, unsigned corner,
                                       bool shouldClip) {
  StyleDef* style =
      stylesheet ? stylesheet->styleWithNameType(StyleNameDefault, Caption::classStyleType(Caption::staticClass())) : nullptr;
  Attributes attributes;
  if (style) {
    // Only values the style really has are set, so a missing font or colour leaves its attribute
    // out.
    if (Value font = style->valueForKey(StyleFontFont); !font.isNone()) attributes.set(FontAttributeName, font);
    if (Value colour = style->valueForKey(StyleFontColor); !colour.isNone())
      attributes.set(ForegroundColorAttributeName, colour);
  }
  auto caption = Element::create<Caption>({0, 0}, style);
  caption->setString(MutableAttributedString::withString(text, attributes).get());
  // The text must be in place before this fit, and the fit must come before size() is read below,
  // since the position depends on the final size. The margin is never less than 3.
  caption->resizeToFitElementMargin(element, std::max(caption->effectiveStyleValue(StyleTextMargin).toFloat(), 3.0f));
  caption->setPage(this);
  caption->setVirgin(false);

  Rect anchor = element ? element->frame() : Rect{};
  Size size = caption->size();
  Point origin = anchor.origin;
  // For a frame at 100, 50 of 300 by 200 and a caption of 80 by 20, the origin becomes 320, 230
  // and the centre 360, 240.
  if (corner == 1) {
    origin.x += anchor.size.width - size.width;
    origin.y += anchor.size.height - size.height;
  } else if (corner != 0) {
    ZVLogWarn("unknown element corner type used");
  }
  caption->setCenter({origin.x + size.width / 2, origin.y + size.height / 2});
  if (shouldClip) caption->setShouldClip(true);
  if (auto* panel = dynamic_cast<Panel*>(element)) caption->setPanel(panel);

  // The caption goes to the end of the element list, through the comic when there is one and
  // directly otherwise.
  if (ComicBase* c = comic()) c->addElementToAssemblyAtIndex(caption.get(), this, elements().size());
  else addElement(caption.get());
  return caption;
}

}  // namespace vg
