/*
 * Keeps a balloon's parts, style values and geometry in step with one another. Bubbles and tails
 * share one ordered element list and are told apart by dynamic_cast, so list order decides which
 * bubble is primary and which one a further bubble hangs on. Adding a part or decoding the balloon
 * gives the parts a back pointer, which must be set before a bubble's bend is computed, because a
 * bubble without a balloon skips that step. After a structural edit updateTails anchors the tails
 * again and hands on to updateBubbles, which ends by taking the geometry from the parts.
 */
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Balloon.h"

#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Bubble.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/BubblePathGenerators.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Tail.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/PathNode.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/StringFormat.h"

namespace vg {

VG_DEFINE_CLASS(Balloon)

namespace {
const QString VarietyKey = QStringLiteral("variety"), TypeKey = QStringLiteral("type"),
              PinnedKey = QStringLiteral("pinned"), BalloonTypeKey = QStringLiteral("balloonType"),
              BalloonVarietyKey = QStringLiteral("balloonVariety"), AutocurveKey = QStringLiteral("autocurve"),
              TailWidthKey = QStringLiteral("tailWidth");
}  // namespace

// "type" and "variety" write the balloon's own style values, while "balloonType" and
// "balloonVariety" go through the change methods and reach the bubbles too. The entries without a
// setter are derived values and can only be read.
void Balloon::describe(ClassBuilder<Balloon>& b) {
  b.property("type", &Balloon::type, &Balloon::setType)
      .property("balloonType", &Balloon::balloonType, &Balloon::setBalloonType)
      .property("variety", &Balloon::variety, &Balloon::setVariety)
      .property("balloonVariety", &Balloon::balloonVariety, &Balloon::setBalloonVariety)
      .property("tailType", &Balloon::tailType, &Balloon::setTailType)
      .property("tailIsStroked", &Balloon::tailIsStroked)
      .property("tailWidth", &Balloon::tailWidth)
      .property("textAlignment", &Balloon::textAlignment, &Balloon::setTextAlignment);
  addElementClassMethods<Balloon>(b);
}

// Other references may keep a part alive after its balloon is gone, so the back pointers are
// cleared here; otherwise such a part would point at a destroyed balloon.
Balloon::~Balloon() {
  for (const auto& e : elements()) {
    if (auto* bubble = dynamic_cast<Bubble*>(e.get())) bubble->setBalloon(nullptr);
    else if (auto* tail = dynamic_cast<Tail*>(e.get())) tail->setBalloon(nullptr);
  }
}

Balloon& Balloon::initWithTypeStyle(int32_t type, StyleDef* style) {
  initWithSizeStyle({0, 0}, style);
  setIntValueForKey(type, StyleBalloonBubbleType);
  // The variety is stored along with the type because its default depends on the type.
  setFloatValueForKey(defaultVarietyForType(type), StyleBalloonBubbleVariety);
  return *this;
}

Ref<Balloon> Balloon::create(int32_t type, StyleDef* style) {
  auto balloon = make<Balloon>();
  balloon->initWithTypeStyle(type, style);
  return balloon;
}

// Settings.

int32_t Balloon::type() const { return intValueForKey(StyleBalloonBubbleType); }

void Balloon::setType(int32_t type) {
  setIntValueForKey(type, StyleBalloonBubbleType);
  // This works in one direction: setting another type later leaves the tail kind at bubbles until
  // changeTailKind is called.
  if (type == kBubbleTypeThought) changeTailKind(kTailKindBubbles);
}

void Balloon::changeType(int32_t type) {
  setType(type);
  for (Bubble* bubble : bubbles()) bubble->changeType(type);
}

float Balloon::variety() const { return floatValueForKey(StyleBalloonBubbleVariety); }

void Balloon::setVariety(float variety) {
  // The value is stored under a style key, so the change is also announced under "balloonVariety",
  // the name by which the property is published.
  willChangeValueForKey(BalloonVarietyKey);
  setFloatValueForKey(variety, StyleBalloonBubbleVariety);
  didChangeValueForKey(BalloonVarietyKey);
}

void Balloon::changeVariety(float variety) {
  setVariety(variety);
  for (Bubble* bubble : bubbles()) bubble->setVariety(variety);
}

int32_t Balloon::tailType() const { return intValueForKey(StyleBalloonTailType); }

void Balloon::setTailType(int32_t type) {
  setIntValueForKey(type, StyleBalloonTailType);
  for (Tail* tail : tails()) tail->resetControlPoints();
}

int32_t Balloon::tailKind() const { return intValueForKey(StyleBalloonTailKind); }
void Balloon::changeTailKind(int32_t kind) { setIntValueForKey(kind, StyleBalloonTailKind); }

// The style holds an integer setting, and the real width follows from it and the primary bubble's
// size. Resizing the primary bubble can therefore change the tail width with no style change.
float Balloon::tailWidth() const {
  Bubble* primary = primaryBubble();
  return tailWidthForBubbleSize(primary ? primary->size() : Size{}, intValueForKey(StyleBalloonTailWidth));
}

// Compares each part's flag with the one found so far and stops at the first difference. With
// flags true, true, false the third part ends the search with no value; a balloon without bubbles
// or tails gives no value either, so callers can't tell the two cases apart.
std::optional<bool> Balloon::autocurve() const {
  std::optional<bool> common;
  for (const auto& e : elements()) {
    std::optional<bool> own;
    if (auto* bubble = dynamic_cast<Bubble*>(e.get())) own = bubble->autocurve();
    else if (auto* tail = dynamic_cast<Tail*>(e.get())) own = tail->autocurve();
    else continue;
    if (common && *common != *own) return std::nullopt;
    common = own;
  }
  return common;
}

void Balloon::setAutocurve(bool on) {
  for (Tail* tail : tails()) tail->changeAutocurve(on);
  for (Bubble* bubble : bubbles()) bubble->changeAutocurve(on);
}

// Without a bubble the outline and center keep their defaults, while the endpoint and stroke width
// still come from the style.
StrokedTailSettings Balloon::strokedTailSettings() const {
  StrokedTailSettings settings;
  if (Bubble* b = primaryBubble()) {
    settings.grownBubbleOutline = grownBubbleOutline(b->outlinePath().get(), b->frame(), b->angle());
    settings.bubbleCenter = b->center();
  }
  settings.endpointType = intValueForKey(StyleBalloonTailKindStrokeEndpoint);
  settings.strokeWidth = floatValueForKey(StyleBalloonTailKindStrokeWidth);
  return settings;
}

// Parts.

std::vector<Bubble*> Balloon::bubbles() const {
  std::vector<Bubble*> out;
  for (const auto& e : elements())
    if (auto* b = dynamic_cast<Bubble*>(e.get())) out.push_back(b);
  return out;
}

std::vector<Tail*> Balloon::tails() const {
  std::vector<Tail*> out;
  for (const auto& e : elements())
    if (auto* t = dynamic_cast<Tail*>(e.get())) out.push_back(t);
  return out;
}

// The search runs over the list on every call, so the answer changes as soon as the first bubble
// is deleted or the bubbles are reordered; don't hold the pointer across such edits.
Bubble* Balloon::primaryBubble() const {
  for (const auto& e : elements())
    if (auto* b = dynamic_cast<Bubble*>(e.get())) return b;
  ZVLogWarn("Balloon with no bubble!");
  return nullptr;
}

bool Balloon::isPrimaryBubble(const Bubble* bubble) const {
  for (const auto& e : elements())
    if (auto* b = dynamic_cast<Bubble*>(e.get())) return b == bubble;
  return false;
}

// Gives null both for the primary bubble and for a bubble that isn't in this balloon. For bubbles
// A, B, C in list order, C yields B, B yields A and A yields null.
Bubble* Balloon::bubblePreceding(const Bubble* bubble) const {
  Bubble* previous = nullptr;
  for (Bubble* b : bubbles()) {
    if (b == bubble) return previous;
    previous = b;
  }
  return nullptr;
}

// The zero point stands for "no preceding bubble", so check for a primary bubble first where that
// differs from a real origin.
Point Balloon::tailOriginForBubble(const Bubble* bubble) const {
  Bubble* previous = bubblePreceding(bubble);
  return previous ? previous->center() : Point{};
}

// The first match in list order wins where bubbles overlap. The extension test lets a hit on a
// connecting tail count as a hit on the bubble that owns it.
Bubble* Balloon::bubbleUnderPoint(Point p) const {
  for (Bubble* b : bubbles())
    if (b->containsPoint(p) || b->extensionContainsPoint(p)) return b;
  return nullptr;
}

Tail* Balloon::tailUnderPoint(Point p) const {
  for (Tail* t : tails())
    if (t->containsPoint(p)) return t;
  return nullptr;
}

Element* Balloon::lastSelectedSubelementOrPrimaryBubble() const {
  if (Element* e = lastSelectedSubelement()) return e;
  return primaryBubble();
}

// The base class inserts the part first; the back pointer then lets the part ask the balloon for
// its neighbours, tail type and tail width.
void Balloon::addElementAtIndex(Element* element, size_t index) {
  Assembly::addElementAtIndex(element, index);
  if (auto* bubble = dynamic_cast<Bubble*>(element)) bubble->setBalloon(this);
  else if (auto* tail = dynamic_cast<Tail*>(element)) tail->setBalloon(this);
}

void Balloon::deleteElement(Element* element) {
  // The primary bubble has to be noted before the removal, since afterwards the next bubble in the
  // list would already be found in its place.
  Ref<Bubble> primary;
  for (const auto& e : elements())
    if (auto* b = dynamic_cast<Bubble*>(e.get())) {
      primary = Ref<Bubble>(b);
      break;
    }
  // Holds the element through the removal, which may drop the list's reference to it.
  Ref<Element> keep(element);
  Assembly::deleteElement(element);
  // When the primary bubble goes, the next one takes over and the tails must start from its
  // center. For any other part the tails stay put, and it is enough to recompute the bends between
  // the remaining bubbles.
  if (primary && primary.get() == element) updateTails();
  else updateBubbles();
}

// Makes a bubble with the last one's size and type, placed diagonally below and beside it and
// holding a placeholder text. It gives null for a balloon without bubbles, and it makes no
// addElementAtIndex call itself.
Ref<Bubble> Balloon::newBubble() {
  std::vector<Bubble*> all = bubbles();
  if (all.empty()) return nullptr;
  Bubble* last = all.back();
  auto bubble = Bubble::create(last->size(), last->type(), this);
  Point p = bestLocationForNewBubble(bubble.get());
  // The location is a center, while the page check needs a rectangle. For a center of (180, 140)
  // and a size of 80 by 40 the origin is (140, 120); the center is worked out again afterwards
  // because the check may have shifted the rectangle.
  Rect r{{p.x - bubble->size().width / 2, p.y - bubble->size().height / 2}, bubble->size()};
  // Without a page the rectangle is empty, which puts the bubble's center at the zero point.
  r = page() ? ZVEnsureRectIsInsideRect(r, page()->frame()) : Rect{};
  bubble->moveToPoint({r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2});
  bubble->setPlainText(Bundle::localizedString(QStringLiteral("More words here...")));
  return bubble;
}

Point Balloon::bestLocationForNewBubble(const Bubble* bubble) const {
  std::vector<Bubble*> all = bubbles();
  Point c = all.empty() ? Point{} : all.back()->center();
  Size s = bubble ? bubble->size() : Size{};
  // The offset is one full size of the new bubble in both directions: a last center of (100, 100)
  // and a size of 80 by 40 give (180, 140).
  return {c.x + s.width, c.y + s.height};
}

// Call this after the primary bubble has moved or been replaced. Tails move their start to its
// center, and those not edited by hand get a fresh bend, which depends on the new start and so
// comes second.
void Balloon::updateTails() {
  Bubble* primary = primaryBubble();
  Point c = primary ? ZVCenterOfRect(primary->frame()) : Point{};
  for (Tail* tail : tails()) {
    if (tail->startPoint() != c) tail->setStartPoint(c);
    if (!tail->isEdited()) tail->resetControlPoints();
  }
  updateBubbles();
}

// Bends edited by hand are kept. The geometry is taken last so that it covers the new bends.
void Balloon::updateBubbles() {
  for (Bubble* bubble : bubbles())
    if (!bubble->isTailEdited()) bubble->resetControlPoints();
  updateGeometryFromSubcomponents();
}

// Turns the chain of bubbles round, so that the last becomes the primary one and carries the
// tails. Bubbles keep their places; list order, tail starts and connecting bends change. With
// fewer than two bubbles there is nothing to turn.
void Balloon::flipTailConnection() {
  std::vector<Bubble*> all = bubbles();
  if (all.size() < 2) return;
  inTransaction([&] {
    Point first = all.front()->center(), last = all.back()->center();
    // The tails shift by the distance between the two end bubbles: from centers (0, 0) and (50,
    // 20), a tail starting at (0, 0) then starts at (50, 20).
    Point d{last.x - first.x, last.y - first.y};
    for (Tail* tail : tails()) {
      Point s = tail->startPoint();
      tail->moveToPointWithSubElementsUpdateBalloon({s.x + d.x, s.y + d.y}, false, false);
    }
    // The references keep the bubbles alive while they are out of the list. The base class methods
    // are called directly so that deleteElement doesn't recompute bends against a half-emptied
    // chain.
    std::vector<Ref<Bubble>> reversed(all.rbegin(), all.rend());
    for (const auto& b : reversed) Assembly::deleteElement(b.get());
    for (const auto& b : reversed) Assembly::addElementAtIndex(b.get(), elements().size());
    // A bend belongs to the later bubble of a pair, so it must change owner when the order turns.
    // For A, B, C the list becomes C, B, A: A takes B's bend and then B takes C's, both flipped
    // because they now run the other way. Going from the end down reads B's bend before it is
    // overwritten.
    for (size_t k = reversed.size() - 1; k >= 1; --k) {
      Bubble* before = reversed[k - 1].get();
      reversed[k]->setTailIsEdited(before->isTailEdited());
      reversed[k]->setCurvature(before->curvature() ? before->curvature()->copyWithFlippedControlPoints().get()
                                                    : nullptr);
    }
    updateGeometryFromSubcomponents();
  });
}

// The change runs before this returns, so it may capture locals by reference.
template <class F>
void Balloon::inTransaction(F&& change) {
  beginTransaction(kZCKElementTransactionExtent);
  change();
  endTransaction();
}

// Keys, coding, copying.

Value Balloon::valueForKey(const QString& key) const {
  // The flag is gathered from the parts and not stored in the balloon, so it is answered before
  // the base class lookup. An empty value means the parts differ or there are none.
  if (key == AutocurveKey) {
    std::optional<bool> common = autocurve();
    return common ? Value(*common) : Value();
  }
  return Assembly::valueForKey(key);
}

void Balloon::setValueForKey(const Value& value, const QString& key) {
  if (key == AutocurveKey) return setAutocurve(value.toBool());
  Assembly::setValueForKey(value, key);
}

Ref<Object> Balloon::initWithCoder(Coder& coder) {
  Assembly::initWithCoder(coder);
  for (const auto& e : elements()) {
    if (auto* bubble = dynamic_cast<Bubble*>(e.get())) bubble->setBalloon(this);
    else if (auto* tail = dynamic_cast<Tail*>(e.get())) tail->setBalloon(this);
  }
  // A balloon needs a bubble for its tails and text, so null tells the caller to drop it.
  if (bubbles().empty()) {
    ZVLogWarn("Balloon with no bubble - ignoring it");
    return nullptr;
  }
  // Either key marks data whose type and variety need no defaults. Without both, the type is read
  // from its own key and the variety is derived from it.
  if (coder.containsValueForKey(VarietyKey) || coder.containsValueForKey(PinnedKey)) {
    // The type and variety travel in the style overrides; older keys win only when present.
    if (coder.containsValueForKey(TypeKey))
      setOverrideSilently(StyleBalloonBubbleType, Value(coder.decodeInt32ForKey(TypeKey)));
    if (coder.containsValueForKey(VarietyKey))
      setOverrideSilently(StyleBalloonBubbleVariety,
                          Value(clampedBubbleVariety(coder.decodeFloatForKey(VarietyKey))));
  } else {
    int32_t type = coder.decodeInt32ForKey(TypeKey);
    setOverrideSilently(StyleBalloonBubbleType, Value(type));
    setOverrideSilently(StyleBalloonBubbleVariety, Value(defaultVarietyForType(type)));
    Bubble* primary = primaryBubble();
    // Further bubbles without a stored bend get an automatic one. This relies on the back pointers
    // set above and on the bubble order, since the bend is computed towards the preceding bubble.
    for (Bubble* bubble : bubbles())
      if (bubble != primary && !bubble->curvature()) bubble->resetControlPoints();
  }
  return Ref<Object>(this);
}

Ref<Object> Balloon::copy() const {
  Ref<Object> made = Assembly::copy();
  for (const auto& e : elements()) {
    // Points the source's parts back at the source once the base copy is done, so they keep
    // answering to this balloon; the const_cast is needed because setBalloon takes a mutable one.
    if (auto* bubble = dynamic_cast<Bubble*>(e.get())) bubble->setBalloon(const_cast<Balloon*>(this));
    else if (auto* tail = dynamic_cast<Tail*>(e.get())) tail->setBalloon(const_cast<Balloon*>(this));
  }
  if (auto* balloon = dynamic_cast<Balloon*>(made.get())) balloon->relayoutText();
  return made;
}

bool Balloon::isEqualToElement(const Element* other) const {
  return dynamic_cast<const Balloon*>(other) && Assembly::isEqualToElement(other);
}

QString Balloon::description() const {
  return stringWithFormat("%@ type: '%@' elements: %lu", Element::description(), nameForBubbleType(type()),
                          uint64_t(elements().size()));
}

}  // namespace vg
