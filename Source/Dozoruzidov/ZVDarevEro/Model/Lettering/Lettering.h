// Display lettering: a short text turned into one outline per glyph, bent into a
// six-node envelope (shape mode) or set along a layout path and scaled by a height
// profile (line mode). Model and coding here; glyphs, envelope, line layout, style,
// drawing and geometry live in the Lettering+*.cpp files.
#pragma once
#include <array>
#include <vector>

#include "Dozoruzidov/ZVDarevEro/Model/Elements/Assembly.h"
#include "Dozoruzidov/ZVDarevEro/Model/Lettering/GlyphInfo.h"
#include "Dozoruzidov/ZVDarevEro/Model/Path.h"

namespace vg {

class ComicDrawingContext;
class Font;
class GraphicsContext;
class ZV3DPathRenderer;

extern const QString kZCKLetteringTransactionPath;

// Six points relative to the centre: top-left, top-right, bottom-right, bottom-left,
// top middle, bottom middle.
using DeformPoints = std::array<Point, 6>;

class Lettering : public Assembly {
  VG_OBJECT(Lettering, Assembly)
 public:
  static void describe(ClassBuilder<Lettering>& builder);
  Lettering();
  ~Lettering() override;

  // Creation.
  Lettering& initWithSizeStyleString(Size size, StyleDef* style, const QString& string);
  static Ref<Lettering> create(Size size, StyleDef* style, const QString& string = QStringLiteral("Lettering"));
  // Sized from the style's font size and the text's length.
  static Ref<Lettering> letteringWithStyleAndText(StyleDef* style, const QString& text);

  // Class-level lists and style hooks.
  static const KeySet& otherUndoableProperties();
  static const KeySet& geometryProperties();
  static QStringList requiredStyleFragments();
  static void adjustDefaultValuesInStyle(StyleDef& style);
  const KeySet& undoableProperties() const override { return otherUndoableProperties(); }
  const KeySet& geometryKeys() const override { return geometryProperties(); }
  QStringList requiredFragments() const override { return requiredStyleFragments(); }

  // Stored fields. Setters copy and do not mark caches stale by themselves.
  const QString& string() const { return m_string; }
  void setString(const QString& string);
  Ref<Path> path() const { return m_path; }
  void setPath(const Ref<Path>& path);
  const Ref<ZVBezierPath>& layoutPath() const { return m_layoutPath; }
  void setLayoutPath(const Ref<ZVBezierPath>& path);
  const std::vector<Point>& scalePoints() const { return m_scalePoints; }
  void setScalePoints(const std::vector<Point>& points);
  ArrayPtr scalePointsValue() const;
  void setScalePointsValue(const ArrayPtr& points);
  float skew() const { return m_skew; }
  void setSkew(float v);
  float spread() const { return m_spread; }
  void setSpread(float v);
  float stagger() const { return m_stagger; }
  void setStagger(float v);
  float tilt() const { return m_tilt; }
  void setTilt(float v);
  float verticalSpread() const { return m_verticalSpread; }
  void setVerticalSpread(float v);
  bool topNodeIsEdited() const { return m_topNodeIsEdited; }
  void setTopNodeIsEdited(bool v);
  bool bottomNodeIsEdited() const { return m_bottomNodeIsEdited; }
  void setBottomNodeIsEdited(bool v);

  // Transient state.
  bool textIsBeingEdited() const { return m_textIsBeingEdited; }
  void setTextIsBeingEdited(bool editing);
  const std::vector<GlyphInfo>& glyphsInfo() const { return m_glyphsInfo; }
  void setGlyphsInfo(std::vector<GlyphInfo> info) { m_glyphsInfo = std::move(info); }
  uint64_t maxLineLength() const { return m_maxLineLength; }
  void setMaxLineLength(uint64_t length) { m_maxLineLength = length; }
  uint64_t numberOfLines() const { return m_numberOfLines; }
  void setNumberOfLines(uint64_t lines) { m_numberOfLines = lines; }
  Rect maxUsedRect() const { return m_maxUsedRect; }
  void setMaxUsedRect(const Rect& r) { m_maxUsedRect = r; }
  Rect glyphsBounds() const { return m_glyphsBounds; }
  bool needsGlyphRebuild() const { return m_needsGlyphRebuild; }
  bool needsGlyphsBoundsRebuild() const { return m_needsGlyphsBoundsRebuild; }
  bool needsCachedPathRebuild() const { return m_needsCachedPathRebuild; }
  void setNeedsGlyphRebuild() { m_needsGlyphRebuild = true; }
  void setNeedsCachedPathRebuild() { m_needsCachedPathRebuild = true; }
  // All three caches stale.
  void setNeedsFullRebuild();

  // Changes.
  void changeString(const QString& string);
  bool isLineMode() const;
  Ref<MutablePath> editingPath() const;

  // Element protocol answers.
  bool hasEditableShape() const { return true; }
  bool hasUserShape() const { return true; }
  bool hasComplexShape() const override { return true; }
  bool hasEditableContour() const override { return false; }
  bool hasUserContour() const override { return false; }
  bool hasGlyphs() const { return true; }
  void keyPathChangedFromValueToValue(const QString& keyPath, const Value& oldValue, const Value& newValue) override;
  void transactionDidEnd(const QString& name) override;

  // Glyph generation (Lettering+Glyphs.cpp).
  void regenerateGlyphsFromText();
  void _rebuildGlyphsBounds();
  Point _deviationForGlyphInShape(const GlyphInfo& info) const;
  Point _deviationForGlyphOnLine(const GlyphInfo& info) const;
  // The glyph outlines of the current mode relative to the centre, first glyph last.
  const std::vector<Ref<ZVBezierPath>>& transformedGlyphs();
  // The union of the transformed glyphs keeping holes, made when first asked.
  Ref<ZVBezierPath> mergedPath();
  bool hasMergedPath() const { return m_mergedPath != nullptr; }

  // Envelope and shape mode (Lettering+Envelope.cpp).
  void setPathFromDeformPoints(const DeformPoints& points);
  // The envelope of the deform points in page space, placed on the element's centre.
  Ref<MutablePath> envelopeFromDeformPoints(const DeformPoints& points) const;
  static Point _deformPointInFrameUsingDeformPointsTangent(Point p, const Rect& frame, const DeformPoints& points,
                                                           Point* tangent);
  void _updateNodes();
  Point deformPoint(Point p) const;
  Ref<ZVBezierPath> deformBezierPath(const ZVBezierPath* path) const;
  std::vector<Ref<ZVBezierPath>> _transformedGlyphsWithinShape();
  void updateShapeGeometry();
  void synchronizePathGeometry();

  // Line mode (Lettering+Line.cpp).
  void changeLayoutMode(int mode);
  void changeScalePointValueAtIndexToPoint(size_t index, Point p);
  void insertScalePointValue(Point p);
  void removeScalePointValueAtIndex(size_t index);
  Ref<ZVBezierPath> combinedLayoutPath() const;
  std::vector<Ref<ZVBezierPath>> _transformedGlyphsAlongPath();
  void updatePathGeometry();
  void synchronizeShapeGeometry();
  // The vertical scale of a glyph slot's middle on the height profile, over the line height.
  double _profileHeightAtSlotCenter(double x0) const;

  // Style, fonts (Lettering+Style.cpp).
  Ref<Font> font() const;
  bool fontFamilyValid() const override { return true; }
  bool fontStyleValid() const override { return true; }
  Value valueForFontAspect(int aspect) const override;
  void setValueForFontAspect(const Value& value, int aspect) override;
  bool bold() const;
  void setBold(bool bold);
  bool italic() const;
  void setItalic(bool italic);
  void _changeFontSizeByDelta(double delta);
  void fontStyleWillChangeForKey(const QString& key) override;
  void fontStyleChangedForKey(const QString& key) override;
  void styleChangedWithInfo(const Dictionary& info) override;

  // Drawing (Lettering+Drawing.cpp). The fast path draws glyph by glyph, without the
  // merged outline and the extrusion.
  void drawCachableAspectsWithContext(GraphicsContext& gc, ComicDrawingContext& context) override;
  void drawBezierPathContext(const ZVBezierPath* path, GraphicsContext& gc, ComicDrawingContext& context);
  void draw3DEffectWithPathContext(const Ref<ZVBezierPath>& path, GraphicsContext& gc);
  // The extrusion renderer configured from the style.
  ZV3DPathRenderer* threeDRenderer();

  // Geometry (Lettering+Geometry.cpp).
  void updateGeometry() override;
  void replacePath(const Path* path);
  void replaceLayoutPath(const ZVBezierPath* path);
  void applyTransformToSubElements(const ZVAffineTransform* t, bool withSubElements) override;
  void moveToPointWithSubElements(Point p, bool withSubElements) override;
  void resizeToSizeWithSubElements(Size size, bool withSubElements) override;
  Rect layoutPathBounds();
  Rect extent() const override;
  Rect strokedExtent() const override;
  Ref<ZVBezierPath> outlinePathSimple(bool simple) const override;
  Ref<ZVBezierPath> envelopePath() const override;
  Ref<ZVBezierPath> glyphOutlinePath();
  Ref<Element> outlineContour();
  bool containsPointWithinClipPath(Point p, bool withinClipPath) const override;

  // Coding, copying, comparing.
  void encodeWithCoder(Coder& coder) const override;
  Ref<Object> initWithCoder(Coder& coder) override;
  Ref<Object> copy() const override;
  bool isEqualToElement(const Element* other) const override;
  QString description() const override;

 private:
  void resetCaches();
  Rect shapeOrLineExtentRect() const;
  // The caches, rebuilt lazily from const queries too.
  Lettering& self() const { return const_cast<Lettering&>(*this); }

  QString m_string;
  Ref<Path> m_path;
  Ref<ZVBezierPath> m_layoutPath;
  std::vector<Point> m_scalePoints;
  float m_skew = 0, m_spread = 0, m_stagger = 0, m_tilt = 0, m_verticalSpread = 0;
  bool m_topNodeIsEdited = false, m_bottomNodeIsEdited = false;

  bool m_textIsBeingEdited = false;
  std::vector<GlyphInfo> m_glyphsInfo;
  uint64_t m_maxLineLength = 0;
  uint64_t m_numberOfLines = 0;
  Rect m_maxUsedRect;
  Rect m_glyphsBounds = RectNull;
  std::vector<Ref<ZVBezierPath>> m_cachedPath;
  bool m_hasCachedPath = false;
  Ref<ZVBezierPath> m_mergedPath;
  Rect m_layoutPathBounds = RectNull;
  Ref<ZV3DPathRenderer> m_threeDRenderer;
  bool m_needsGlyphRebuild = true, m_needsGlyphsBoundsRebuild = true, m_needsCachedPathRebuild = true;
};

// The default scale points (0, 1), (0.5, 1), (1, 1).
std::vector<Point> defaultLetteringScalePoints();

}  // namespace vg
