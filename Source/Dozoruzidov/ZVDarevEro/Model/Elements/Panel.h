// The comic panel: a framed area whose outline follows its style's "shape_type" and
// "shape_factor" unless the user edited its contour; moving it carries its elements.
#pragma once
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Assembly.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Contour.h"

namespace vg {

class Stylesheet;

class Panel : public Contour, public GeometricOperationsWithSubElements {
  VG_OBJECT(Panel, Contour)
 public:
  static void describe(ClassBuilder<Panel>& builder);
  static QStringList requiredStyleFragments();
  static void adjustDefaultValuesInStyle(StyleDef& style);
  QStringList requiredFragments() const override { return requiredStyleFragments(); }

  // A panel of the comic's panel class.
  static Ref<Panel> panelWithStyleSize(StyleDef* style, Size size);
  // From a template dictionary; none when the template is unusable.
  static Ref<Panel> panelWithTemplate(const Dictionary& templ, Stylesheet* stylesheet);
  DictionaryPtr asTemplate() const;
  bool hasShape() const override { return true; }
  static QString localizedNameForShapeType(int kind);

  Ref<ZVBezierPath> outlinePathSimple(bool simple) const override;
  Ref<ZVBezierPath> clippingPath() const override;
  void resetContour() { replacePath(nullptr); }

  // Drawing (Drawing/Panel+Drawing.cpp): a panel that clips elements leaves its outline
  // to the page or group, which strokes it after the topmost clipped element.
  void fillPathWithContext(GraphicsContext& gc, const ZVBezierPath* path, ComicDrawingContext& context) override;
  void drawCachableAspectsWithContext(GraphicsContext& gc, ComicDrawingContext& context) override;
  // Strokes the outline again, over what the panel clips.
  void restrokeOutlineWithContext(GraphicsContext& gc, ComicDrawingContext& context);

  std::vector<Element*> panelElements() const;
  bool hasSubElements() const override { return !panelElements().empty(); }
  std::vector<Element*> clippedElements() const;
  bool hasImage() const;
  virtual bool canAcceptElement(const Element* element) const;
  static std::vector<Panel*> findPanelsInElementArray(const std::vector<Element*>& elements);

  void moveToPageWithSubElements(Page* page, bool withSubElements);
  void moveToPage(Page* page) override { moveToPageWithSubElements(page, true); }
  void applyTransformToSubElements(const ZVAffineTransform* t, bool withSubElements) override;
  void moveToPointWithSubElements(Point p, bool withSubElements) override;
  void rotateByDegreesWithSubElements(double degrees, bool withSubElements) override;
  void resizeToSizeWithSubElements(Size size, bool withSubElements) override;
  void moveToPoint(Point p) override { moveToPointWithSubElements(p, true); }
  void resizeToSize(Size size) override { resizeToSizeWithSubElements(size, true); }
  void rotateByDegrees(double degrees) override { rotateByDegreesWithSubElements(degrees, true); }
};

class ArtPanel : public Panel {
  VG_OBJECT(ArtPanel, Panel)
 public:
  static void describe(ClassBuilder<ArtPanel>& builder);
  static QStringList requiredStyleFragments();
  static void adjustDefaultValuesInStyle(StyleDef& style);
  static QString classStyleType(const Class&) { return Panel::staticClass().name(); }
  QStringList requiredFragments() const override { return requiredStyleFragments(); }
  QString styleType() const override { return Panel::staticClass().name(); }
  // An art panel fills only while an element mask is built.
  static bool fillsWhenBuildingMask(bool buildingMask) { return buildingMask; }
};

}  // namespace vg
