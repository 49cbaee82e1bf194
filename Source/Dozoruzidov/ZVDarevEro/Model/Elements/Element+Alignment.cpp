// Edges of element sets, aligning one element and the element comparators.
#include <cmath>
#include <limits>

#include "Dozoruzidov/ZVDarevEro/Model/Elements/Element.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Platform/Graphics/RectFunctions.h"

namespace vg {

namespace {

// The smallest minimum and largest maximum over the frames, from the last element on.
struct Span {
  // The zeros are what the edge methods answer for an empty list.
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
};

Span spanOf(const std::vector<Element*>& elements) {
  Span s;
  if (elements.empty()) return s;
  Rect last = elements.back()->frame();
  // Starting from a real frame matters: with zeros, frames at 10 to 30 and 50 to 70 would give a
  // minimum of 0 instead of 10. The frames are taken without rotation.
  s = {last.minX(), last.maxX(), last.minY(), last.maxY()};
  for (Element* e : elements) {
    Rect f = e->frame();
    s.minX = std::min(s.minX, f.minX());
    s.maxX = std::max(s.maxX, f.maxX());
    s.minY = std::min(s.minY, f.minY());
    s.maxY = std::max(s.maxY, f.maxY());
  }
  return s;
}

// Equal values give 0, and so do two infinities, which lets off-page elements compare alike.
int order(double a, double b) { return a < b ? -1 : a > b ? 1 : 0; }

// The part of the extent that lies on the page, or the whole extent when there is no page.
Rect visibleRect(const Element* e) {
  Page* page = e->page();
  return page ? RectIntersection(e->extent(), page->extent()) : e->extent();
}

double visibleCoordinate(const Rect& r, bool x) {
  // Outside its page: the null rect's coordinates (infinite), so such elements sort
  // after those on the page and compare alike among themselves.
  if (RectIsNull(r)) return std::numeric_limits<double>::infinity();
  return x ? r.origin.x : r.origin.y;
}

}  // namespace

double Element::leftEdgeOfElements(const std::vector<Element*>& e) { return spanOf(e).minX; }
double Element::rightEdgeOfElements(const std::vector<Element*>& e) { return spanOf(e).maxX; }
double Element::topEdgeOfElements(const std::vector<Element*>& e) { return spanOf(e).minY; }
double Element::bottomEdgeOfElements(const std::vector<Element*>& e) { return spanOf(e).maxY; }
// The middle of the joint span, not the mean of the centers: frames at 10 to 30 and 30 to 110 give
// 60, whereas their centers average 45.
double Element::middleColumnOfElements(const std::vector<Element*>& e) {
  Span s = spanOf(e);
  return e.empty() ? 0 : (s.minX + s.maxX) / 2;
}
double Element::middleRowOfElements(const std::vector<Element*>& e) {
  Span s = spanOf(e);
  return e.empty() ? 0 : (s.minY + s.maxY) / 2;
}

namespace {
// A clipped element is aligned by moving its panel, which carries it along.
Element* movedForAlignment(Element* e) { return e->isClipped() ? static_cast<Element*>(e->panel()) : e; }
}  // namespace

void Element::leftAlignToPoint(double x) {
  Element* m = movedForAlignment(this);
  // The distance is measured from the frame of whatever is moved. For a clipped element it is the
  // panel's edge that lands on x: a panel starting at 100 moves by -20 to reach 80.
  m->_moveByDelta({x - m->frame().minX(), 0});
}
void Element::rightAlignToPoint(double x) {
  Element* m = movedForAlignment(this);
  m->_moveByDelta({x - m->frame().maxX(), 0});
}
void Element::topAlignToPoint(double y) {
  Element* m = movedForAlignment(this);
  m->_moveByDelta({0, y - m->frame().minY()});
}
void Element::bottomAlignToPoint(double y) {
  Element* m = movedForAlignment(this);
  m->_moveByDelta({0, y - m->frame().maxY()});
}
// Both center alignments move this element itself, without going through movedForAlignment.
void Element::centerColumnAlignToPoint(double x) { _moveByDelta({x - m_center.x, 0}); }
void Element::centerRowAlignToPoint(double y) { _moveByDelta({0, y - m_center.y}); }

// An element without a page, or a null one, gets NotFound and so sorts after those with a real
// index; two such elements compare equal.
int Element::zIndexCompare(const Element* other) const {
  auto indexIn = [](const Element* e) {
    Page* p = e ? e->page() : nullptr;
    return p ? p->zOrderIndexOfElement(e) : Assembly::NotFound;
  };
  size_t a = indexIn(this), b = indexIn(other);
  return a < b ? -1 : a > b ? 1 : 0;
}

// Narrowing to float makes tiny differences count as equal: 100 and 100.000001 become the same
// value.
int Element::compareCenterX(const Element* o) const { return order(float(m_center.x), float(o->m_center.x)); }
int Element::compareCenterY(const Element* o) const { return order(float(m_center.y), float(o->m_center.y)); }
// An element reaching from -20 onto a page that starts at 0 compares as 0, since only its visible
// part counts.
int Element::compareElementVisibleX(const Element* o) const {
  return order(visibleCoordinate(visibleRect(this), true), visibleCoordinate(visibleRect(o), true));
}
int Element::compareElementVisibleY(const Element* o) const {
  return order(visibleCoordinate(visibleRect(this), false), visibleCoordinate(visibleRect(o), false));
}

}  // namespace vg
