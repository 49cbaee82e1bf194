/*
 * Draws paths, rectangles and transparency layers through Cairo while keeping a graphics state of
 * its own. Colours, blend mode and line style wait in m_state until something is painted, whereas
 * the transform and the clip reach Cairo at once. Path points are fixed in device space as they
 * are added, and a later paint or clip consumes them. m_saved runs in step with Cairo's nesting of
 * saves and groups, so both must be unwound together. Plain paints go straight to Cairo, large box
 * fills may be cut into bands, and shadows or plus-darker go through paintOperation.
 */
#include "Platform/Graphics/GraphicsContext.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Platform/Graphics/DeviceBands.h"
#include "Platform/Graphics/GraphicsLog.h"
#include "Platform/Graphics/RectFunctions.h"

namespace vg {

VG_DEFINE_CLASS(GraphicsContext)

namespace {

// Guards the path builders: one NaN or infinite coordinate drops the whole segment before Cairo
// sees it.
bool finite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

cairo_matrix_t toCairo(const AffineTransform& t) {
  cairo_matrix_t m;
  cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
  return m;
}

// A scale of (2, 0) gives 2 * 0 - 0 * 0 = 0 and is refused. A NaN determinant passes the test
// against 0, so the isfinite check is what catches it. The translation takes no part in the
// determinant and is tested by itself.
bool isInvertible(const AffineTransform& t) {
  double det = t.a * t.d - t.b * t.c;
  return det != 0 && std::isfinite(det) && std::isfinite(t.tx) && std::isfinite(t.ty);
}

// Each blend mode maps to one Cairo operator. Multiply is a mere approximation of plus-darker,
// which is why paintPath sends that mode through paintOperation instead of painting directly with
// this operator.
cairo_operator_t cairoOperator(BlendMode mode) {
  switch (mode) {
    case BlendMode::Normal: return CAIRO_OPERATOR_OVER;
    case BlendMode::Multiply: return CAIRO_OPERATOR_MULTIPLY;
    case BlendMode::Screen: return CAIRO_OPERATOR_SCREEN;
    case BlendMode::Overlay: return CAIRO_OPERATOR_OVERLAY;
    case BlendMode::Darken: return CAIRO_OPERATOR_DARKEN;
    case BlendMode::Lighten: return CAIRO_OPERATOR_LIGHTEN;
    case BlendMode::ColorDodge: return CAIRO_OPERATOR_COLOR_DODGE;
    case BlendMode::ColorBurn: return CAIRO_OPERATOR_COLOR_BURN;
    case BlendMode::SoftLight: return CAIRO_OPERATOR_SOFT_LIGHT;
    case BlendMode::HardLight: return CAIRO_OPERATOR_HARD_LIGHT;
    case BlendMode::Difference: return CAIRO_OPERATOR_DIFFERENCE;
    case BlendMode::Exclusion: return CAIRO_OPERATOR_EXCLUSION;
    case BlendMode::Hue: return CAIRO_OPERATOR_HSL_HUE;
    case BlendMode::Saturation: return CAIRO_OPERATOR_HSL_SATURATION;
    case BlendMode::Color: return CAIRO_OPERATOR_HSL_COLOR;
    case BlendMode::Luminosity: return CAIRO_OPERATOR_HSL_LUMINOSITY;
    case BlendMode::Clear: return CAIRO_OPERATOR_CLEAR;
    case BlendMode::Copy: return CAIRO_OPERATOR_SOURCE;
    case BlendMode::SourceIn: return CAIRO_OPERATOR_IN;
    case BlendMode::SourceOut: return CAIRO_OPERATOR_OUT;
    case BlendMode::SourceAtop: return CAIRO_OPERATOR_ATOP;
    case BlendMode::DestinationOver: return CAIRO_OPERATOR_DEST_OVER;
    case BlendMode::DestinationIn: return CAIRO_OPERATOR_DEST_IN;
    case BlendMode::DestinationOut: return CAIRO_OPERATOR_DEST_OUT;
    case BlendMode::DestinationAtop: return CAIRO_OPERATOR_DEST_ATOP;
    case BlendMode::XOR: return CAIRO_OPERATOR_XOR;
    case BlendMode::PlusDarker: return CAIRO_OPERATOR_MULTIPLY;  // Cairo has no plus-darker
    case BlendMode::PlusLighter: return CAIRO_OPERATOR_ADD;
  }
  // Reached for a value outside the enumerators, which then composites as Normal does.
  return CAIRO_OPERATOR_OVER;
}

// Holds references, so a context stays alive while it is on the stack. Each thread has its own
// stack, and no locking is needed.
thread_local std::vector<Ref<GraphicsContext>> tCurrentContexts;

}  // namespace

GraphicsContext::~GraphicsContext() { releaseCairo(); }

// attachSurface takes over one reference whether it succeeds or not, so an extra one is taken for
// it here and the caller's own reference is left as it was.
Ref<GraphicsContext> GraphicsContext::createOverSurface(cairo_surface_t* surface, const AffineTransform& base,
                                                        bool drawingToScreen) {
  if (!surface) return nullptr;
  Ref<GraphicsContext> context(new GraphicsContext());
  if (!context->attachSurface(cairo_surface_reference(surface), base)) return nullptr;
  context->setDrawingToScreen(drawingToScreen);
  return context;
}

// A Cairo error is sticky: once a context or surface has failed it stays failed, so asking at the
// end of a drawing covers the operations before it. m_failed carries the answer on after the
// objects are gone.
bool GraphicsContext::drawingFailed() const {
  return m_failed || (m_cr && cairo_status(m_cr) != CAIRO_STATUS_SUCCESS) ||
         (m_surface && cairo_surface_status(m_surface) != CAIRO_STATUS_SUCCESS);
}

void GraphicsContext::releaseCairo() {
  // The status has to be read before the objects that hold it are destroyed. Since drawingFailed
  // also looks at m_failed, a failure once recorded here is kept through later releases.
  m_failed = drawingFailed();
  if (m_cr) cairo_destroy(m_cr);
  if (m_surface) cairo_surface_destroy(m_surface);
  m_cr = nullptr;
  m_surface = nullptr;
}

// Consumes the caller's reference to the surface on every route, destroying it on failure. The new
// Cairo context is made and checked before the old one is released, so a failed attach leaves the
// current surface in use.
bool GraphicsContext::attachSurface(cairo_surface_t* surface, const AffineTransform& base) {
  if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    if (surface) cairo_surface_destroy(surface);
    return false;
  }
  cairo_t* cr = cairo_create(surface);
  // cairo_create reports failure through the status of the object it returns, not with null, and
  // that object still has to be destroyed.
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return false;
  }
  releaseCairo();
  m_surface = surface;
  m_cr = cr;
  resetState(base);
  return true;
}

void GraphicsContext::resetState(const AffineTransform& base) {
  if (!m_cr) return;
  while (!m_saved.empty()) {
    // A layer entry was opened with cairo_push_group and any other with cairo_save, so each must
    // be closed by its own counterpart, innermost first. The popped group is thrown away without
    // being painted.
    if (m_saved.back().layer) cairo_pattern_destroy(cairo_pop_group(m_cr));
    else cairo_restore(m_cr);
    m_saved.pop_back();
  }
  // Cairo's clip and the clip box in State go back together: the fresh State starts with an
  // unbounded box, which is right just because the clip has been reset here.
  cairo_reset_clip(m_cr);
  cairo_new_path(m_cr);
  m_base = base;
  m_state = State{};
  applyTransform();
}

// ---- State -------------------------------------------------------------------------

void GraphicsContext::saveGState() {
  if (!m_cr) return;
  cairo_save(m_cr);
  State saved = m_state;
  // The flag tells restoreGState and endTransparencyLayer which Cairo call opened this entry.
  saved.layer = false;
  m_saved.push_back(std::move(saved));
}

void GraphicsContext::restoreGState() {
  // A layer entry on top also counts as unbalanced: a restore must not reach across the group that
  // is open, which endTransparencyLayer has to pop.
  if (!m_cr || m_saved.empty() || m_saved.back().layer) {
    graphicsLogWarning(QStringLiteral("Unbalanced restore of the graphics state ignored"));
    return;
  }
  cairo_restore(m_cr);
  m_state = std::move(m_saved.back());
  m_saved.pop_back();
  // cairo_restore brings back the matrix but not m_invertible, which lives outside State and has
  // to be worked out again from the restored ctm.
  applyTransform();
}

// Points go through the ctm first and the base after it. A singular matrix would put the Cairo
// context into a lasting error, so it is held back: Cairo keeps the last usable matrix and
// m_invertible, through canDraw, stops further path building until the transform recovers.
void GraphicsContext::applyTransform() {
  AffineTransform full = AffineTransformConcat(m_state.ctm, m_base);
  m_invertible = isInvertible(full);
  if (!m_cr || !m_invertible) return;
  cairo_matrix_t m = toCairo(full);
  cairo_set_matrix(m_cr, &m);
}

void GraphicsContext::concatCTM(const AffineTransform& transform) {
  // The new transform acts on points before the present one. After a translation by (10, 0), a
  // scale by 2 takes the point (1, 1) to (2, 2) and then to (12, 2).
  m_state.ctm = AffineTransformConcat(transform, m_state.ctm);
  applyTransform();
}

void GraphicsContext::translateCTM(double tx, double ty) { concatCTM(AffineTransformMakeTranslation(tx, ty)); }
void GraphicsContext::scaleCTM(double sx, double sy) { concatCTM(AffineTransformMakeScale(sx, sy)); }
void GraphicsContext::rotateCTM(double radians) { concatCTM(AffineTransformMakeRotation(radians)); }

void GraphicsContext::setAlpha(double alpha) {
  // std::clamp would let a NaN through, as its comparisons are all false; the previous alpha is
  // kept instead.
  if (std::isnan(alpha)) return;
  m_state.alpha = std::clamp(alpha, 0.0, 1.0);
}

void GraphicsContext::setLineDash(double phase, const double* lengths, size_t count) {
  // Clearing first means that each early return below leaves solid lines.
  m_state.dashes.clear();
  m_state.dashPhase = std::isfinite(phase) ? phase : 0;
  if (!lengths || count == 0) return;
  bool anyPositive = false;
  for (size_t i = 0; i < count; ++i) {
    // Written as a negated comparison so that NaN is refused along with negative lengths.
    if (!(lengths[i] >= 0) || !std::isfinite(lengths[i])) return;
    anyPositive = anyPositive || lengths[i] > 0;
  }
  // Cairo treats a pattern of nothing but zeros as an error, so {0, 0} draws solid while {4, 0} is
  // accepted.
  if (anyPositive) m_state.dashes.assign(lengths, lengths + count);
}

// ---- Path ---------------------------------------------------------------------------

void GraphicsContext::beginPath() {
  if (m_cr) cairo_new_path(m_cr);
}

void GraphicsContext::moveToPoint(Point p) {
  if (canDraw() && finite(p)) cairo_move_to(m_cr, p.x, p.y);
}

void GraphicsContext::addLineToPoint(Point p) {
  // Without a current point Cairo would treat the line as a move and start a subpath; here such a
  // line is dropped.
  if (canDraw() && finite(p) && cairo_has_current_point(m_cr)) cairo_line_to(m_cr, p.x, p.y);
}

void GraphicsContext::addCurveToPoint(Point control1, Point control2, Point end) {
  if (canDraw() && finite(control1) && finite(control2) && finite(end) && cairo_has_current_point(m_cr))
    cairo_curve_to(m_cr, control1.x, control1.y, control2.x, control2.y, end.x, end.y);
}

// Cairo has no quadratic curves, so the control point is turned into two cubic ones, each two
// thirds of the way from an end to it. From (0, 0) with control (3, 3) and end (6, 0), they are
// (2, 2) and (4, 2), and the curve is the same.
void GraphicsContext::addQuadCurveToPoint(Point control, Point end) {
  if (!canDraw() || !finite(control) || !finite(end) || !cairo_has_current_point(m_cr)) return;
  double x0, y0;
  cairo_get_current_point(m_cr, &x0, &y0);
  cairo_curve_to(m_cr, x0 + 2.0 / 3.0 * (control.x - x0), y0 + 2.0 / 3.0 * (control.y - y0),
                 end.x + 2.0 / 3.0 * (control.x - end.x), end.y + 2.0 / 3.0 * (control.y - end.y), end.x, end.y);
}

void GraphicsContext::closePath() {
  if (m_cr && cairo_has_current_point(m_cr)) cairo_close_path(m_cr);
}

void GraphicsContext::addRect(const Rect& rect) {
  GraphicsPath path;
  path.addRect(rect);
  addPath(path);
}

// Appends to the current path without starting a new one. Each element goes through the builders
// above, so their checks on points and transform hold here as well.
void GraphicsContext::addPath(const GraphicsPath& path) {
  for (const GraphicsPathElement& e : path.elements()) {
    switch (e.type) {
      case GraphicsPathElementType::MoveToPoint: moveToPoint(e.points[0]); break;
      case GraphicsPathElementType::AddLineToPoint: addLineToPoint(e.points[0]); break;
      case GraphicsPathElementType::AddQuadCurveToPoint: addQuadCurveToPoint(e.points[0], e.points[1]); break;
      case GraphicsPathElementType::AddCurveToPoint: addCurveToPoint(e.points[0], e.points[1], e.points[2]); break;
      case GraphicsPathElementType::CloseSubpath: closePath(); break;
    }
  }
}

// The arc is worked out in a scratch path that begins at the current point, since the tangent
// depends on where the path stands, and its segments are then copied over.
void GraphicsContext::addArcToPoint(Point p1, Point p2, double radius) {
  if (!canDraw() || !cairo_has_current_point(m_cr)) return;
  double x, y;
  cairo_get_current_point(m_cr, &x, &y);
  GraphicsPath arc;
  arc.moveToPoint({x, y});
  arc.addArcToPoint(p1, p2, radius);
  // Starts at 1 to leave out the scratch path's own move, which would break the current subpath in
  // two.
  for (size_t i = 1; i < arc.elementCount(); ++i) {
    const GraphicsPathElement& e = arc.elementAt(i);
    if (e.type == GraphicsPathElementType::AddLineToPoint) addLineToPoint(e.points[0]);
    else if (e.type == GraphicsPathElementType::AddCurveToPoint) addCurveToPoint(e.points[0], e.points[1], e.points[2]);
  }
}

bool GraphicsContext::isPathEmpty() const { return !m_cr || !cairo_has_current_point(m_cr); }

GraphicsPath GraphicsContext::copyPath() const {
  GraphicsPath result;
  if (!m_cr) return result;
  cairo_path_t* path = cairo_copy_path(m_cr);
  if (path->status == CAIRO_STATUS_SUCCESS) {
    // header.length counts the header and its points, so a curve takes four entries and the loop
    // steps from header to header.
    for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
      const cairo_path_data_t* d = &path->data[i];
      switch (d->header.type) {
        case CAIRO_PATH_MOVE_TO: result.moveToPoint({d[1].point.x, d[1].point.y}); break;
        case CAIRO_PATH_LINE_TO: result.addLineToPoint({d[1].point.x, d[1].point.y}); break;
        case CAIRO_PATH_CURVE_TO:
          result.addCurveToPoint({d[1].point.x, d[1].point.y}, {d[2].point.x, d[2].point.y},
                                 {d[3].point.x, d[3].point.y});
          break;
        case CAIRO_PATH_CLOSE_PATH: result.closeSubpath(); break;
      }
    }
  }
  // The path object must be destroyed even when its status reports a failure.
  cairo_path_destroy(path);
  return result;
}

// ---- Painting -----------------------------------------------------------------------

void GraphicsContext::setSource(const RGBAColor& color) const {
  // The global alpha multiplies the colour's own: 0.5 with 0.5 paints at 0.25.
  cairo_set_source_rgba(m_cr, color.red, color.green, color.blue, color.alpha * m_state.alpha);
}

void GraphicsContext::applyCompositing() const {
  cairo_set_operator(m_cr, cairoOperator(m_state.blendMode));
  cairo_set_antialias(m_cr, m_state.antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

void GraphicsContext::applyStrokeStyle() const {
  // A negative width becomes 0, and so does NaN, because std::max keeps its first argument when
  // the comparison is false.
  cairo_set_line_width(m_cr, std::max(0.0, m_state.lineWidth));
  cairo_set_line_cap(m_cr, m_state.lineCap == LineCap::Round    ? CAIRO_LINE_CAP_ROUND
                           : m_state.lineCap == LineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                                : CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(m_cr, m_state.lineJoin == LineJoin::Round   ? CAIRO_LINE_JOIN_ROUND
                            : m_state.lineJoin == LineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                                  : CAIRO_LINE_JOIN_MITER);
  cairo_set_miter_limit(m_cr, m_state.miterLimit);
  // A count of 0 turns dashing off, which also clears a pattern left by an earlier stroke.
  cairo_set_dash(m_cr, m_state.dashes.data(), int(m_state.dashes.size()), m_state.dashPhase);
}

void GraphicsContext::fillPath(FillRule rule) {
  if (!m_cr) return;
  // Set before paintPath because fillInBands reads the rule back from Cairo to hand it to the
  // bands.
  cairo_set_fill_rule(m_cr, rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
  paintPath(false);
}

void GraphicsContext::strokePath() {
  if (!m_cr) return;
  // The pen is shaped by the matrix, so a collapsed space has nothing to stroke with. The path is
  // still dropped, as each painting call consumes it. A fill needs no such test, its points being
  // in device space already.
  if (!m_invertible) {
    cairo_new_path(m_cr);
    return;
  }
  applyStrokeStyle();
  paintPath(true);
}

namespace {

// Whether every piece of the path is a horizontal or vertical line: a fill of boxes, whose
// pixels come out the same when it is cut into bands of rows.
bool pathIsRectilinear(const cairo_path_t* path) {
  if (!path || path->status != CAIRO_STATUS_SUCCESS) return false;
  double x = 0, y = 0;
  for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
    const cairo_path_data_t& data = path->data[i];
    if (data.header.type == CAIRO_PATH_CLOSE_PATH) continue;
    if (data.header.type != CAIRO_PATH_MOVE_TO && data.header.type != CAIRO_PATH_LINE_TO) return false;
    const double nextX = path->data[i + 1].point.x, nextY = path->data[i + 1].point.y;
    // A line that changes both coordinates is slanted: from (0, 0), going to (10, 0) passes and
    // going to (10, 5) does not.
    if (data.header.type == CAIRO_PATH_LINE_TO && nextX != x && nextY != y) return false;
    x = nextX, y = nextY;
  }
  return true;
}

}  // namespace

// A large fill of boxes in a colour, straight onto a bitmap: in bands on the workers.
bool GraphicsContext::fillInBands() {
  cairo_surface_t* target = cairo_get_target(m_cr);
  // Most fills land in small bitmaps: those are passed over before any path is measured.
  if (!m_state.clipIsBox || !m_invertible || cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
      double(cairo_image_surface_get_width(target)) * cairo_image_surface_get_height(target) < MinPixelsToPaintInBands)
    return false;
  // The path's own extent bounds its fill.
  double extent[4];
  // Under the identity matrix the extents and the copied path come out in device space, like
  // clipBox. cairo_save does not cover the path, so the restore below leaves it in place.
  cairo_save(m_cr);
  cairo_identity_matrix(m_cr);
  cairo_path_extents(m_cr, &extent[0], &extent[1], &extent[2], &extent[3]);
  // Only the size is checked first: a path is copied for bands that will be painted.
  const double* clip = m_state.clipBox;
  // Sides of the clip box that are still infinite drop out in min and max. An extent of 2000 by
  // 1000 with a clip from 0 to 500 across and unbounded down counts as 500 * 1000 pixels.
  const double area = (std::min(extent[2], clip[2]) - std::max(extent[0], clip[0])) *
                      (std::min(extent[3], clip[3]) - std::max(extent[1], clip[1]));
  cairo_path_t* path = area >= MinPixelsToPaintInBands ? cairo_copy_path(m_cr) : nullptr;
  cairo_restore(m_cr);
  if (!path) return false;
  bool painted = false;
  if (pathIsRectilinear(path)) {
    // All that the bands need is gathered in locals beforehand, so the callback works on its own
    // band context and does not touch m_cr, which threads may not use at the same time.
    const cairo_fill_rule_t rule = cairo_get_fill_rule(m_cr);
    const cairo_antialias_t antialias = m_state.antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE;
    const RGBAColor color = m_state.fillColor;
    const double alpha = m_state.alpha;
    painted = paintInDeviceBands(m_cr, cairoOperator(m_state.blendMode), m_state.clipBox, extent, [&](cairo_t* band) {
      cairo_append_path(band, path);
      cairo_set_fill_rule(band, rule);
      cairo_set_antialias(band, antialias);
      cairo_set_source_rgba(band, color.red, color.green, color.blue, color.alpha * alpha);
      cairo_fill(band);
    });
  }
  cairo_path_destroy(path);
  // The path is consumed just when the bands have painted it; otherwise it stays for the ordinary
  // fill in paintPath.
  if (painted) cairo_new_path(m_cr);
  return painted;
}

void GraphicsContext::paintPath(bool stroke) {
  const RGBAColor& color = stroke ? m_state.strokeColor : m_state.fillColor;
  // Without a shadow or plus-darker one Cairo call does the whole job. The other cases need the
  // shape as a callback that paintOperation can run as a mask or in colour.
  if (!m_state.shadow.on && m_state.blendMode != BlendMode::PlusDarker) {
    if (!stroke && fillInBands()) return;
    setSource(color);
    applyCompositing();
    stroke ? cairo_stroke(m_cr) : cairo_fill(m_cr);
    return;
  }
  double x1, y1, x2, y2;
  // The extents are taken while the path is still current, as it is cleared just below.
  stroke ? cairo_stroke_extents(m_cr, &x1, &y1, &x2, &y2) : cairo_fill_extents(m_cr, &x1, &y1, &x2, &y2);
  // Filling or stroking consumes the path, so a copy is kept and appended afresh on each run of
  // the callback.
  cairo_path_t* path = cairo_copy_path(m_cr);
  cairo_new_path(m_cr);
  paintOperation(
      [&](bool maskOnly) {
        cairo_new_path(m_cr);
        cairo_append_path(m_cr, path);
        // The mask is opaque white and leaves out the colour and the global alpha.
        if (maskOnly) cairo_set_source_rgba(m_cr, 1, 1, 1, 1);
        else setSource(color);
        stroke ? cairo_stroke(m_cr) : cairo_fill(m_cr);
      },
      makeRect(x1, y1, x2 - x1, y2 - y1));
  cairo_path_destroy(path);
}

void GraphicsContext::fillRect(const Rect& rect) {
  // Whatever path was being built is discarded, here and in strokeRect.
  beginPath();
  addRect(rect);
  fillPath();
}

void GraphicsContext::strokeRect(const Rect& rect) {
  beginPath();
  addRect(rect);
  strokePath();
}

void GraphicsContext::clearRect(const Rect& rect) {
  if (!canDraw()) return;
  // The save brings the operator back afterwards, but the current path is not part of it and is
  // lost. The clear ignores the state's colour, alpha, blend mode and shadow, while the clip still
  // limits it.
  cairo_save(m_cr);
  cairo_new_path(m_cr);
  addRect(rect);
  cairo_set_operator(m_cr, CAIRO_OPERATOR_CLEAR);
  cairo_fill(m_cr);
  cairo_restore(m_cr);
}

// ---- Clipping -----------------------------------------------------------------------

namespace {

// Whether the path (device space) is one rectangle with axis-aligned sides; its corners.
bool pathIsDeviceBox(const cairo_path_t* path, double box[4]) {
  // Gathers the corners of a single subpath, closed or left open, and then checks its sides. The
  // corners are written to box just when the answer is true.
  if (!path || path->status != CAIRO_STATUS_SUCCESS) return false;
  std::vector<cairo_path_data_t> points;
  bool closed = false;
  for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
    const cairo_path_data_t& data = path->data[i];
    switch (data.header.type) {
      case CAIRO_PATH_MOVE_TO:
        // A move while the first subpath is still open means a second shape.
        if (!points.empty() && !closed) return false;
        // A second shape after the close is still refused, because its first line or curve arrives
        // with closed set or falls to the default case.
        if (closed) continue;  // the move back to the start that follows a close
        points.push_back(path->data[i + 1]);
        break;
      case CAIRO_PATH_LINE_TO:
        if (closed || points.empty()) return false;
        points.push_back(path->data[i + 1]);
        break;
      case CAIRO_PATH_CLOSE_PATH:
        if (closed) return false;
        closed = true;
        break;
      default:
        return false;
    }
  }
  // A rectangle may also be drawn with a fourth line back to its start, which leaves a fifth point
  // equal to the first.
  if (points.size() == 5 && points[4].point.x == points[0].point.x && points[4].point.y == points[0].point.y) points.pop_back();
  if (points.size() != 4) return false;
  // Sides alternate between horizontal and vertical.
  for (int start : {0, 1}) {
    bool alternate = true;
    for (int i = 0; i < 4 && alternate; ++i) {
      const auto& a = points[size_t(i)].point;
      const auto& b = points[size_t((i + 1) % 4)].point;
      alternate = (i + start) % 2 == 0 ? a.y == b.y : a.x == b.x;
    }
    if (!alternate) continue;
    box[0] = box[1] = HUGE_VAL, box[2] = box[3] = -HUGE_VAL;
    for (const auto& p : points) {
      box[0] = std::min(box[0], p.point.x), box[1] = std::min(box[1], p.point.y);
      box[2] = std::max(box[2], p.point.x), box[3] = std::max(box[3], p.point.y);
    }
    return true;
  }
  return false;
}

}  // namespace

// Narrows Cairo's clip and keeps clipBox in step with it, because fillInBands relies on the box.
// One clip that is not a device box turns clipIsBox off, and it comes back with a restored or
// reset state.
void GraphicsContext::clip(FillRule rule) {
  if (!m_cr) return;
  if (!m_invertible) cairo_new_path(m_cr);  // a collapsed space clips everything away
  double box[4];
  bool isBox = false;
  if (m_state.clipIsBox) {
    // The path is read back in device space, so a rectangle under a rotation of user space is not
    // mistaken for a box.
    cairo_save(m_cr);
    cairo_identity_matrix(m_cr);
    cairo_path_t* path = cairo_copy_path(m_cr);
    cairo_restore(m_cr);
    isBox = pathIsDeviceBox(path, box);
    cairo_path_destroy(path);
  }
  cairo_set_fill_rule(m_cr, rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
  cairo_clip(m_cr);
  if (!isBox) {
    m_state.clipIsBox = false;
    return;
  }
  double* kept = m_state.clipBox;
  // Intersects side by side: a kept range of 0 to 100 with a new one of 50 to 200 leaves 50 to
  // 100. Boxes that do not meet leave a start beyond the end, which stands for an empty clip.
  kept[0] = std::max(kept[0], box[0]), kept[1] = std::max(kept[1], box[1]);
  kept[2] = std::min(kept[2], box[2]), kept[3] = std::min(kept[3], box[3]);
}

void GraphicsContext::clipToRect(const Rect& rect) {
  if (!m_cr) return;
  // The path built so far is discarded, and clip consumes the rectangle.
  cairo_new_path(m_cr);
  addRect(rect);
  clip();
}

Rect GraphicsContext::clipBoundingBox() const {
  if (!m_cr || !m_invertible) return RectNull;
  double x1, y1, x2, y2;
  cairo_clip_extents(m_cr, &x1, &y1, &x2, &y2);
  // An empty clip answers RectNull, the same as a collapsed space.
  if (x2 <= x1 || y2 <= y1) return RectNull;
  return makeRect(x1, y1, x2 - x1, y2 - y1);
}

Rect GraphicsContext::wholeDevicePixelsInRect(const Rect& rect) const {
  const AffineTransform toDevice = AffineTransformConcat(m_state.ctm, m_base);
  if (toDevice.b != 0 || toDevice.c != 0 || !m_invertible || RectIsEmpty(rect)) return RectZero;
  const Rect device = RectStandardize(RectApplyAffineTransform(rect, toDevice));
  const double x0 = std::ceil(device.minX()), y0 = std::ceil(device.minY());
  const double x1 = std::floor(device.maxX()), y1 = std::floor(device.maxY());
  // With no whole pixel inside, the end does not exceed the start: 0.2 to 0.8 gives 1 and 0. The
  // negated form refuses NaN too.
  if (!(x1 > x0 && y1 > y0)) return RectZero;
  return RectStandardize(RectApplyAffineTransform(makeRect(x0, y0, x1 - x0, y1 - y0), AffineTransformInvert(toDevice)));
}

// At a scale of 2 an origin of x = 1.3 lies at 2.6, rounds to 3, and the shift of 0.4 divided by 2
// moves it to 1.5. The division keeps the sign of the scale, so a flipped axis moves the right
// way. With b and c at 0, an invertible transform has neither a nor d at 0.
Rect GraphicsContext::rectMovedOntoDevicePixels(const Rect& rect) const {
  const AffineTransform toDevice = AffineTransformConcat(m_state.ctm, m_base);
  if (toDevice.b != 0 || toDevice.c != 0 || !m_invertible) return rect;
  const Rect device = RectStandardize(RectApplyAffineTransform(rect, toDevice));
  const double dx = std::round(device.minX()) - device.minX(), dy = std::round(device.minY()) - device.minY();
  return {{rect.origin.x + dx / toDevice.a, rect.origin.y + dy / toDevice.d}, rect.size};
}

// ---- Transparency layers ---------------------------------------------------------------

void GraphicsContext::beginTransparencyLayer() {
  if (!m_cr) return;
  // The saved copy keeps the alpha, blend mode and shadow for the finished layer. They are neutral
  // inside it, as otherwise they would apply to each shape and then again to the whole.
  State saved = m_state;
  saved.layer = true;
  m_saved.push_back(std::move(saved));
  // cairo_push_group saves the Cairo state by itself, so one entry in m_saved matches it and no
  // cairo_save is needed.
  cairo_push_group(m_cr);
  m_state.alpha = 1;
  m_state.blendMode = BlendMode::Normal;
  m_state.shadow = {};  // the layer casts the shadow as a whole when it ends
}

void GraphicsContext::endTransparencyLayer() {
  if (!m_cr) return;
  // Searches from the top for the innermost open layer, before anything is unwound, so an
  // unbalanced call changes nothing.
  auto layer = std::find_if(m_saved.rbegin(), m_saved.rend(), [](const State& s) { return s.layer; });
  if (layer == m_saved.rend()) {
    graphicsLogWarning(QStringLiteral("Unbalanced end of a transparency layer ignored"));
    return;
  }
  while (!m_saved.back().layer) {  // states saved inside the layer end with it
    cairo_restore(m_cr);
    m_saved.pop_back();
  }
  // Popping the group also restores Cairo's state from before the layer, and m_state has to follow
  // it before the layer is painted.
  cairo_pattern_t* group = cairo_pop_group(m_cr);
  m_state = std::move(m_saved.back());
  m_saved.pop_back();
  m_state.layer = false;
  applyTransform();
  // At full opacity the layer's pixels, placed in device space, are what it paints.
  cairo_pattern_t* drawn = nullptr;
  // Borrowed from the group and not to be destroyed here; the pattern made from it takes a
  // reference of its own.
  cairo_surface_t* pixels = nullptr;
  if (m_state.alpha == 1 && cairo_pattern_get_surface(group, &pixels) == CAIRO_STATUS_SUCCESS)
    drawn = cairo_pattern_create_for_surface(pixels);
  // Keeps the group from staying behind as Cairo's source.
  cairo_save(m_cr);
  paintOperation(
      [&](bool maskOnly) {
        if (maskOnly) {
          cairo_set_source_rgba(m_cr, 1, 1, 1, 1);
          cairo_mask(m_cr, group);
        } else {
          cairo_set_source(m_cr, group);
          // The alpha applies once to the finished group, so shapes overlapping inside the layer
          // do not show through one another.
          cairo_paint_with_alpha(m_cr, m_state.alpha);
        }
      },
      RectNull, drawn);
  cairo_restore(m_cr);
  if (drawn) cairo_pattern_destroy(drawn);
  cairo_pattern_destroy(group);
}

void GraphicsContext::flush() {
  // Completes pending drawing, which Cairo requires before a surface's pixels are reached by other
  // means.
  if (m_surface) cairo_surface_flush(m_surface);
}

// ---- Current context ----------------------------------------------------------------

void GraphicsContext::pushCurrent(GraphicsContext* context) { tCurrentContexts.emplace_back(context); }

void GraphicsContext::popCurrent() {
  // Popping an empty stack does nothing.
  if (!tCurrentContexts.empty()) tCurrentContexts.pop_back();
}

// The pointer is borrowed from the stack's reference; a caller that needs the context after the
// pop must hold its own.
GraphicsContext* GraphicsContext::current() {
  return tCurrentContexts.empty() ? nullptr : tCurrentContexts.back().get();
}

}  // namespace vg
