/*
 * Gives comic panels their outline, finds the elements that belong to them and turns panels into
 * template dictionaries and back. An edited contour wins over the style's shape wherever an
 * outline or clipping path is asked for. Moves and resizes are turned into an affine transform for
 * applyTransformToSubElements, which carries the referring elements first and transforms the panel
 * last; rotation has its own loop because it works on angles. Elements refer to their panel, not
 * the reverse, so each query searches the page or the owner anew and nothing is cached here.
 */
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"

#include "Dozoruzidov/ZVDarevEro/Model/Elements/ComicBase.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/ModelDecoding.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleValues.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Dozoruzidov/ZVDarevEro/Model/ZVBezierPathLegacyPoints.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVPathTextForm.h"

namespace vg {

VG_DEFINE_CLASS(Panel)
VG_DEFINE_CLASS(ArtPanel)

namespace {
const QString StyleTemplateKey = QStringLiteral("Style"), IrregularKey = QStringLiteral("Irregular"),
              PathTemplateKey = QStringLiteral("Path"), FrameTemplateKey = QStringLiteral("Frame"),
              AngleTemplateKey = QStringLiteral("Angle"), PointsKey = QStringLiteral("Points"),
              NumPointsKey = QStringLiteral("NumPoints");

// Shared by both panel classes, so their default outlines stay alike. The factor of 10 has no
// effect on shape type 0, a plain rectangle, but becomes the radius as soon as one of the types
// from 2 to 8 is chosen.
void setPanelStroke(StyleDef& style) {
  style.changeValueForKey(styleColorCalibratedWhite(0.0, 1.0), StyleStrokeColor);
  style.changeFloatValueForKey(1.0f, StyleStrokeWidth);
  style.changeBoolValueForKey(true, StyleStrokeEnabled);
  style.changeIntValueForKey(0, StyleShapeType);
  style.changeFloatValueForKey(10.0f, StyleShapeFactor);
}

// A missing or unusable irregular outline gives none.
Ref<ZVBezierPath> templateOutline(const Dictionary& templ) {
  // A point array takes precedence over a path string. All eight slots must be present and
  // readable even when the count below uses fewer of them, and entries after the eighth are
  // ignored.
  if (ArrayPtr points = templ.get(PointsKey).array()) {
    if (points->size() < 8) {
      ZVLogWarn("panel template holds %lu points, not 8; refused", uint64_t(points->size()));
      return nullptr;
    }
    Point slots[8];
    for (size_t i = 0; i < 8; ++i)
      if (!pointFromString((*points)[i].string(), &slots[i])) {
        ZVLogWarn("panel template point %lu is unreadable; refused", uint64_t(i));
        return nullptr;
      }
    // The stored count is limited to the slots that were filled: 12 becomes 8 and -3 becomes 0, so
    // the path builder cannot read past the array.
    int64_t count = std::clamp<int64_t>(templ.get(NumPointsKey).toInt64(), 0, 8);
    return pathFromLegacyPointArrayCount(slots, unsigned(count));
  }
  Ref<ZVBezierPath> path = ZVBezierPathFromString(templ.get(PathTemplateKey).string());
  return path && !path->isEmpty() ? path : nullptr;
}
}  // namespace

void Panel::describe(ClassBuilder<Panel>& b) { addElementClassMethods<Panel>(b); }
void ArtPanel::describe(ClassBuilder<ArtPanel>& b) { addElementClassMethods<ArtPanel>(b); }

QStringList Panel::requiredStyleFragments() {
  static const QStringList fragments{StyleFragmentComposite, StyleFragmentFill, StyleFragmentTexture,
                                     StyleFragmentShape,     StyleFragmentStroke, StyleFragmentShadow};
  return fragments;
}

void Panel::adjustDefaultValuesInStyle(StyleDef& style) {
  setPanelStroke(style);
  style.changeValueForKey(styleGradientWithSingleColor(styleColorCalibratedRGB(1, 1, 1, 1)), StyleFillGradient);
  style.changeBoolValueForKey(true, StyleFillEnabled);
}

// Has neither fill nor texture, unlike Panel, which is why the defaults below set the stroke
// alone.
QStringList ArtPanel::requiredStyleFragments() {
  static const QStringList fragments{StyleFragmentComposite, StyleFragmentShape, StyleFragmentStroke,
                                     StyleFragmentShadow};
  return fragments;
}

void ArtPanel::adjustDefaultValuesInStyle(StyleDef& style) { setPanelStroke(style); }

// The comic's registered panel class decides what is made, so a caller may receive a subclass. If
// that class yields no Panel, a plain one is used, and the result is therefore not null.
Ref<Panel> Panel::panelWithStyleSize(StyleDef* style, Size size) {
  Ref<Panel> panel = dynamicCast<Panel>(ComicBase::panelClass().createInstance());
  if (!panel) panel = make<Panel>();
  panel->initWithSizeStyle(size, style);
  return panel;
}

// The index is the same number that outlinePathSimple switches on, so a new shape needs an entry
// in both, in the same place, and a higher upper bound here. Numbers outside 0 to 8 give a null
// string.
QString Panel::localizedNameForShapeType(int kind) {
  static const char* names[] = {"Square", "Oval", "Rounded", "Beveled", "Inset Rounded",
                                "Inset Square", "Skewed", "Twisted", "Scroll"};
  if (kind < 0 || kind > 8) return {};
  return QString::fromUtf8(names[kind]);
}

// An edited contour is returned as a copy, so callers may change the result without touching the
// panel. Otherwise the path is built afresh from the frame and the effective style values, and an
// unknown shape number is logged and drawn as a rectangle.
Ref<ZVBezierPath> Panel::outlinePathSimple(bool) const {
  if (path()) return path()->copyPath();
  int kind = effectiveStyleValue(StyleShapeType).toInt();
  float radius = effectiveStyleValue(StyleShapeFactor).toFloat();
  Rect f = frame();
  switch (kind) {
    case 0: return ZVBezierPath::bezierPathWithRect(f);
    case 1: return ZVBezierPath::bezierPathWithOvalInRect(f);
    case 2: return ZVBezierPath::bezierPathWithRoundedRectRadius(f, radius);
    case 3: return ZVBezierPath::bezierPathWithBeveledRectRadius(f, radius);
    case 4: return ZVBezierPath::bezierPathWithInsetRoundedRectRadius(f, radius);
    case 5: return ZVBezierPath::bezierPathWithInsetSquareRectRadius(f, radius);
    case 6: return ZVBezierPath::bezierPathWithSkewedRectRadius(f, radius);
    case 7: return ZVBezierPath::bezierPathWithTwistedRectRadius(f, radius);
    case 8: return ZVBezierPath::bezierPathWithScrollRectRadius(f, radius);
    default:
      ZVLogWarn("unknown panel outline style: %d", kind);
      return ZVBezierPath::bezierPathWithRect(f);
  }
}

// The scroll (type 8) has a separate outline for clipping; the other shapes and any edited contour
// use the base class's path. The test for path() comes first because the style's shape type no
// longer matters once the contour is edited.
Ref<ZVBezierPath> Panel::clippingPath() const {
  if (!path() && effectiveStyleValue(StyleShapeType).toInt() == 8)
    return ZVBezierPath::bezierPathWithScrollRectRadiusForClipping(frame(), effectiveStyleValue(StyleShapeFactor).toFloat(),
                                                                 true);
  return Contour::clippingPath();
}

// Asks the page, so members of groups are found too. A panel that is on no page has none. Compare
// clippedElements, which looks only at direct neighbours and needs no page, just an owner.
std::vector<Element*> Panel::panelElements() const {
  Page* pg = page();
  return pg ? pg->elementsReferencingPanel(this) : std::vector<Element*>{};
}

namespace {
// The elements beside the panel: its owner's, or for a copy of a master-page panel
// the other master-page copies of the page that shows it.
const ElementList* elementsBesidePanel(const Panel& panel) {
  Assembly* o = panel.owner();
  if (!o) return nullptr;
  // A copied panel is owned by the page but is not among its elements, so the cache is searched
  // for this very object. Without this the page's own elements would be searched, and those do not
  // refer to the copy.
  if (auto* pg = dynamic_cast<Page*>(o))
    if (const ElementList* copies = pg->masterPageElementCache())
      for (const auto& e : *copies)
        if (e.get() == &panel) return copies;
  return &o->elements();
}
}  // namespace

std::vector<Element*> Panel::clippedElements() const {
  std::vector<Element*> out;
  const ElementList* beside = elementsBesidePanel(*this);
  if (!beside) return out;
  for (const auto& e : *beside)
    if (e.get() != this && e->panel() == this && e->shouldClip()) out.push_back(e.get());
  return out;
}

bool Panel::hasImage() const {
  for (Element* e : clippedElements())
    if (e->isImage() && e->isClipped()) return true;
  return false;
}

// Images are the one kind accepted; null is refused.
bool Panel::canAcceptElement(const Element* element) const { return element && element->isImage(); }

std::vector<Panel*> Panel::findPanelsInElementArray(const std::vector<Element*>& elements) {
  std::vector<Panel*> out;
  for (Element* e : elements)
    if (auto* p = dynamic_cast<Panel*>(e)) out.push_back(p);
  return out;
}

// The elements are collected before the panel moves, because panelElements asks the panel's
// current page and would query the destination afterwards. The references keep them alive while
// they change pages.
void Panel::moveToPageWithSubElements(Page* pg, bool withSubElements) {
  std::vector<Ref<Element>> carried;
  if (withSubElements)
    for (Element* e : panelElements()) carried.emplace_back(e);
  Element::moveToPage(pg);
  for (const auto& e : carried) e->moveToPage(pg);
}

// Each element's new centre is worked out from its old one before the element is transformed, then
// set explicitly, so its place relative to the panel follows the transform whatever applyTransform
// does to its position. With a null transform the elements are left alone.
void Panel::applyTransformToSubElements(const ZVAffineTransform* t, bool withSubElements) {
  if (withSubElements && t)
    for (Element* e : panelElements()) {
      Ref<Element> keep(e);
      Point c = t->transformPoint(e->center());
      e->applyTransform(t);
      e->moveToPoint(c);
    }
  Contour::applyTransform(t);
}

// The target is a centre, not an origin. Moving a panel centred at (10, 20) to (15, 18) shifts it
// and its elements by (5, -2).
void Panel::moveToPointWithSubElements(Point p, bool withSubElements) {
  auto t = ZVAffineTransform::transform();
  t->translateXByYBy(p.x - center().x, p.y - center().y);
  applyTransformToSubElements(t.get(), withSubElements);
}

// Scales about the panel's centre, which therefore stays put. Going from 100 by 50 to 200 by 50
// scales by 2 and 1, so an element centred 30 units right of the middle ends 60 units right of it.
void Panel::resizeToSizeWithSubElements(Size s, bool withSubElements) {
  if (size().width == 0 || size().height == 0) {
    if (!path()) setSize(s);  // no finite scale from an empty frame
    return;
  }
  auto t = ZVAffineTransform::transformToScaleXByYByAroundPoint(s.width / size().width, s.height / size().height, center());
  applyTransformToSubElements(t.get(), withSubElements);
}

// The angle is absolute for the panel, while its elements turn by the difference. Taking a panel
// from 10 to 40 degrees turns an element at 5 degrees to 35 and swings its centre 30 degrees
// around the panel's. The difference has to be read before the panel itself is rotated.
void Panel::rotateByDegreesWithSubElements(double degrees, bool withSubElements) {
  if (withSubElements) {
    double delta = degrees - angle();
    auto r = ZVAffineTransform::transformToRotateByDegreesAroundPoint(delta, center());
    for (Element* e : panelElements()) {
      Ref<Element> keep(e);
      Point c = r->transformPoint(e->center());
      e->rotateByDegrees(e->angle() + delta);
      e->moveToPoint(c);
    }
  }
  Contour::rotateByDegrees(degrees);
}

// Writes either the contour or the frame, with the Irregular flag telling panelWithTemplate which
// one to read. The style is stored by name, so its look depends on the stylesheet used when
// reading.
DictionaryPtr Panel::asTemplate() const {
  auto t = makeDictionary();
  t->set(IrregularKey, Value(hasUserContour()));
  if (hasUserContour()) t->set(PathTemplateKey, Value(NSStringFromZVBezierPath(outlinePath().get())));
  else t->set(FrameTemplateKey, Value(stringFromRect(frame())));
  t->set(StyleTemplateKey, Value(styleDef() ? styleDef()->name() : StyleNameDefault));
  t->set(AngleTemplateKey, Value(angle()));
  return t;
}

Ref<Panel> Panel::panelWithTemplate(const Dictionary& templ, Stylesheet* stylesheet) {
  QString type = ComicBase::panelClass().callClassMethod(QStringLiteral("styleType")).string();
  QString name = templ.contains(StyleTemplateKey) ? templ.get(StyleTemplateKey).string() : StyleNameDefault;
  StyleDef* style = stylesheet ? stylesheet->styleWithNameType(name, type) : nullptr;
  // A style name the stylesheet does not know falls back to its default style; without a
  // stylesheet the panel is made with a null style.
  if (!style && stylesheet) style = stylesheet->styleWithNameType(StyleNameDefault, type);
  Ref<Panel> panel = panelWithStyleSize(style, {0, 0});
  if (templ.get(IrregularKey).toBool()) {
    Ref<ZVBezierPath> outline = templateOutline(templ);
    if (!outline) return nullptr;
    panel->setPath(outline.get());
    panel->updateGeometry();
  } else {
    Rect f;
    if (!rectFromString(templ.get(FrameTemplateKey).string(), &f)) {
      ZVLogWarn("panel template frame is unreadable; refused");
      return nullptr;
    }
    // A frame written with a negative width or height still gives a positive size: a width of -100
    // becomes 100.
    panel->setSize({std::fabs(f.size.width), std::fabs(f.size.height)});
    panel->setCenter(ZVCenterOfRect(f));
  }
  if (templ.contains(AngleTemplateKey)) {
    // An angle that is infinite or not a number becomes 0, so it cannot spread into later
    // geometry.
    float a = templ.get(AngleTemplateKey).toFloat();
    panel->setAngle(std::isfinite(a) ? a : 0.0f);
  }
  return panel;
}

}  // namespace vg
