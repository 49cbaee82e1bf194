// The drawing context over Cairo: a saved-state stack, the current transform
// (user space with y growing upwards, origin at the bottom left), the current
// path, painting, clipping, transparency layers, and the per-thread stack of
// current contexts.
#pragma once
#include <cmath>
#include <functional>
#include <vector>

#include "Platform/Foundation/Runtime.h"
#include "Platform/Graphics/AffineTransform.h"
#include "Platform/Graphics/GraphicsPath.h"
#include "Platform/Graphics/GraphicsTypes.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_pattern cairo_pattern_t;

namespace vg {

class BitmapImage;

// How images are resampled when drawn scaled (the platform's numbering).
enum class InterpolationQuality : int { Default = 0, None = 1, Low = 2, High = 3 };

class GraphicsContext : public Object {
  VG_OBJECT(GraphicsContext, Object)

 public:
  ~GraphicsContext() override;

  // A context drawing into a surface that the caller keeps (a window's scratch image):
  // the context holds its own reference to it; `base` maps the default space to the
  // surface's pixels; `drawingToScreen` when the surface is shown on the screen. None for
  // a missing or failed surface.
  static Ref<GraphicsContext> createOverSurface(cairo_surface_t* surface, const AffineTransform& base,
                                                bool drawingToScreen = false);

  // Graphics state: colours, alpha, blend mode, line style, transform and clip.
  void saveGState();
  // Restores the last saved state; an unbalanced restore is ignored.
  void restoreGState();
  int gStateDepth() const { return int(m_saved.size()); }

  // The transform from user space to the context's default space.
  AffineTransform getCTM() const { return m_state.ctm; }
  // Applies `transform` before the current transform.
  void concatCTM(const AffineTransform& transform);
  void translateCTM(double tx, double ty);
  void scaleCTM(double sx, double sy);
  void rotateCTM(double radians);

  // The current path, built in user space and fixed in device space as it is
  // built. Non-finite points are skipped.
  void beginPath();
  void moveToPoint(Point p);
  void addLineToPoint(Point p);
  void addCurveToPoint(Point control1, Point control2, Point end);
  void addQuadCurveToPoint(Point control, Point end);
  void closePath();
  void addRect(const Rect& rect);
  void addPath(const GraphicsPath& path);
  void addArcToPoint(Point p1, Point p2, double radius);
  bool isPathEmpty() const;
  // The current path in the current user space.
  GraphicsPath copyPath() const;

  // Painting; each consumes the current path.
  void fillPath(FillRule rule = FillRule::Winding);
  void strokePath();
  void fillRect(const Rect& rect);
  void strokeRect(const Rect& rect);
  // Makes the rect fully transparent.
  void clearRect(const Rect& rect);

  // Clipping: intersects the clip with the current path (consumed) or a rect.
  void clip(FillRule rule = FillRule::Winding);
  void clipToRect(const Rect& rect);
  // The clip's bounds in user space.
  Rect clipBoundingBox() const;
  // The largest rect inside `rect` (user space) that covers whole device pixels; empty
  // when user space is turned or sheared against the device.
  Rect wholeDevicePixelsInRect(const Rect& rect) const;
  // The rect moved to start on the nearest device pixel corner, its size kept; as it
  // stands when user space is turned or sheared against the device.
  Rect rectMovedOntoDevicePixels(const Rect& rect) const;

  // Attributes.
  void setFillColor(const RGBAColor& color) { m_state.fillColor = color; }
  void setStrokeColor(const RGBAColor& color) { m_state.strokeColor = color; }
  void setRGBFillColor(double r, double g, double b, double a) { m_state.fillColor = {r, g, b, a}; }
  void setRGBStrokeColor(double r, double g, double b, double a) { m_state.strokeColor = {r, g, b, a}; }
  RGBAColor fillColor() const { return m_state.fillColor; }
  RGBAColor strokeColor() const { return m_state.strokeColor; }
  // The global alpha, clamped to [0, 1].
  void setAlpha(double alpha);
  double alpha() const { return m_state.alpha; }
  void setBlendMode(BlendMode mode) { m_state.blendMode = mode; }
  BlendMode blendMode() const { return m_state.blendMode; }
  void setLineWidth(double width) { m_state.lineWidth = width; }
  double lineWidth() const { return m_state.lineWidth; }
  void setLineCap(LineCap cap) { m_state.lineCap = cap; }
  LineCap lineCap() const { return m_state.lineCap; }
  void setLineJoin(LineJoin join) { m_state.lineJoin = join; }
  LineJoin lineJoin() const { return m_state.lineJoin; }
  void setMiterLimit(double limit) { m_state.miterLimit = limit; }
  double miterLimit() const { return m_state.miterLimit; }
  // A count of 0 (or no lengths) draws solid lines; patterns with a negative
  // length or no positive length are refused and draw solid.
  void setLineDash(double phase, const double* lengths, size_t count);
  const std::vector<double>& lineDash() const { return m_state.dashes; }
  double lineDashPhase() const { return m_state.dashPhase; }
  void setShouldAntialias(bool antialias) { m_state.antialias = antialias; }

  // Images (GraphicsContext+Images.cpp). An image fills the rect, its top row at
  // the rect's top (maximum y); the current path is kept.
  void setInterpolationQuality(InterpolationQuality quality) { m_state.interpolation = quality; }
  InterpolationQuality interpolationQuality() const { return m_state.interpolation; }
  void drawImage(const Rect& rect, const BitmapImage* image);
  // Repeats the image over the whole clip, one copy filling `tile`.
  void drawTiledImage(const Rect& tile, const BitmapImage* image);

  // The shadow of every later drawing operation: offset and blur in the default
  // space (not scaled by the CTM). No colour, or a colour of alpha 0, switches it off.
  void setShadowWithColor(Size offset, double blur, const RGBAColor* color);
  // The same with black at a third of full alpha.
  void setShadow(Size offset, double blur);
  bool hasShadow() const { return m_state.shadow.on; }

  // Shadings painted through the clip. Stops must be sorted by location.
  // Axial: t runs from 0 at `start` to 1 at `end` across the line between them.
  void drawLinearGradient(const std::vector<GradientStop>& stops, Point start, Point end, GradientExtend extend);
  // Radial between two circles; concentric circles may start at a negative radius
  // (the parameter at radius r is then (r - startRadius) / (endRadius - startRadius)).
  void drawRadialGradient(const std::vector<GradientStop>& stops, Point startCenter, double startRadius, Point endCenter,
                          double endRadius, GradientExtend extend);

  // Transparency layers: drawing between begin and end is composited as one
  // group, with the alpha and blend mode in force at begin.
  void beginTransparencyLayer();
  void endTransparencyLayer();

  // Whether the context draws to the screen (not to a bitmap, printer or PDF).
  bool isDrawingToScreen() const { return m_drawingToScreen; }
  void flush();
  // The Cairo context, for layers that draw through Cairo (text, images).
  cairo_t* cairoContext() const { return m_cr; }
  // Whether Cairo refused an operation of this context or its surface failed: it then
  // draws nothing more, and what it made is incomplete.
  bool drawingFailed() const;

  // The calling thread's stack of current contexts.
  static void pushCurrent(GraphicsContext* context);
  static void popCurrent();
  static GraphicsContext* current();

 protected:
  GraphicsContext() = default;
  // Takes over the surface; `base` maps the default space to the surface's pixels.
  bool attachSurface(cairo_surface_t* surface, const AffineTransform& base);
  void setDrawingToScreen(bool screen) { m_drawingToScreen = screen; }
  // Back to the initial state with a new default space (a new page).
  void resetState(const AffineTransform& base);
  cairo_surface_t* surface() const { return m_surface; }
  void releaseCairo();

 private:
  struct State {
    RGBAColor fillColor{0, 0, 0, 1};
    RGBAColor strokeColor{0, 0, 0, 1};
    double alpha = 1;
    BlendMode blendMode = BlendMode::Normal;
    double lineWidth = 1;
    LineCap lineCap = LineCap::Butt;
    LineJoin lineJoin = LineJoin::Miter;
    double miterLimit = 10;
    std::vector<double> dashes;
    double dashPhase = 0;
    bool antialias = true;
    InterpolationQuality interpolation = InterpolationQuality::Default;
    AffineTransform ctm;
    struct {
      bool on = false;
      Size offset;
      double blur = 0;
      RGBAColor color;
    } shadow;
    bool layer = false;  // saved by beginTransparencyLayer
    // While every clip so far was a rectangle of device space: their intersection.
    bool clipIsBox = true;
    double clipBox[4] = {-HUGE_VAL, -HUGE_VAL, HUGE_VAL, HUGE_VAL};  // x0, y0, x1, y1
  };
  // Draws through `draw(maskOnly)`, which paints with the operator already set (and,
  // with maskOnly, in opaque white); `userExtent` bounds what it paints in user
  // space (RectNull: the whole clip). Adds the shadow and composites plus-darker.
  // `drawn`, when given, holds in device space what draw(false) paints (a layer at full
  // opacity): effects take it as it is instead of drawing it again into a group.
  void paintOperation(const std::function<void(bool maskOnly)>& draw, const Rect& userExtent,
                      cairo_pattern_t* drawn = nullptr);
  void paintWithEffects(const std::function<void(bool maskOnly)>& draw, const Rect& userExtent, cairo_pattern_t* drawn);
  void compositePlusDarker(cairo_pattern_t* content, const std::function<void(bool maskOnly)>& draw, int x, int y,
                           int width, int height);
  // Answers whether the content has any pixels; `inked` becomes their bounds (device pixels).
  bool drawShadow(cairo_pattern_t* content, int x, int y, int width, int height, int inked[4]);
  void paintGradientPattern(cairo_pattern_t* pattern);
  void paintImagePattern(cairo_pattern_t* pattern, bool maskOnly);
  bool canPassJPEGThrough(const BitmapImage& image) const;
  bool isPlainImagePaint() const;
  void applyTransform();
  bool canDraw() const { return m_cr && m_invertible; }
  void setSource(const RGBAColor& color) const;
  void applyStrokeStyle() const;
  void applyCompositing() const;
  void paintPath(bool stroke);
  bool fillInBands();

  cairo_t* m_cr = nullptr;
  cairo_surface_t* m_surface = nullptr;
  AffineTransform m_base;
  State m_state;
  std::vector<State> m_saved;
  bool m_invertible = true;
  bool m_drawingToScreen = false;
  bool m_failed = false;  // a released Cairo context had failed
};

// Makes a context current for the lifetime of the scope.
class CurrentGraphicsContextScope {
 public:
  explicit CurrentGraphicsContextScope(GraphicsContext* context) { GraphicsContext::pushCurrent(context); }
  ~CurrentGraphicsContextScope() { GraphicsContext::popCurrent(); }
  CurrentGraphicsContextScope(const CurrentGraphicsContextScope&) = delete;
  CurrentGraphicsContextScope& operator=(const CurrentGraphicsContextScope&) = delete;
};

}  // namespace vg
