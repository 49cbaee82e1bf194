/*
 * Keeps a bubble's type, variety, tail bend and link to its balloon, and routes reads and writes
 * by key to whichever object owns the value. A key is tried as the curvature, then as a picture
 * key, then as one forwarded to the balloon, and after that goes to the base class; undefined keys
 * end at the bubble's own overrides or at the balloon. A primary bubble hands changes of balloon
 * type and autocurve to its balloon, while others apply them to themselves. Change notices lay the
 * text out again, so decoding and copying mark the layout stale once type and variety are in
 * place.
 */
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Bubble.h"

#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Balloon.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/BalloonPartSupport.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/BubblePathGenerators.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Tail.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/ElementKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageHelper.h"
#include "Dozoruzidov/ZVDarevEro/Model/ModelDecoding.h"
#include "Dozoruzidov/ZVDarevEro/Model/PathNode.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/StringFormat.h"

namespace vg {

VG_DEFINE_CLASS(Bubble)

namespace {
// The master key marks the older archive form, which has the tail flag under isTailEdited;
// encodeWithCoder writes balloon and tailIsEdited instead. balloonType and balloonVariety are
// second names for type and variety.
const QString BalloonKey = QStringLiteral("balloon"), CurvatureKey = QStringLiteral("curvature"),
              TypeKey = QStringLiteral("type"), VarietyKey = QStringLiteral("variety"),
              TailIsEditedKey = QStringLiteral("tailIsEdited"), IsTailEditedKey = QStringLiteral("isTailEdited"),
              BalloonTypeKey = QStringLiteral("balloonType"), BalloonVarietyKey = QStringLiteral("balloonVariety"),
              AutocurveKey = QStringLiteral("autocurve"), MasterKey = QStringLiteral("master"),
              ImageHelperKey = QStringLiteral("imageHelper"), FilterSettingsKey = QStringLiteral("filterSettings");

}  // namespace

void Bubble::describe(ClassBuilder<Bubble>& b) {
  // The two type names read the same field but write differently: type only stores the number,
  // while balloonType may go through the balloon and also resets the variety. Entries without a
  // setter are derived values.
  b.property("type", &Bubble::type, &Bubble::setType)
      .property("variety", &Bubble::variety, &Bubble::setVariety)
      .property("balloonType", &Bubble::balloonType, &Bubble::setBalloonType)
      .property("balloonVariety", &Bubble::balloonVariety, &Bubble::setVariety)
      .property("tailIsEdited", &Bubble::isTailEdited, &Bubble::setTailIsEdited)
      .property("isTailEdited", &Bubble::isTailEdited, &Bubble::setTailIsEdited)
      .property("autocurve", &Bubble::autocurve, &Bubble::setAutocurve)
      .property("isPrimary", &Bubble::isPrimary)
      .property("flippedVerticalAxis", &Bubble::flippedVerticalAxis, &Bubble::setFlippedVerticalAxis)
      .property("flippedHorizontalAxis", &Bubble::flippedHorizontalAxis, &Bubble::setFlippedHorizontalAxis)
      .property("isImage", &Bubble::isImage)
      .property("canBeFlipped", &Bubble::canBeFlipped)
      .property("hasFilteredImage", &Bubble::hasFilteredImage)
      .property("hasFileInfo", &Bubble::hasFileInfo)
      .property("fileInfo", &Bubble::fileInfo);
  addElementClassMethods<Bubble>(b);
}

// Built once, on first use. Corrections are entered as paths through the settings, so a parameter
// p becomes filterSettings.p, and both spellings of the tail flag are listed.
const KeySet& Bubble::otherUndoableProperties() {
  static const KeySet keys = [] {
    KeySet k = BubbleTextBase::otherUndoableProperties() |
               KeySet{QStringLiteral("flippedVerticalAxis"), QStringLiteral("flippedHorizontalAxis"),
                      QStringLiteral("imageHandle"), TypeKey, VarietyKey, CurvatureKey, IsTailEditedKey,
                      TailIsEditedKey};
    for (const QString& key : ZVImageCorrectionProcessor::parametersKeys()) k.insert(FilterSettingsKey + u'.' + key);
    return k;
  }();
  return keys;
}

QStringList Bubble::requiredStyleFragments() { return {StyleFragmentFont, StyleFragmentText, StyleFragmentImage}; }

// Type and variety are assigned directly, without notices, and before the picture setters, whose
// notices can lay the text out and need both. Without a balloon the style is null.
Bubble& Bubble::initWithSizeTypeBalloon(Size size, int32_t type, Balloon* balloon) {
  initWithSizeStyle(size, balloon ? balloon->styleDef() : nullptr);
  m_balloon = WeakRef<Object>(balloon);
  m_type = type;
  m_variety = defaultVarietyForType(type);
  setImageHelper(nullptr);
  setFilterSettings(nullptr);
  initImageCorrection();
  return *this;
}

Ref<Bubble> Bubble::create(Size size, int32_t type, Balloon* balloon) {
  auto bubble = make<Bubble>();
  bubble->initWithSizeTypeBalloon(size, type, balloon);
  return bubble;
}

// The link is weak, so this is null once the balloon is gone, and callers must test it. The
// returned pointer does not keep the balloon alive.
Balloon* Bubble::balloon() const { return dynamic_cast<Balloon*>(m_balloon.lock().get()); }
void Bubble::setBalloon(Balloon* balloon) { m_balloon = WeakRef<Object>(balloon); }

// A bubble without a balloon is not primary, so the setters that ask this apply the change to the
// bubble itself.
bool Bubble::isPrimary() const {
  Balloon* b = balloon();
  return b && b->isPrimaryBubble(this);
}

Element* Bubble::mainElement() { return balloon(); }

// The outer notices serve observers of the second name. Variety and tails stay as they are;
// changeType is the method that keeps them in step with the type.
void Bubble::setType(int32_t type) {
  willChangeValueForKey(BalloonTypeKey);
  announce(TypeKey, [&] { m_type = type; });
  didChangeValueForKey(BalloonTypeKey);
}

// The value is stored as given; the clamp to the allowed range is applied when decoding.
void Bubble::setVariety(float variety) {
  willChangeValueForKey(BalloonVarietyKey);
  announce(VarietyKey, [&] { m_variety = variety; });
  didChangeValueForKey(BalloonVarietyKey);
}

// For a primary bubble the change belongs to the whole balloon, so the balloon carries it out.
void Bubble::setBalloonType(int32_t type) {
  Balloon* b = balloon();
  if (b && isPrimary()) b->changeType(type);
  else changeType(type);
}

// Choosing the current type again does nothing, so an adjusted variety survives: type 3 with
// variety 0.7 keeps 0.7 when asked for 3, but asked for 2 it takes the default of 2. The tails
// follow only the primary bubble, and their thought flag is cleared as well as set.
void Bubble::changeType(int32_t type) {
  if (type == m_type) return;
  changeInBalloon(balloon(), true, [&] {
    setType(type);
    setVariety(defaultVarietyForType(type));
    if (Balloon* b = balloon(); b && isPrimary())
      for (Tail* tail : b->tails()) tail->setIsThoughtTail(type == kBubbleTypeThought);
  });
}

void Bubble::setCurvature(const PathNode* node) {
  announce(CurvatureKey, [&] { m_curvature = immutableCopyOfNode(node); });
}

void Bubble::setTailIsEdited(bool edited) {
  // The strong reference keeps the balloon alive through the notices, so the one that got the
  // opening notice also gets the closing one. Both objects announce autocurve because it is the
  // opposite of the flag stored here.
  Ref<Balloon> owner(balloon());
  if (owner) owner->willChangeValueForKey(AutocurveKey);
  willChangeValueForKey(AutocurveKey);
  announce(TailIsEditedKey, [&] { m_tailIsEdited = edited; });
  didChangeValueForKey(AutocurveKey);
  if (owner) owner->didChangeValueForKey(AutocurveKey);
}

void Bubble::setAutocurve(bool on) {
  Balloon* b = balloon();
  if (b && isPrimary()) b->setAutocurve(on);
  else changeAutocurve(on);
}

// Keys.

Value Bubble::valueForKey(const QString& key) const {
  if (key == CurvatureKey) return Value(m_curvature);
  if (key == BalloonKey) return Value(balloon());
  bool picture = false;
  // The flag decides, since an empty value can be the right answer for a picture key.
  if (Value v = pictureValueForKey(key, &picture); picture) return v;
  // Without a balloon a forwarded key reads as empty and does not fall back to the base class.
  if (isKeyForwardedToBalloon(key)) {
    Balloon* b = balloon();
    return b ? b->valueForKey(key) : Value();
  }
  return BubbleTextBase::valueForKey(key);
}

void Bubble::setValueForKey(const Value& value, const QString& key) {
  if (key == CurvatureKey) return setCurvature(value.as<PathNode>());
  if (setPictureValueForKey(value, key)) return;
  // Without a balloon a forwarded write is dropped, not stored on the bubble.
  if (isKeyForwardedToBalloon(key)) {
    if (Balloon* b = balloon()) b->setValueForKey(value, key);
    return;
  }
  BubbleTextBase::setValueForKey(value, key);
}

// An own override wins only for the kinds of style key a bubble may own. Once it is removed, the
// balloon's value shows through again.
Value Bubble::valueForUndefinedKey(const QString& key) const {
  if (isBubbleOwnStyleKey(key) && hasOverrideForKey(key)) return styleOverrides().get(key);
  if (Balloon* b = balloon()) return b->valueForKey(key);
  return BubbleTextBase::valueForUndefinedKey(key);
}

// A key the bubble may own stays with the bubble even if it had no override before; other keys
// change the balloon, and with it what its other bubbles read.
void Bubble::setValueForUndefinedKey(const Value& value, const QString& key) {
  if (isBubbleOwnStyleKey(key)) return BubbleTextBase::setValueForUndefinedKey(value, key);
  if (Balloon* b = balloon()) b->setValueForKey(value, key);
}

// The primary bubble's font also becomes the balloon's, while a secondary bubble keeps the change
// to itself.
void Bubble::_setValueForFontKey(const Value& value, const QString& key) {
  BubbleTextBase::_setValueForFontKey(value, key);
  if (Balloon* b = balloon(); b && isPrimary()) b->_doSetValueForUndefinedKey(value, key);
}

void Bubble::removeOverrideForKey(const QString& key) { removeOverrideSilently(key); }

// The setters store the new value before this notice, so the layout made here already uses it.
void Bubble::didChangeValueForKey(const QString& key) {
  BubbleTextBase::didChangeValueForKey(key);
  relayoutText();
}

// A curvature change stops here and does not reach the base class. After a panel change the text
// is laid out before the base class handles it.
void Bubble::keyPathChangedFromValueToValue(const QString& keyPath, const Value& oldValue, const Value& newValue) {
  if (keyPath == CurvatureKey) return;
  if (keyPath == ElementKey::panel) relayoutText();
  BubbleTextBase::keyPathChangedFromValueToValue(keyPath, oldValue, newValue);
}

// Coding.

void Bubble::encodeWithCoder(Coder& coder) const {
  BubbleTextBase::encodeWithCoder(coder);
  // A conditional reference does not by itself pull the balloon into the archive, so a bubble can
  // be archived without its owner.
  coder.encodeConditionalObjectForKey(Value(balloon()), BalloonKey);
  coder.encodeObjectForKey(Value(m_curvature), CurvatureKey);
  coder.encodeObjectForKey(Value(m_imageHelper), ImageHelperKey);
  coder.encodeInt32ForKey(m_type, TypeKey);
  coder.encodeFloatForKey(m_variety, VarietyKey);
  coder.encodeBoolForKey(m_tailIsEdited, TailIsEditedKey);
  coder.encodeObjectForKey(Value(m_filterSettings), FilterSettingsKey);
}

Ref<Object> Bubble::initWithCoder(Coder& coder) {
  BubbleTextBase::initWithCoder(coder);
  auto decodeNode = [&](const QString& key) {
    return Ref<PathNode>(static_cast<PathNode*>(decodeObjectOfClassForKey(coder, PathNode::staticClass(), key).get()));
  };
  auto decodeVariety = [&] { return clampedBubbleVariety(coder.decodeFloatForKey(VarietyKey)); };
  // The presence of the master key alone selects the older form. There the type is read before the
  // variety, because a missing variety takes the default of that type.
  if (coder.containsValueForKey(MasterKey)) {
    m_balloon = WeakRef<Object>(decodeObjectOfClassForKey(coder, Balloon::staticClass(), MasterKey).get());
    m_type = coder.decodeInt32ForKey(TypeKey);
    m_variety = coder.containsValueForKey(VarietyKey) ? decodeVariety() : defaultVarietyForType(m_type);
    if (coder.containsValueForKey(CurvatureKey)) m_curvature = decodeNode(CurvatureKey);
    if (coder.containsValueForKey(IsTailEditedKey)) m_tailIsEdited = coder.decodeBoolForKey(IsTailEditedKey);
    decodeOlderPicture(coder);
    setNeedsRelayout();
    return Ref<Object>(this);
  }
  // Here each key is optional, and a missing one leaves the field as it was, which in a new bubble
  // means type 0, variety 0 and an unedited tail.
  if (coder.containsValueForKey(BalloonKey))
    m_balloon = WeakRef<Object>(decodeObjectOfClassForKey(coder, Balloon::staticClass(), BalloonKey).get());
  if (coder.containsValueForKey(CurvatureKey)) m_curvature = decodeNode(CurvatureKey);
  decodePicture(coder);
  if (coder.containsValueForKey(TypeKey)) m_type = coder.decodeInt32ForKey(TypeKey);
  if (coder.containsValueForKey(VarietyKey)) m_variety = decodeVariety();
  if (coder.containsValueForKey(TailIsEditedKey)) m_tailIsEdited = coder.decodeBoolForKey(TailIsEditedKey);
  // Laid out on first use with the type and variety read: a layout made while reading
  // (the picture's change notices) had neither.
  setNeedsRelayout();
  return Ref<Object>(this);
}

// The fields are set directly, without notices, before the picture is copied. The copy still
// points to the same balloon until setBalloon is called. The curvature node is shared, which works
// because setCurvature replaces the node instead of editing it.
Ref<Object> Bubble::copy() const {
  Ref<Object> made = BubbleTextBase::copy();
  if (auto* b = dynamic_cast<Bubble*>(made.get())) {
    b->m_type = m_type;
    b->m_variety = m_variety;
    b->m_curvature = m_curvature;
    b->m_tailIsEdited = m_tailIsEdited;
    b->m_balloon = m_balloon;
    copyPictureTo(*b);
    // The base copy laid the text out before the copy had its type and variety.
    b->setNeedsRelayout();
  }
  return made;
}

// The classes must match exactly, so a subclass object is never equal to a plain bubble. Varieties
// are compared without tolerance. Two missing curvatures count as equal, one missing does not. The
// balloon, the tail flag and the picture are not compared in this method.
bool Bubble::isEqualToElement(const Element* other) const {
  auto* o = dynamic_cast<const Bubble*>(other);
  if (!o || o->objectClass().name() != objectClass().name() || !BubbleTextBase::isEqualToElement(other)) return false;
  if (o->m_type != m_type || o->m_variety != m_variety) return false;
  if (!m_curvature || !o->m_curvature) return !m_curvature && !o->m_curvature;
  return m_curvature->isEqualToPathNode(o->m_curvature.get());
}

QString Bubble::description() const {
  return stringWithFormat("%@ type: '%@' primary: %@", BubbleTextBase::description(), nameForBubbleType(m_type),
                          QString::fromLatin1(isPrimary() ? "YES" : "NO"));
}

}  // namespace vg
