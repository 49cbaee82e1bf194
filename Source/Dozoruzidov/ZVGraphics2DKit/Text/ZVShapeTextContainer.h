// A text container whose lines flow inside a closed outline, with an inner margin
// and extra exclusion paths. Coordinates are the container's flipped ones.
#pragma once
#include <vector>

#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Platform/Text/TextContainer.h"

namespace vg {

// Size and centre that the vertical layout asks of every container.
Size zvContainerSize(const TextContainer& container);
void setZVContainerSize(TextContainer& container, Size size);
Point zvContainerCenter(const TextContainer& container);

class ZVShapeTextContainer : public TextContainer {
  VG_OBJECT(ZVShapeTextContainer, TextContainer)

 public:
  static Ref<ZVShapeTextContainer> withContainerSize(Size size);

  float margin() const { return m_margin; }
  void setMargin(float margin);
  const Ref<ZVBezierPath>& shape() const { return m_shape; }
  void setShape(const Ref<ZVBezierPath>& shape);
  std::vector<GraphicsPath> externalExclusionPaths() const { return m_externalExclusionPaths; }
  void setExternalExclusionPaths(std::vector<GraphicsPath> paths) { m_externalExclusionPaths = std::move(paths); }

  // Ignores changes of at most 0.01 in both dimensions.
  void setContainerSize(Size size) override;
  bool isSimpleRectangularTextContainer() const override { return !m_shape; }
  // The height of the top band no line may enter.
  double topOffset() const;
  // Rebuilds the exclusion paths from the shape, margin, top band and external paths.
  void layoutWillStart();
  bool shapeContainsPoint(Point point) const;
  Point containerCenter() const;

  ZVShapeTextContainer();

 private:
  float m_margin = 0;
  Ref<ZVBezierPath> m_shape;
  std::vector<GraphicsPath> m_externalExclusionPaths;
};

}  // namespace vg
