#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditor.h"

#include <cmath>

#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Balloon.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Bubble.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Element.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Lettering/Lettering.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/TextElement.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"
#include "Platform/Graphics/GraphicsContext.h"

namespace vg {

VG_DEFINE_CLASS(ZCKElementEditor)
VG_DEFINE_CLASS(ZCKBubbleEditor)
VG_DEFINE_CLASS(ZCKElementEditorInterface)

void ZCKElementEditor::initWithElement(Element* element) { m_element = Ref<Element>(element); }

Page* ZCKElementEditor::page() const {
  if (m_element && m_element->page()) return m_element->page();
  ZCKElementEditorDelegate* d = elementEditorDelegate();
  return d ? d->pageForElementEditor(const_cast<ZCKElementEditor*>(this)) : nullptr;
}

bool ZCKElementEditor::isReshaping() const {
  return m_state == Interacting && activeAffordance() && activeAffordance()->isReshaping();
}

Point ZCKElementEditor::center() const { return m_element ? m_element->center() : Point{0, 0}; }
Rect ZCKElementEditor::frame() const { return m_element ? m_element->frame() : RectZero; }
double ZCKElementEditor::editingAngle() const { return m_element ? double(m_element->angle()) : 0.0; }
Size ZCKElementEditor::editingSize() const { return m_element ? m_element->size() : Size{}; }

void ZCKElementEditor::wasSelected() {
  m_state = Selected;
  ZCKOperator::wasSelected();
}

void ZCKElementEditor::wasDeactivated() {
  ZCKOperator::wasDeactivated();
  m_state = Inactive;
}

void ZCKElementEditor::wasActivated() {
  if (!m_element || !m_element->virgin() || !dynamic_cast<TextElement*>(m_element.get())) return;
  if (ZCKElementEditorInterface* iface = editorInterface()) iface->presentTextEditorForElement(m_element.get());
  m_element->setVirgin(false);
}

void ZCKElementEditor::endEditing() {
  if (m_state == Interacting && activeAffordance()) activeAffordance()->endDrag({0, 0});
  for (const auto& a : affordances()) a->editorDidEndEditing();
  m_state = Idle;
  ZCKOperator::endEditing();
}

bool ZCKElementEditor::startMove(Point point) {
  m_state = Moving;
  m_currentPoint = m_previousPoint = point;
  return true;
}

void ZCKElementEditor::moveToPointWithSubElements(Point point, bool withSubElements) {
  if (!m_element || m_element->locked()) return;
  if (auto* sub = dynamic_cast<GeometricOperationsWithSubElements*>(m_element.get()))
    sub->moveToPointWithSubElements(point, withSubElements);
  else
    m_element->moveToPoint(point);
  setNeedsDisplay();
}

bool ZCKElementEditor::drag(Point point) {
  if (!m_element || m_element->locked()) return false;
  if (activeAffordance()) m_state = Interacting;
  return ZCKOperator::drag(point);
}

ZCKElementEditorInterface* ZCKElementEditor::editorInterface() const {
  return dynamic_cast<ZCKElementEditorInterface*>(platformInterface());
}

bool ZCKElementEditor::doubleHit(Point) {
  if (!m_element || m_element->locked()) return false;
  ZCKElementEditorInterface* iface = editorInterface();
  if (!iface) return true;
  if (dynamic_cast<TextElement*>(m_element.get()))
    iface->presentTextEditorForElement(m_element.get());
  else if (dynamic_cast<Lettering*>(m_element.get()))
    iface->presentLetteringTextEditorForElement(m_element.get());
  return true;
}

bool ZCKElementEditor::isPreparedToReceiveText() {
  if (!m_element || m_element->locked()) return false;
  ZCKElementEditorInterface* iface = editorInterface();
  if (dynamic_cast<TextElement*>(m_element.get())) {
    if (iface) iface->presentTextEditorForElement(m_element.get());
    return true;
  }
  if (dynamic_cast<Lettering*>(m_element.get())) {
    if (iface) iface->presentLetteringTextEditorForElement(m_element.get());
    return true;
  }
  return false;
}

// A double press on a bubble edits its text, dropping a picture fill first.
bool ZCKBubbleEditor::doubleHit(Point) {
  auto* bubble = dynamic_cast<Bubble*>(m_element.get());
  if (!bubble) return ZCKElementEditor::doubleHit({0, 0});
  Balloon* balloon = bubble->balloon();
  if ((balloon && balloon->locked()) || bubble->locked()) return false;
  if (bubble->isImage()) bubble->setImageHandle(nullptr);
  if (ZCKElementEditorInterface* iface = editorInterface()) iface->presentTextEditorForElement(bubble);
  return true;
}

bool ZCKElementEditor::containsPoint(Point point) const { return m_element && m_element->containsPoint(point); }

Point ZCKElementEditor::translatePointToOperator(Point point) const {
  ZCKOperatorInterface* iface = platformInterface();
  return iface ? iface->convertPointToPage(point, page()) : point;
}

Point ZCKElementEditor::translatePointFromOperator(Point point) const {
  ZCKOperatorInterface* iface = platformInterface();
  return iface ? iface->convertPointFromPage(point, page()) : point;
}

void ZCKElementEditor::drawRect(const Rect& rect) {
  ZCKOperator::drawRect(rect);
  GraphicsContext* gc = GraphicsContext::current();
  if (!gc || !m_element || m_state == Moving || !affordances().empty()) return;
  // A thin outline of the element's frame, one device pixel wide at every zoom.
  const AffineTransform ctm = gc->getCTM();
  const double pixels = std::hypot(ctm.a, ctm.b);
  gc->saveGState();
  gc->concatCTM(zvdetail::rotationAroundPoint(editingAngle(), editingCenter()));
  gc->setStrokeColor({0.15, 0.45, 0.95, 1});
  // Just outside the element's own outline.
  const double pixel = pixels > 0 ? 1.0 / pixels : 1.0;
  gc->setLineWidth(pixel);
  gc->strokeRect(RectInset(frame(), -1.5 * pixel, -1.5 * pixel));
  gc->restoreGState();
}

Element* ZCKBubbleEditor::elementForDrag() const {
  auto* bubble = dynamic_cast<Bubble*>(m_element.get());
  Balloon* balloon = bubble ? bubble->balloon() : nullptr;
  if (!balloon || balloon->primaryBubble() != bubble) return m_element.get();
  ZCKElementEditorDelegate* d = elementEditorDelegate();
  if (d && !d->bubbleEditorShouldMoveBalloon(const_cast<ZCKBubbleEditor*>(this))) return m_element.get();
  return balloon;
}

// ---- Interface ------------------------------------------------------------------------

Rect ZCKElementEditorInterface::extent() const {
  ZCKElementEditor* e = editor();
  return e ? convertRectFromPage(e->extent(), e->page()) : RectZero;
}

void ZCKElementEditorInterface::saveGraphicsState() {
  if (GraphicsContext* gc = GraphicsContext::current()) gc->saveGState();
}

void ZCKElementEditorInterface::restoreGraphicsState() {
  if (GraphicsContext* gc = GraphicsContext::current()) gc->restoreGState();
}

void ZCKElementEditorInterface::display() {
  ZCKElementEditor* e = editor();
  GraphicsContext* gc = GraphicsContext::current();
  if (!e || !gc) return;
  Page* page = e->page();
  const Point o = convertPointFromPage(page ? page->frame().origin : Point{0, 0}, page);
  gc->saveGState();
  gc->translateCTM(o.x, o.y);
  e->draw();
  gc->restoreGState();
}

// ---- Factory --------------------------------------------------------------------------

const Class& ZCKElementEditorFactory::editorClassForElement(const Element* element) {
  if (dynamic_cast<const Bubble*>(element) || dynamic_cast<const Balloon*>(element)) return ZCKBubbleEditor::staticClass();
  return ZCKElementEditor::staticClass();
}

Ref<ZCKElementEditor> ZCKElementEditorFactory::editorForElement(Element* element, ZCKElementEditorDelegate* delegate) {
  Ref<ZCKElementEditor> editor;
  if (&editorClassForElement(element) == &ZCKBubbleEditor::staticClass())
    editor = make<ZCKBubbleEditor>();
  else
    editor = make<ZCKElementEditor>();
  editor->initWithElement(element);
  editor->setDelegate(delegate);
  return editor;
}

}  // namespace vg
