// A user group: an assembly whose frame follows its members, in the group's own
// rotated frame.
#pragma once
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Assembly.h"

namespace vg {

class GroupElement : public Assembly {
  VG_OBJECT(GroupElement, Assembly)
 public:
  static void describe(ClassBuilder<GroupElement>& builder);
  static bool elementsCanBeGrouped(const std::vector<Element*>& elements);

  void addElementAtIndex(Element* element, size_t index) override;
  void deleteElement(Element* element) override;
  // Always NO; the stored flag is only archived.
  bool maintainAspectRatio() const { return false; }
  bool storedMaintainAspectRatio() const { return m_maintainAspectRatio; }
  void setMaintainAspectRatio(bool keep) { m_maintainAspectRatio = keep; }

  // One composite opacity for all members (Drawing/GroupElement+Drawing.cpp).
  void drawWithContext(GraphicsContext& gc, ComicDrawingContext& context) override;
  // The members, as a cache layer of the group draws them.
  void drawCachableAspectsWithContext(GraphicsContext& gc, ComicDrawingContext& context) override;
  void drawUncachableAspectsWithContext(GraphicsContext& gc, ComicDrawingContext& context) override;
  void updateGeometryFromSubcomponents() override;
  void moveToPointWithSubElements(Point p, bool withSubElements) override;
  void applyTransformToSubElements(const ZVAffineTransform* t, bool withSubElements) override;
  void resizeToSizeWithSubElements(Size size, bool withSubElements) override;
  Ref<ZVBezierPath> envelopePath() const override;
  QString description() const override;

  void encodeWithCoder(Coder& coder) const override;
  Ref<Object> initWithCoder(Coder& coder) override;

 private:
  bool m_maintainAspectRatio = false;
};

}  // namespace vg
