/*
 * Runs a colour removal as one transaction of an instant alpha processor. initWithOperator builds
 * the processor from the element's picture; beginDrag opens the transaction at the pressed spot,
 * continueDrag sets its tolerance from the drag's length, and endDrag commits it and stores the
 * output as PNG data. The press and current points also drive the circle drawn over the preview,
 * and setting them invalid marks the affordance as idle. Without a picture there is no processor,
 * and the drag steps then just track the points.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKEditorInstantAlphaAffordance.h"

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKTailHandleGeometry.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditor.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageHandle.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/ZVAffineTransform.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Dozoruzidov/ZVImageFilterKit/Processors/ZVInstantAlphaProcessor.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Foundation/Bundle.h"

namespace vg {

VG_DEFINE_CLASS(ZCKEditorInstantAlphaAffordance)

namespace {
// A drag of this many page units removes every colour.
constexpr float AffordanceDragForFullTolerance = 300;
}  // namespace

ZCKEditorInstantAlphaAffordance::ZCKEditorInstantAlphaAffordance() = default;
ZCKEditorInstantAlphaAffordance::~ZCKEditorInstantAlphaAffordance() = default;

void ZCKEditorInstantAlphaAffordance::initWithOperator(ZCKOperator* op) {
  ZCKOperatorAffordance::initWithOperator(op);
  setTag(ZCKFourCharCode("alfa"));
  Image* element = image();
  // An already edited picture is preferred, so a further removal builds on the earlier result
  // instead of starting from the plain image.
  ImageHandle* handle = element ? (element->editedImageHandle() ? element->editedImageHandle() : element->imageHandle())
                                : nullptr;
  Ref<ZVImage> picture = handle ? handle->image() : nullptr;
  if (!picture) return;
  m_imageSize = picture->size();
  m_processor = ZVInstantAlphaProcessor::instantAlphaProcessorWithImage(picture.get());
}

ZCKElementEditor* ZCKEditorInstantAlphaAffordance::editor() const {
  return dynamic_cast<ZCKElementEditor*>(operatorObject());
}

Image* ZCKEditorInstantAlphaAffordance::image() const {
  ZCKElementEditor* e = editor();
  return e ? dynamic_cast<Image*>(e->element()) : nullptr;
}

Point ZCKEditorInstantAlphaAffordance::imageLocationForPoint(Point framePoint) const {
  Image* element = image();
  const Rect f = element ? element->frame() : RectZero;
  // An empty frame would mean dividing by zero below.
  if (f.size.width <= 0 || f.size.height <= 0) return {0, 0};
  // Scales the position within the frame to the picture's size. With a frame at (100, 100) of 200
  // by 100 and a picture of 400 by 300, the point (150, 150) gives (100, 150).
  return {(framePoint.x - f.origin.x) / f.size.width * m_imageSize.width,
          (framePoint.y - f.origin.y) / f.size.height * m_imageSize.height};
}

float ZCKEditorInstantAlphaAffordance::toleranceForPoint(Point point) const {
  // A drag of 150 units gives 0.5. Nothing is capped here, so 450 units give 1.5.
  return float(ZVDistanceBetweenPoints(m_initialPoint, point)) / AffordanceDragForFullTolerance;
}

Rect ZCKEditorInstantAlphaAffordance::editedCircleFrame() const {
  if (!ZVPointIsValid(m_initialPoint) || !ZVPointIsValid(m_currentPoint)) return RectNull;
  ZCKOperator* op = operatorObject();
  // Both points turn with the operator, as the circle is drawn in its unrotated frame. With no
  // rotation, a press at (100, 100) and a pointer at (130, 140) give a radius of 50 and a square
  // of side 100 at (50, 50).
  const Point a = op ? op->rotatePointToOperator(m_initialPoint) : m_initialPoint;
  const Point b = op ? op->rotatePointToOperator(m_currentPoint) : m_currentPoint;
  const float radius = float(ZVDistanceBetweenPoints(a, b));
  return {{a.x - radius, a.y - radius}, {2.0 * radius, 2.0 * radius}};
}

Rect ZCKEditorInstantAlphaAffordance::extent() const {
  ZCKOperator* op = operatorObject();
  Rect r = op ? op->frame() : RectZero;
  const Rect circle = editedCircleFrame();
  if (RectIsNull(circle)) return r;
  ZCKOperatorDelegate* d = op ? op->delegate() : nullptr;
  const double s = d && d->scaleForOperator(op) > 0 ? d->scaleForOperator(op) : 1;
  // The margin leaves room for the outline and its shadow, which drawCircle also sizes by 1 / s.
  // At scale 2 it is 2 page units on each side.
  return RectUnion(r, RectInset(circle, -4 / s, -4 / s));
}

// Points arrive in the image's unrotated frame: the whole picture is the handle.
bool ZCKEditorInstantAlphaAffordance::hitTest(Point point) {
  Image* element = image();
  return element && RectContainsPoint(element->frame(), point);
}

void ZCKEditorInstantAlphaAffordance::beginDrag(Point point) {
  point = ZCKFinitePagePoint(point);
  ZCKOperatorAffordance::beginDrag(point);
  ZCKOperator* op = operatorObject();
  // The page point is first turned into the unrotated frame, which imageLocationForPoint expects,
  // and from there into picture coordinates.
  const Point framePoint = op ? op->rotatePointToOperator(point) : point;
  if (m_processor) m_processor->beginTransactionAtLocationTolerance(imageLocationForPoint(framePoint), 0);
  if (op) op->setNeedsDisplay();
}

void ZCKEditorInstantAlphaAffordance::continueDrag(Point point) {
  if (!ZVPointIsValid(m_initialPoint)) return beginDrag(point);
  point = ZCKFinitePagePoint(point);
  // The tolerance is measured from the press, not from the last step, so dragging back toward the
  // press lowers it again.
  if (m_processor) m_processor->updateTolerance(toleranceForPoint(point));
  m_currentPoint = point;
  if (ZCKOperator* op = operatorObject()) op->setNeedsDisplay();
}

// The element's edited picture changes only when a new one could be stored.
void ZCKEditorInstantAlphaAffordance::endDrag(Point) {
  ZCKElementEditor* e = editor();
  Ref<Image> element(image());
  if (m_processor && m_processor->inTransaction()) {
    // The commit comes before the output is read. If no PNG data or no handle results, the element
    // keeps its picture and the failure is logged.
    m_processor->commitTransaction();
    Ref<ZVImage> output = m_processor->outputZVImage();
    const QByteArray data = output ? output->PNGRepresentation() : QByteArray();
    ZCKElementEditorDelegate* d = e ? e->elementEditorDelegate() : nullptr;
    Ref<ImageHandle> handle =
        d && !data.isEmpty() ? d->createImageHandleForElementEditor(e, data, QStringLiteral("png"), nullptr) : nullptr;
    if (handle && element)
      element->setEditedImageHandle(handle.get());
    else
      ZVLogError("Unable to create image handle from data");
  }
  // Invalid points end the circle, and a later continueDrag then starts a new drag.
  m_initialPoint = m_currentPoint = ZVPointInvalid;
  if (e) e->setNeedsDisplay();
}

void ZCKEditorInstantAlphaAffordance::validate() {
  ZCKOperatorAffordance::validate();
  // Removal goes by tag, so it relies on the tag set in initWithOperator.
  if (ZCKOperator* op = operatorObject()) op->removeAffordanceWithTag(tag());
}

void ZCKEditorInstantAlphaAffordance::draw() {
  drawImage();
  if (ZVPointIsValid(m_initialPoint)) drawCircle();
}

void ZCKEditorInstantAlphaAffordance::drawImage() {
  GraphicsContext* gc = GraphicsContext::current();
  Image* element = image();
  if (!gc || !element) return;
  const Rect f = element->frame();
  gc->saveGState();
  // Pictures draw with their first row at the bottom; the page counts down.
  gc->concatCTM(ZVAffineTransform::transformToScaleXByYByAroundPoint(1, -1, ZVCenterOfRect(f))->transformStruct());
  // The red goes down before the output, so it shows through wherever the output is transparent.
  gc->setFillColor({1, 0, 0, 0.8});
  gc->fillRect(f);
  if (m_processor)
    if (Ref<ZVImage> output = m_processor->outputZVImage()) output->drawInRect(f);
  gc->restoreGState();
}

void ZCKEditorInstantAlphaAffordance::drawCircle() {
  GraphicsContext* gc = GraphicsContext::current();
  const Rect c = editedCircleFrame();
  // Right after the press the radius is 0 and the frame empty, so no circle is drawn.
  if (!gc || RectIsNull(c) || RectIsEmpty(c)) return;
  ZCKOperator* op = operatorObject();
  ZCKOperatorDelegate* d = op ? op->delegate() : nullptr;
  // Dividing by the scale keeps the line and shadow equally thick on screen at any zoom; a missing
  // delegate or a scale that is not positive counts as 1.
  const double s = d && d->scaleForOperator(op) > 0 ? d->scaleForOperator(op) : 1;
  Ref<ZVBezierPath> oval = ZVBezierPath::bezierPathWithOvalInRect(c);
  gc->saveGState();
  gc->setFillColor({0.5, 0.5, 0.5, 0.2});
  gc->beginPath();
  gc->addPath(oval->nativeBezierPath());
  gc->fillPath();
  const RGBAColor shadow{0, 0, 0, 1.0 / 3};
  // Set after the fill, so that the outline alone casts the shadow.
  gc->setShadowWithColor({0, -1 / s}, 1 / s, &shadow);
  gc->setStrokeColor({1, 1, 1, 1});
  gc->setLineWidth(2 / s);
  gc->beginPath();
  gc->addPath(oval->nativeBezierPath());
  gc->strokePath();
  gc->restoreGState();
}

QString ZCKEditorInstantAlphaAffordance::undoActionName() const { return Bundle::localizedString(QStringLiteral("Instant Alpha")); }

}  // namespace vg
