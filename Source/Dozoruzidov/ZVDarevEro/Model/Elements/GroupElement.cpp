/*
 * Keeps a group's frame wrapped around its members while they are added, removed, moved or
 * transformed. Those edits end in updateGeometryFromSubcomponents, which works in the group's
 * unrotated frame; a resize is turned into a scale about the centre and handed to applyTransform.
 * Membership is held twice, in the assembly's list and in each member's group pointer, so both
 * have to change together.
 */
#include "Dozoruzidov/ZVDarevEro/Model/Elements/GroupElement.h"

#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVGeometry.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/StringFormat.h"
#include "Platform/Graphics/RectFunctions.h"

namespace vg {

VG_DEFINE_CLASS(GroupElement)

namespace {
const QString MaintainAspectRatioKey = QStringLiteral("maintainAspectRatio");
}

void GroupElement::describe(ClassBuilder<GroupElement>& b) { addElementClassMethods<GroupElement>(b); }

// Fewer than two entries, a null entry or a locked one refuses the grouping. Where all elements
// have a page, comparing each with its predecessor is enough, since equality carries along the
// list.
bool GroupElement::elementsCanBeGrouped(const std::vector<Element*>& elements) {
  if (elements.size() < 2) return false;
  Page* previous = nullptr;
  for (size_t i = 0; i < elements.size(); ++i) {
    Element* e = elements[i];
    if (!e || e->locked()) return false;
    if (i > 0 && previous && e->page() != previous) return false;
    previous = e->page();
  }
  return true;
}

void GroupElement::addElementAtIndex(Element* element, size_t index) {
  Assembly::addElementAtIndex(element, index);
  // Checked after the base call, so that the group pointer is set only on an element the assembly
  // now really lists.
  if (element && zOrderIndexOfElement(element) != NotFound) element->setGroup(this);
  updateGeometryFromSubcomponents();
}

void GroupElement::deleteElement(Element* element) {
  // Has to be read before the base call, after which the list can no longer tell whether the
  // element belonged here.
  bool member = zOrderIndexOfElement(element) != NotFound;
  Assembly::deleteElement(element);
  if (member) element->setGroup(nullptr);
  updateGeometryFromSubcomponents();
}

// The union of the members' rotated frames, taken in the group's unrotated frame about
// its current centre. The union's centre is in that frame too, so it is turned back
// into page coordinates before it becomes the group's centre.
void GroupElement::updateGeometryFromSubcomponents() {
  Rect u = RectNull;
  for (const auto& m : elements()) {
    // A clipped member is left out when its panel is in the group too; the panel's own frame
    // stands for it.
    if (m->isClipped() && zOrderIndexOfElement(m->panel()) != NotFound) continue;
    // Only the turn relative to the group matters in this frame: a member at 75 degrees in a group
    // at 30 is bounded as if turned by 45.
    double d = float(m->angle() - angle());
    Point c = convertPointToElement(m->center());
    Rect r = ZVMakeRectFromCenterAndSize(c, m->size());
    u = RectUnion(u, ZVBoundsOfRotatedRectAroundPoint(d, c, r));
  }
  if (RectIsNull(u)) return;  // no member to enclose: the frame stays
  // Size and centre are set only when they differ, so an unchanged frame triggers no setter.
  if (u.size != size()) setSize(u.size);
  Point c = convertPointFromElement(ZVCenterOfRect(u));
  if (c != center()) setCenter(c);
}

// The flag is ignored: members always move along, and the frame is then measured from them.
void GroupElement::moveToPointWithSubElements(Point p, bool) {
  Assembly::moveToPointWithSubElements(p, true);
  updateGeometryFromSubcomponents();
}

void GroupElement::applyTransformToSubElements(const ZVAffineTransform* t, bool) {
  if (!t) return;
  // Walks a copy of the list, so that changes made to it during the loop can't disturb the
  // iteration.
  for (const auto& member : ElementList(elements())) {
    // The transform is meant for the group's unrotated frame, hence the conversion in and out. The
    // target is computed before the member is transformed, as that may shift its centre;
    // moveToPoint then settles it.
    Point c = convertPointFromElement(t->transformPoint(convertPointToElement(member->center())));
    if (member->angle() == 0) {
      member->applyTransform(t);
    } else {
      // Turns the member's axes into the group's, applies the transform there and turns back. With
      // the group at 0 and a member at 90 degrees, doubling the horizontal scale doubles the
      // member's own height.
      auto first = ZVAffineTransform::transform();
      first->rotateByDegrees(member->angle() - angle());
      auto second = ZVAffineTransform::transform();
      second->rotateByDegrees(angle() - member->angle());
      auto combined = ZVAffineTransform::transform();
      combined->appendTransform(t);
      combined->prependTransform(first.get());
      combined->appendTransform(second.get());
      member->applyTransform(combined.get());
    }
    member->moveToPoint(c);
  }
  updateGeometryFromSubcomponents();
}

void GroupElement::resizeToSizeWithSubElements(Size s, bool) {
  if (size().width == 0 || size().height == 0) return;  // no finite scale from an empty frame
  // Going from 200 x 100 to 300 x 50 gives the factors 1.5 and 0.5.
  auto t = ZVAffineTransform::transformToScaleXByYByAroundPoint(s.width / size().width, s.height / size().height, center());
  applyTransform(t.get());
}

// Members without a path are skipped, and the result is null when none has one. The first path
// found is taken as it is, not copied.
Ref<ZVBezierPath> GroupElement::envelopePath() const {
  Ref<ZVBezierPath> u;
  for (const auto& m : elements()) {
    Ref<ZVBezierPath> p = m->envelopePath();
    if (!p) continue;
    u = u ? u->unionWith(p.get()) : p;
  }
  return u;
}

QString GroupElement::description() const {
  return stringWithFormat("%@ elementCount: %lu", Element::description(), uint64_t(elements().size()));
}

void GroupElement::encodeWithCoder(Coder& coder) const {
  Assembly::encodeWithCoder(coder);
  // Writes the field itself, because the getter returns false whatever is stored.
  coder.encodeBoolForKey(m_maintainAspectRatio, MaintainAspectRatioKey);
}

Ref<Object> GroupElement::initWithCoder(Coder& coder) {
  Assembly::initWithCoder(coder);
  m_maintainAspectRatio = coder.decodeBoolForKey(MaintainAspectRatioKey);
  // The members' links back to page and group are set from here, which needs the list decoded by
  // the base call.
  for (const auto& m : elements()) {
    m->setPage(page());
    m->setGroup(this);
  }
  return Ref<Object>(this);
}

}  // namespace vg
