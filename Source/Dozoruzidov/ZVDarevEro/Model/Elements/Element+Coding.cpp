// The element archive keys, copying, value equality and description.
#include <cmath>

#include "Dozoruzidov/ZVDarevEro/Model/Elements/ComicBase.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Element.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/GroupElement.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/ModelDecoding.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVFoundation/ZVXMLArchiver.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometryKeyedCoding.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/StringFormat.h"

namespace vg {

namespace {
// These strings are the archive format, so changing one makes the values stored under it
// unreadable. The clipSource key is read by initWithCoder but not written by encodeWithCoder.
const QString FrameKey = QStringLiteral("frame"), AngleKey = QStringLiteral("angle"),
              PinnedKey = QStringLiteral("pinned"), LockKey = QStringLiteral("lock"),
              HiddenKey = QStringLiteral("hidden"), ClipKey = QStringLiteral("clipToFrame"),
              PageKey = QStringLiteral("page"), PanelKey = QStringLiteral("panel"),
              GroupKey = QStringLiteral("group"), StyleKey = QStringLiteral("style"),
              OverridesKey = QStringLiteral("styleOverrides"), ClipSourceKey = QStringLiteral("clipSource");

// Page units beyond this are not a drawing anyone made.
constexpr double MaxCoordinate = 1e7;

// The panel is written in full where a reference to it would come before the panel
// itself (a panel above the elements it clips): a conditional reference there would be
// dropped and the clipping lost. Only a panel on the page being written is written so.
void encodePanel(Coder& coder, Panel* panel, Page* page) {
  // Any other kind of coder makes this cast null and so gets the conditional reference.
  auto* xml = dynamic_cast<ZVXMLArchiver*>(&coder);
  if (xml && panel && page && panel->page() == page && xml->hasEncodedObject(page) && !xml->hasEncodedObject(panel))
    coder.encodeObjectForKey(Value(panel), PanelKey);
  else
    coder.encodeConditionalObjectForKey(Value(panel), PanelKey);
}
}  // namespace

void Element::encodeWithCoder(Coder& coder) const {
  encodeZVRectForKey(coder, frame(), FrameKey);
  coder.encodeFloatForKey(m_angle, AngleKey);
  coder.encodeBoolForKey(m_pinned, PinnedKey);
  coder.encodeBoolForKey(m_locked, LockKey);
  coder.encodeBoolForKey(m_hidden, HiddenKey);
  coder.encodeBoolForKey(m_shouldClip, ClipKey);
  // Page and group are written as conditional references, so archiving an element does not by
  // itself pull its containers into the archive. The style and its overrides are written in full.
  coder.encodeConditionalObjectForKey(Value(pageLink()), PageKey);
  encodePanel(coder, panel(), pageLink());
  coder.encodeConditionalObjectForKey(Value(group()), GroupKey);
  coder.encodeObjectForKey(Value(m_styleDef), StyleKey);
  coder.encodeObjectForKey(Value(std::make_shared<Dictionary>(m_styleOverrides)), OverridesKey);
}

Ref<Object> Element::initWithCoder(Coder& coder) {
  Rect f = decodeZVRectForKey(coder, FrameKey);
  double x = clampedFinite(f.origin.x, -MaxCoordinate, MaxCoordinate);
  double y = clampedFinite(f.origin.y, -MaxCoordinate, MaxCoordinate);
  double w = clampedFinite(f.size.width, 0, MaxCoordinate), h = clampedFinite(f.size.height, 0, MaxCoordinate);
  // A stored width of 2e7 is cut to 1e7, differs from the stored value and so adds the warning. A
  // stored NaN also triggers it, because NaN is unequal to everything.
  if (x != f.origin.x || y != f.origin.y || w != f.size.width || h != f.size.height)
    addDecodingWarning(coder, QStringLiteral("An element's frame was out of range and has been limited"));
  m_size = {w, h};
  // Rebuilt from the limited values, as the archive holds a frame and not a center: x 10 and width
  // 40 give 30.
  m_center = {x + w / 2, y + h / 2};
  // When this key, or one of the three flags after it, is absent, the member keeps the value it
  // had before decoding.
  if (coder.containsValueForKey(AngleKey)) {
    float a = coder.decodeFloatForKey(AngleKey);
    // The remainder keeps its sign, so 450 becomes 90 and -450 becomes -90. An infinite or NaN
    // angle becomes 0.
    setAngle(std::isfinite(a) ? std::fmod(a, 360.0f) : 0.0f);
  }
  if (coder.containsValueForKey(PinnedKey)) m_pinned = coder.decodeBoolForKey(PinnedKey);
  if (coder.containsValueForKey(LockKey)) m_locked = coder.decodeBoolForKey(LockKey);
  if (coder.containsValueForKey(HiddenKey)) m_hidden = coder.decodeBoolForKey(HiddenKey);
  m_shouldClip = coder.decodeBoolForKey(ClipKey);
  // Page, panel and group are held weakly, so an element does not keep the objects that contain it
  // alive. The page is requested as the class chosen through setPageClass.
  if (coder.containsValueForKey(PageKey))
    m_page = WeakRef<Object>(decodeObjectOfClassForKey(coder, ComicBase::pageClass(), PageKey).get());
  if (coder.containsValueForKey(PanelKey))
    m_panel = WeakRef<Object>(decodeObjectOfClassForKey(coder, Panel::staticClass(), PanelKey).get());
  if (coder.containsValueForKey(GroupKey))
    m_group = WeakRef<Object>(decodeObjectOfClassForKey(coder, GroupElement::staticClass(), GroupKey).get());
  // The static cast relies on the decoding helper answering either a StyleDef or nothing.
  m_styleDef = Ref<StyleDef>(static_cast<StyleDef*>(decodeObjectOfClassForKey(coder, StyleDef::staticClass(), StyleKey).get()));
  if (DictionaryPtr overrides = coder.decodeObjectForKey(OverridesKey).dictionary()) {
    // Values are checked one by one, so an unsuitable override is dropped without losing the
    // others.
    for (const auto& [key, value] : *overrides)
      if (StyleDef::isAllowedSettingValue(value)) m_styleOverrides.set(key, value);
  }
  if (coder.containsValueForKey(ClipSourceKey)) {
    Value source = coder.decodeObjectForKey(ClipSourceKey);
    ZVLogInfo("adjusting clipSource %@", source);
    // Used only when the panel key gave no panel, and only if the source really is one.
    if (auto* p = source.as<Panel>(); p && !panel()) m_panel = WeakRef<Object>(p);
  }
  return Ref<Object>(this);
}

// The instance is made from the runtime class, so a subclass gets a copy of its own type and can
// add its fields afterwards, as Contour::copy does. The style definition is shared with the
// source. Pinned and locked state and the group are not carried over.
Ref<Object> Element::copy() const {
  Ref<Object> made = objectClass().createInstance();
  auto* e = dynamic_cast<Element*>(made.get());
  if (!e) return nullptr;
  e->initWithSizeStyle(m_size, m_styleDef.get());
  e->setCenter(m_center);
  e->setShouldClip(m_shouldClip);
  e->setHidden(m_hidden);
  e->setAngle(m_angle);
  for (const auto& [key, value] : m_styleOverrides) {
    // Overrides must not be shared, or changing one in the copy would reach the source. A value
    // that holds no object, or whose object yields no copy, goes through deepCopy instead.
    Ref<Object> copied = value.object() ? value.object()->copy() : nullptr;
    e->m_styleOverrides.set(key, copied ? Value(copied) : value.deepCopy());
  }
  // The comic, page and panel are attached after the geometry and style are in place.
  e->setComic(comic());
  e->setPage(pageLink());
  e->setPanel(panel());
  e->setVirgin(m_virgin);
  return made;
}

// Geometry may differ by 0.001, but the style must be the very same object, not just an equal one.
// Angles are compared as plain numbers, so 0 and 360 differ. Page, panel and group play no part.
bool Element::isEqualToElement(const Element* o) const {
  if (!o) return false;
  return ZVEqualPoints(m_center, o->m_center, 0.001) && ZVEqualSizes(m_size, o->m_size, 0.001) &&
         std::fabs(m_angle - o->m_angle) <= 0.001f && m_hidden == o->m_hidden && m_shouldClip == o->m_shouldClip &&
         m_styleDef.get() == o->m_styleDef.get() && m_styleOverrides.isEqual(o->m_styleOverrides);
}

QString Element::description() const {
  return stringWithFormat("%@ center: %@ size: %@", Object::description(), Value(m_center).description(),
                          Value(m_size).description());
}

}  // namespace vg
