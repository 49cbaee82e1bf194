// Nodes that measure, crop and resize images.
#pragma once
#include "Dozoruzidov/ZVGraphKit/Nodes/ZGKNode.h"

namespace vg {

// Maximum side a resize node scales an image to.
inline constexpr double ZGKMaximumResizeSide = 16384;

// Reports the extent of its input image as two numbers and one vector. Stateless, so each output
// can be read on its own.
class ZGKCIImageInfoNode : public ZGKNode {
  VG_OBJECT(ZGKCIImageInfoNode, ZGKNode)
 public:
  ZGKCIImageInfoNode();
  static Ref<ZGKCIImageInfoNode> defaultNode() { return make<ZGKCIImageInfoNode>(); }
  Value valueForOutput(ZGKOutput& output) override;
};

// Cuts the input image to the extent of the background image; the background's pixels are not
// used.
class ZGKCropToOtherImageNode : public ZGKNode {
  VG_OBJECT(ZGKCropToOtherImageNode, ZGKNode)
 public:
  ZGKCropToOtherImageNode();
  static Ref<ZGKCropToOtherImageNode> defaultNode() { return make<ZGKCropToOtherImageNode>(); }
  Value valueForOutput(ZGKOutput& output) override;
};

// Stretches the input image to the width and height of the background image, each axis on its own.
// The scaling does not move the image to the other's origin.
class ZGKResizeToOtherImage : public ZGKNode {
  VG_OBJECT(ZGKResizeToOtherImage, ZGKNode)
 public:
  ZGKResizeToOtherImage();
  static Ref<ZGKResizeToOtherImage> defaultNode() { return make<ZGKResizeToOtherImage>(); }
  Value valueForOutput(ZGKOutput& output) override;
};

// Scales to a target size given by inputs and also reports the factors used, so other nodes can
// follow the same scaling.
class ZGKResizeImageNode : public ZGKNode {
  VG_OBJECT(ZGKResizeImageNode, ZGKNode)
 public:
  ZGKResizeImageNode();
  static Ref<ZGKResizeImageNode> defaultNode() { return make<ZGKResizeImageNode>(); }
  template <class B> static void describe(B& b);

  bool bypass() const { return m_bypass; }
  // While set, the image goes through unscaled and both factors read 1. Setting the current value
  // again sends no notices.
  void setBypass(bool bypass);
  Value valueForOutput(ZGKOutput& output) override;
  QString displayName() const override;
  QStringList nodeProperties() const override { return {QStringLiteral("name"), QStringLiteral("bypass")}; }

 private:
  bool m_bypass = false;  // not archived
};

template <class B>
void ZGKResizeImageNode::describe(B& b) {
  if constexpr (std::is_same_v<B, ClassBuilder<ZGKResizeImageNode>>)
    b.property("bypass", &ZGKResizeImageNode::bypass, &ZGKResizeImageNode::setBypass);
}

}  // namespace vg
