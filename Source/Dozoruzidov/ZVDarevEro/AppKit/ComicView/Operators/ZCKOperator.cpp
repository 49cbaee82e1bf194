/*
 * Manages the handles (affordances) and read-outs (decorations) around something being edited. A
 * press goes through hitAffordance, which makes the handle it finds the active one; drags, nudges,
 * alignment and modifier changes are then passed to that handle. Drawing runs in the order of the
 * list and hit tests run against it, so the handle added last lies on top and is hit first within
 * its drawing pass. Redraws, text read-outs and text editing go through the platform interface,
 * and much of the code does nothing while none is set.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKOperator.h"

#include <algorithm>

#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Formatters/ZCKUnitsFormatter.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"
#include "Platform/Graphics/AffineTransform.h"
#include "Platform/Graphics/RectFunctions.h"

namespace vg {

VG_DEFINE_CLASS(ZCKOperatorDecoration)
VG_DEFINE_CLASS(ZCKOperatorTextDecoration)
VG_DEFINE_CLASS(ZCKOperatorAffordance)
VG_DEFINE_CLASS(ZCKOperator)
VG_DEFINE_CLASS(ZCKOperatorExtension)

void ZCKOperatorExtension::initWithOperator(ZCKOperator* op) { m_operator = WeakRef<ZCKOperator>(op); }

// ---- Decorations ----------------------------------------------------------------------

void ZCKOperatorDecoration::initWithOperator(ZCKOperator* op) { m_operator = WeakRef<ZCKOperator>(op); }

QString ZCKOperatorDecoration::description() const {
  const Rect e = extent();
  return QStringLiteral("%1 tag: %2 type: %3 location: {%4, %5} extent: {{%6, %7}, {%8, %9}}")
      .arg(objectClass().name())
      .arg(m_tag)
      .arg(m_type)
      .arg(m_location.x)
      .arg(m_location.y)
      .arg(e.origin.x)
      .arg(e.origin.y)
      .arg(e.size.width)
      .arg(e.size.height);
}

ZCKOperatorTextDecoration::ZCKOperatorTextDecoration() = default;
ZCKOperatorTextDecoration::~ZCKOperatorTextDecoration() = default;

ZCKUnitsFormatter* ZCKOperatorTextDecoration::formatter() const {
  // A read-out lives for one drag: the units of the moment serve it.
  if (!m_formatter) m_formatter = ZCKUnitsFormatter::create(false);
  return m_formatter.get();
}

// After a null is set, formatter() makes a default one at its next use.
void ZCKOperatorTextDecoration::setFormatter(ZCKUnitsFormatter* formatter) { m_formatter = Ref<ZCKUnitsFormatter>(formatter); }

QString ZCKOperatorTextDecoration::formattedLength(double points) const {
  return formatter()->stringForObjectValue(Value(float(points)));
}

// The operator is held weakly, so it may be gone; the rectangle is then zero and draw() does
// nothing.
Rect ZCKOperatorTextDecoration::textRect() const {
  ZCKOperator* op = operatorObject();
  ZCKOperatorInterface* iface = op ? op->platformInterface() : nullptr;
  return iface ? iface->displayRectForDecorationText(text(), location()) : RectZero;
}

void ZCKOperatorTextDecoration::draw() {
  ZCKOperator* op = operatorObject();
  if (ZCKOperatorInterface* iface = op ? op->platformInterface() : nullptr) iface->displayDecorationText(text(), location());
}

// ---- Affordances ----------------------------------------------------------------------

void ZCKOperatorAffordance::initWithOperator(ZCKOperator* op) {
  ZCKOperatorDecoration::initWithOperator(op);
  m_initialPoint = m_currentPoint = ZVPointInvalid;
}

// The validity of the current point is the drag state itself: beginDrag sets it and endDrag makes
// it invalid again. An override that skips these base calls has to keep the point up to date.
bool ZCKOperatorAffordance::isResponding() const { return ZVPointIsValid(m_currentPoint); }

void ZCKOperatorAffordance::beginDrag(Point point) { m_initialPoint = m_currentPoint = point; }

void ZCKOperatorAffordance::continueDrag(Point point) { m_currentPoint = point; }

void ZCKOperatorAffordance::endDrag(Point) {
  m_initialPoint = m_currentPoint = ZVPointInvalid;
  if (ZCKOperator* op = operatorObject()) op->setNeedsDisplay();
}

Rect ZCKOperatorAffordance::extent() const {
  ZCKOperator* op = operatorObject();
  return op ? op->extent() : RectZero;
}

void ZCKOperatorAffordance::validate() {
  if (ZCKOperator* op = operatorObject()) op->setNeedsDisplay();
}

Responder* ZCKOperatorAffordance::naturalNextResponder() const { return operatorObject(); }

// ---- Operator -------------------------------------------------------------------------

ZCKOperator::~ZCKOperator() = default;

// The reference to the owner keeps that object alive until a later call replaces it.
void ZCKOperator::setPlatformInterface(ZCKOperatorInterface* platformInterface, Object* owner) {
  m_platformInterface = platformInterface;
  m_platformInterfaceOwner = Ref<Object>(owner);
}

View* ZCKOperator::comicView() const { return m_delegate ? m_delegate->comicViewForOperator(const_cast<ZCKOperator*>(this)) : nullptr; }

Rect ZCKOperator::frameExpandedForAffordances() const {
  Rect r = frame();
  for (const auto& a : m_affordances)
    if (a->enabled()) r = RectUnion(r, a->extent());
  return r;
}

// Turns the frame around its own middle, whereas extent() turns around editingCenter(). A quarter
// turn of a 100 by 20 frame gives bounds of 20 by 100.
Rect ZCKOperator::extentWithoutAffordances() const {
  const Rect f = frame();
  if (RectIsNull(f) || editingAngle() == 0) return f;
  return ZVBoundsOfRotatedRectAroundPoint(editingAngle(), {f.origin.x + f.size.width / 2, f.origin.y + f.size.height / 2}, f);
}

Rect ZCKOperator::extent() const {
  if (!m_platformInterface) return RectZero;
  Rect r = frameExpandedForAffordances();
  if (!RectIsNull(r)) {
    // One point is added on every side before turning: a frame at (10, 10) of 100 by 50 becomes
    // (9, 9) of 102 by 52.
    r = RectInset(r, -1, -1);
    if (editingAngle() != 0) r = ZVBoundsOfRotatedRectAroundPoint(editingAngle(), editingCenter(), r);
  }
  // Decorations are joined after the rotation, because they are drawn unrotated.
  for (const auto& d : m_decorations)
    if (d->enabled()) r = RectUnion(r, d->extent());
  return m_platformInterface->adjustExtentIfNeeded(r);
}

// Asking for the list can shrink it, as handles that have become invalid are dropped first. Code
// that may change the list while walking it needs a copy, not this reference.
const std::vector<Ref<ZCKOperatorAffordance>>& ZCKOperator::affordances() {
  validateAffordances();
  return m_affordances;
}

// Works in two steps: the invalid handles are collected and told of their removal, then erased.
// The collected references keep them alive meanwhile, and erasing by identity removes just the
// ones that were told.
void ZCKOperator::validateAffordances() {
  std::vector<Ref<ZCKOperatorAffordance>> invalid;
  for (const auto& a : m_affordances)
    if (!a->isValid()) invalid.push_back(a);
  if (invalid.empty()) return;
  for (const auto& a : invalid) {
    if (a == m_activeAffordance) m_activeAffordance = nullptr;
    a->willBeRemoved();
  }
  std::erase_if(m_affordances, [&](const Ref<ZCKOperatorAffordance>& a) {
    return std::find(invalid.begin(), invalid.end(), a) != invalid.end();
  });
}

// Neither the handle nor its tag is checked for duplicates; with two handles of one tag,
// affordanceWithTag finds the one added first.
void ZCKOperator::addAffordance(ZCKOperatorAffordance* affordance) {
  if (!affordance) return;
  m_affordances.push_back(Ref<ZCKOperatorAffordance>(affordance));
  setNeedsDisplay();
}

ZCKOperatorAffordance* ZCKOperator::affordanceWithTag(int64_t tag) {
  for (const auto& a : affordances())
    if (a->tag() == tag) return a.get();
  return nullptr;
}

void ZCKOperator::removeAffordance(ZCKOperatorAffordance* affordance) {
  if (!affordance) return;
  // The list may hold the last reference, so the handle is kept alive until the end of the method.
  Ref<ZCKOperatorAffordance> keep(affordance);
  // Asked for while the handle is still listed, so that the area to redraw includes it.
  setNeedsDisplay();
  affordance->willBeRemoved();
  if (m_activeAffordance == keep) m_activeAffordance = nullptr;
  std::erase(m_affordances, keep);
}

void ZCKOperator::removeAffordanceWithTag(int64_t tag) { removeAffordance(affordanceWithTag(tag)); }

void ZCKOperator::removeAllAffordances() {
  setNeedsDisplay();
  m_activeAffordance = nullptr;
  const auto all = m_affordances;
  // Walks a copy, so a handle that changes the list in willBeRemoved does not upset the loop.
  for (const auto& a : all) a->willBeRemoved();
  m_affordances.clear();
}

void ZCKOperator::removeSecondaryAffordances() {
  const auto all = m_affordances;
  for (const auto& a : all)
    if (a->isSecondary()) removeAffordance(a.get());
}

// Makes a handle but does not add it; the caller passes it to addAffordance. The result is null
// without a delegate, when the delegate refuses the class or when the class is not an affordance,
// so callers have to test it.
Ref<ZCKOperatorAffordance> ZCKOperator::newAffordanceOfClass(const Class* cls) {
  if (!cls || !m_delegate || !cls->isSubclassOf(ZCKOperatorAffordance::staticClass())) return nullptr;
  if (!m_delegate->operatorShouldProvideAffordanceOfClass(this, *cls)) return nullptr;
  Ref<Object> made = cls->createInstance();
  Ref<ZCKOperatorAffordance> affordance(dynamic_cast<ZCKOperatorAffordance*>(made.get()));
  if (affordance) affordance->initWithOperator(this);
  return affordance;
}

// Tells whether an enabled handle lies under the point without making it active, unlike
// hitAffordance.
bool ZCKOperator::affordanceHandleContainsPoint(Point point) {
  const auto& list = affordances();
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (!(*it)->enabled()) continue;
    if ((*it)->hitTest((*it)->isAlignedWithEditingAngle() ? convertPointToOperator(point) : point)) return true;
  }
  return false;
}

void ZCKOperator::addDecoration(ZCKOperatorDecoration* decoration) {
  if (!decoration) return;
  m_decorations.push_back(Ref<ZCKOperatorDecoration>(decoration));
  setNeedsDisplay();
}

ZCKOperatorDecoration* ZCKOperator::decorationWithTag(int64_t tag) const {
  for (const auto& d : m_decorations)
    if (d->tag() == tag) return d.get();
  return nullptr;
}

// Removes one decoration at most, the first with this tag.
void ZCKOperator::removeDecorationWithTag(int64_t tag) {
  setNeedsDisplay();
  auto it = std::find_if(m_decorations.begin(), m_decorations.end(), [&](const auto& d) { return d->tag() == tag; });
  if (it != m_decorations.end()) m_decorations.erase(it);
}

void ZCKOperator::removeAllDecorations() {
  setNeedsDisplay();
  m_decorations.clear();
  setNeedsDisplay();
}

std::vector<ZCKOperatorDecoration*> ZCKOperator::dynamicDecorations() const {
  std::vector<ZCKOperatorDecoration*> out;
  for (const auto& d : m_decorations)
    if (d->dynamic()) out.push_back(d.get());
  return out;
}

void ZCKOperator::removeDynamicDecorations() {
  // The first request covers the area with the dynamic decorations and the one after the erase
  // covers what is left.
  setNeedsDisplay();
  std::erase_if(m_decorations, [](const auto& d) { return d->dynamic(); });
  setNeedsDisplay();
}

void ZCKOperator::updateDecorationsLocations() {
  // The decorations are about to move, so their old places are marked here and their new ones
  // after the loop.
  setNeedsDisplay();
  if (m_platformInterface)
    for (const auto& d : m_decorations) d->setLocation(m_platformInterface->bestLocationForDecorationType(d->type()));
  setNeedsDisplay();
}

// Marks the extent as it is at this moment. A change that shrinks or moves the extent therefore
// needs a call before it, or the old drawing stays on the canvas; one that grows it needs a call
// after.
void ZCKOperator::setNeedsDisplay() {
  if (m_platformInterface) m_platformInterface->needsDisplayInRect(extent());
}

void ZCKOperator::drawRect(const Rect&) {
  if (m_platformInterface && m_platformInterface->isTextEditing()) return;
  if (m_platformInterface) m_platformInterface->saveGraphicsState();
  // The rotation applies between the save and the restore, so the aligned handles turn with the
  // element while the unaligned ones and the decorations are drawn upright.
  establishDrawingRotation();
  drawAlignedAffordances();
  if (m_platformInterface) m_platformInterface->restoreGraphicsState();
  drawUnalignedAffordances();
  drawDecorations();
}

namespace {
void drawAffordancePass(ZCKOperator& op, const std::vector<Ref<ZCKOperatorAffordance>>& list, bool aligned) {
  const bool responding = op.isRespondingToUserInput();
  for (const auto& a : list) {
    if (!a->enabled() || a->isAlignedWithEditingAngle() != aligned) continue;
    // During a drag most of the view is left free: a handle stays visible only if it asks to.
    if (responding && !a->drawsHandlesDuringInteraction()) continue;
    a->draw();
  }
}
}  // namespace

// Drawing may change the list: the aligned pass walks a copy.
void ZCKOperator::drawAlignedAffordances() {
  const auto list = affordances();
  drawAffordancePass(*this, list, true);
}

void ZCKOperator::drawUnalignedAffordances() {
  const auto list = affordances();
  drawAffordancePass(*this, list, false);
}

void ZCKOperator::drawDecorations() {
  const bool responding = isRespondingToUserInput();
  const auto decorations = m_decorations;
  // Dynamic decorations appear only while the user is interacting; the others are drawn at rest
  // too.
  for (const auto& d : decorations)
    if (d->enabled() && (responding || !d->dynamic())) d->draw();
}

// A hit replaces the active handle, but a miss leaves the former one in place, so a null result
// does not mean that none is active.
ZCKOperatorAffordance* ZCKOperator::hitAffordance(Point point) {
  const auto list = affordances();
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (!(*it)->enabled()) continue;
    // Aligned handles are tested in unrotated coordinates, so the point is turned back by the
    // editing angle first.
    const Point p = (*it)->isAlignedWithEditingAngle() ? rotatePointToOperator(point) : point;
    if ((*it)->hitTest(p)) {
      m_activeAffordance = *it;
      return it->get();
    }
  }
  return nullptr;
}

// Searches in the same order as hitAffordance but leaves the active handle as it was.
ZCKOperatorAffordance* ZCKOperator::doubleHitAffordance(Point viewPoint) {
  const auto list = affordances();
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (!(*it)->enabled()) continue;
    const Point p = (*it)->isAlignedWithEditingAngle() ? convertPointToOperator(viewPoint) : viewPoint;
    if ((*it)->doubleHitTest(p)) return it->get();
  }
  return nullptr;
}

// The factor applies to the current frame, not to the one at the start of the gesture, so calls
// multiply: from a width of 200, two calls with 1.1 give 220 and then 242.
bool ZCKOperator::pinch(double factor) {
  const Rect f = frame();
  resizeToSize({f.size.width * factor, f.size.height * factor});
  return true;
}

void ZCKOperator::modifiersChanged() {
  if (m_activeAffordance) m_activeAffordance->modifiersChanged();
}

bool ZCKOperator::drag(Point point) {
  if (!m_activeAffordance) return false;
  m_activeAffordance->continueDrag(point);
  // Follows the handle's own step, so the read-outs are placed by the geometry the drag has just
  // produced.
  updateDecorationsLocations();
  return true;
}

bool ZCKOperator::nudge(int direction) { return m_activeAffordance && m_activeAffordance->nudgeSelection(direction); }

bool ZCKOperator::align(int64_t alignment) { return m_activeAffordance && m_activeAffordance->alignSelection(alignment); }

// Tests the whole extent, with its margin, enabled handles and decorations, so a point outside the
// frame can count as inside.
bool ZCKOperator::containsPoint(Point point) const { return RectContainsPoint(extent(), point); }

void ZCKOperator::wasDeactivated() {
  // The interface ends its editing while the handles are still listed; close() comes last, after
  // the final redraw request.
  if (m_platformInterface) m_platformInterface->endEditing();
  for (const auto& a : m_affordances) a->willBeRemoved();
  removeAllAffordances();
  setNeedsDisplay();
  close();
}

void ZCKOperator::endEditing() {
  setNeedsDisplay();
  removeDynamicDecorations();
  if (m_platformInterface) m_platformInterface->endEditing();
}

// A single handle in mid-drag is enough; otherwise the delegate decides, and without one the
// answer is no.
bool ZCKOperator::isRespondingToUserInput() const {
  for (const auto& a : m_affordances)
    if (a->isResponding()) return true;
  return m_delegate && m_delegate->isOperatorRespondingToUserInput(const_cast<ZCKOperator*>(this));
}

bool ZCKOperator::validate() {
  // Walks a copy from the last handle to the first, since validating a handle may change the list.
  // The result is true in every case.
  const auto list = m_affordances;
  for (auto it = list.rbegin(); it != list.rend(); ++it) (*it)->validate();
  return true;
}

// The inverse of rotatePointFromOperator: both turn around editingCenter(), by opposite angles.
// With a quarter turn, a point at (0, 10) from the center comes back to (10, 0). Changing the
// center or the sign in one of them means changing both.
Point ZCKOperator::rotatePointToOperator(Point point) const {
  const double a = editingAngle();
  if (a == 0) return point;
  return PointApplyAffineTransform(point, zvdetail::rotationAroundPoint(-a, editingCenter()));
}

Point ZCKOperator::rotatePointFromOperator(Point point) const {
  const double a = editingAngle();
  if (a == 0) return point;
  return PointApplyAffineTransform(point, zvdetail::rotationAroundPoint(a, editingCenter()));
}

}  // namespace vg
