/*
 * Composes the texts of the drag read-outs and draws the pin badge. The texts are built anew on
 * every call from the operator's or the element's present geometry, so a redraw during a drag
 * shows current values without any update step. Formats are localized first and then filled with
 * lengths already turned into strings by the shared formatter. The badge bypasses the text path
 * and paints straight into the current graphics context.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKOperatorDecorations.h"

#include <cmath>

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditor.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Shape.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/GraphicsPath.h"

namespace vg {

VG_DEFINE_CLASS(ZCKOperatorSizeDecoration)
VG_DEFINE_CLASS(ZCKOperatorAngleDecoration)
VG_DEFINE_CLASS(ZCKOperatorCenterDecoration)
VG_DEFINE_CLASS(ZCKOperatorLineDecoration)
VG_DEFINE_CLASS(ZCKEditorMatchSizeDecoration)
VG_DEFINE_CLASS(ZCKElementEditorPinnedDecoration)

namespace {
QString readoutFormat(const char* format) { return Bundle::localizedString(QString::fromUtf8(format)); }

// The format's "%@" places filled in order.
QString fillObjectPlaces(QString format, std::initializer_list<QString> values) {
  // Each value takes the first place still open, so "w: %@ h: %@" with 10 and 20 becomes "w: 10 h:
  // 20". Surplus values are dropped, and places without a value stay in the text.
  for (const QString& v : values) {
    const qsizetype at = format.indexOf(QStringLiteral("%@"));
    if (at < 0) break;
    format.replace(at, 2, v);
  }
  return format;
}
}  // namespace

QString ZCKOperatorSizeDecoration::text() const {
  ZCKOperator* op = operatorObject();
  if (!op) return QString();
  const Size s = op->editingSize();
  return fillObjectPlaces(readoutFormat("w: %@    h: %@"), {formattedLength(s.width), formattedLength(s.height)});
}

QString ZCKOperatorAngleDecoration::text() const {
  ZCKOperator* op = operatorObject();
  if (!op) return QString();
  return QString::asprintf("%.1f", op->editingAngle()) + QChar(0x00B0);
}

QString ZCKOperatorCenterDecoration::text() const {
  ZCKOperator* op = operatorObject();
  if (!op) return QString();
  const Point c = op->editingCenter();
  return fillObjectPlaces(readoutFormat("x: %@    y: %@"), {formattedLength(c.x), formattedLength(c.y)});
}

QString ZCKOperatorLineDecoration::text() const {
  auto* editor = dynamic_cast<ZCKElementEditor*>(operatorObject());
  if (!editor) return QString();
  // The angle comes from the reshape handle, not from the editor's editing angle; without that
  // handle, or without a path, the read-out shows zero for the missing part.
  ZCKOperatorAffordance* line = editor->affordanceWithTag(ZCKEditorReshapeAffordanceTag);
  const double angle = line ? line->currentAngle() : 0.0;
  auto* shape = dynamic_cast<Shape*>(editor->element());
  const double length = shape && shape->path() ? shape->path()->length() : 0.0;
  QString format = readoutFormat("%.1f°   l: %@");
  // The number is put in by text replacement because the format also holds "%@", which is no
  // printf conversion. An angle of 45 and a length of 120 give "45.0°   l: 120".
  format.replace(QStringLiteral("%.1f"), QString::asprintf("%.1f", angle));
  return fillObjectPlaces(format, {formattedLength(length)});
}

void ZCKEditorMatchSizeDecoration::initWithOperator(ZCKOperator* op) {
  ZCKOperatorTextDecoration::initWithOperator(op);
  // The tag lets the operator find or remove this decoration without knowing its class.
  setTag(CKEditorMatchSizeDecorationTag);
}

QString ZCKEditorMatchSizeDecoration::text() const { return Bundle::localizedString(QStringLiteral("Match Size")); }

void ZCKElementEditorPinnedDecoration::initWithOperator(ZCKOperator* op) {
  ZCKOperatorDecoration::initWithOperator(op);
  setTag(ZCKElementEditorPinnedDecorationTag);
}

Rect ZCKElementEditorPinnedDecoration::badgeRect() const {
  ZCKOperator* op = operatorObject();
  // The zero rectangle has no width, which makes draw() return early.
  if (!op) return RectZero;
  const Point c = op->center();
  return {{c.x - BadgeSide / 2, c.y - BadgeSide / 2}, {BadgeSide, BadgeSide}};
}

// A drawing pin: a red head with a short grey needle, drawn in page units.
void ZCKElementEditorPinnedDecoration::draw() {
  GraphicsContext* gc = GraphicsContext::current();
  const Rect r = badgeRect();
  if (!gc || RectIsNull(r) || r.size.width <= 0) return;
  // Every measure is a fraction of the side: with a side of 20 the head is 12 wide and starts 6
  // across and 1 down the y axis.
  const double s = r.size.width;
  gc->saveGState();
  gc->setStrokeColor({0.35, 0.35, 0.35, 1});
  gc->setLineWidth(s / 10);
  // The needle is drawn first because its upper end lies inside the head, which then covers it.
  gc->beginPath();
  gc->moveToPoint({r.origin.x + s * 0.45, r.origin.y + s * 0.55});
  gc->addLineToPoint({r.origin.x + s * 0.15, r.origin.y + s * 0.95});
  gc->strokePath();
  const Rect head{{r.origin.x + s * 0.3, r.origin.y + s * 0.05}, {s * 0.6, s * 0.6}};
  GraphicsPath oval;
  oval.addEllipseInRect(head);
  gc->setFillColor({0.85, 0.1, 0.1, 1});
  gc->addPath(oval);
  gc->fillPath();
  gc->setStrokeColor({0.4, 0, 0, 1});
  gc->setLineWidth(s / 14);
  gc->addPath(oval);
  gc->strokePath();
  // Restoring keeps the pin's colours and line widths from reaching whatever is drawn next.
  gc->restoreGState();
}

}  // namespace vg
