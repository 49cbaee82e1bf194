/*
 * Computes image sizes, crops and scalings each time an output is read, with no cached results.
 * Inputs are looked up by name, so the names given in the constructors have to match those used in
 * valueForOutput. Where an operation does not apply, the crop and resize nodes pass their input
 * image on unchanged, and a missing image stays null. The bypass flag is the one piece of state
 * kept here, and switching it notifies the outputs by hand.
 */
#include "Dozoruzidov/ZVGraphKit/Catalogue/ZGKImageNodes.h"

#include "Platform/Foundation/StringFormat.h"
#include "Platform/Imaging/FilterImage.h"
#include "Platform/Imaging/FilterKeys.h"
#include "Platform/Imaging/FilterValues.h"

namespace vg {

VG_DEFINE_CLASS(ZGKCIImageInfoNode)
VG_DEFINE_CLASS(ZGKCropToOtherImageNode)
VG_DEFINE_CLASS(ZGKResizeToOtherImage)
VG_DEFINE_CLASS(ZGKResizeImageNode)

namespace {

// Null when the node has no input of that name, so callers need one null check for both cases.
Ref<FilterImage> imageInput(const ZGKNode& node, const QString& name) {
  ZGKInput* input = node.inputWithName(name);
  return input ? input->value().asRef<FilterImage>() : nullptr;
}

// A missing input reads as 0, which the resize node treats as no usable target.
double numberInput(const ZGKNode& node, const char* name) {
  ZGKInput* input = node.inputWithName(QString::fromLatin1(name));
  return input ? input->value().toDouble() : 0;
}

// Guards the divisions by width and height below.
bool hasArea(const Rect& r) { return r.size.width > 0 && r.size.height > 0; }

}  // namespace

ZGKCIImageInfoNode::ZGKCIImageInfoNode() {
  addInput(kCIInputImageKey, ZGKValueTypeImage);
  addOutput(QStringLiteral("outputWidth"), ZGKValueTypeScalar);
  addOutput(QStringLiteral("outputHeight"), ZGKValueTypeScalar);
  addOutput(QStringLiteral("outputExtent"), ZGKValueTypeVector);
}

Value ZGKCIImageInfoNode::valueForOutput(ZGKOutput& output) {
  Ref<FilterImage> image = imageInput(*this, kCIInputImageKey);
  // No image or an empty one reports 0 for the sizes and a vector of four zeros.
  Rect extent = image && !image->isEmpty() ? image->extent() : Rect{};
  // The output is identified by its position, so the cases below follow the order of the addOutput
  // calls in the constructor.
  size_t index = 0;
  while (index < outputs().size() && outputs()[index].get() != &output) ++index;
  switch (index) {
    case 0: return extent.size.width;
    case 1: return extent.size.height;
    case 2:
      // The vector holds x, y, width, height in that order.
      return Value(FilterVector::vectorWithValues({extent.origin.x, extent.origin.y, extent.size.width, extent.size.height}));
    default: return {};
  }
}

ZGKCropToOtherImageNode::ZGKCropToOtherImageNode() {
  addInput(kCIInputImageKey, ZGKValueTypeImage);
  addInput(kCIInputBackgroundImageKey, ZGKValueTypeImage);
  addOutput(kCIOutputImageKey, ZGKValueTypeImage);
}

Value ZGKCropToOtherImageNode::valueForOutput(ZGKOutput&) {
  Ref<FilterImage> image = imageInput(*this, kCIInputImageKey);
  Ref<FilterImage> other = imageInput(*this, kCIInputBackgroundImageKey);
  // Equal extents skip the crop. Position counts as well as size: two 200x200 images with
  // different origins are still cropped.
  if (image && other && !(image->extent() == other->extent())) return Value(image->imageByCroppingToRect(other->extent()));
  return Value(image);
}

ZGKResizeToOtherImage::ZGKResizeToOtherImage() {
  addInput(kCIInputImageKey, ZGKValueTypeImage);
  addInput(kCIInputBackgroundImageKey, ZGKValueTypeImage);
  addOutput(kCIOutputImageKey, ZGKValueTypeImage);
}

Value ZGKResizeToOtherImage::valueForOutput(ZGKOutput&) {
  Ref<FilterImage> image = imageInput(*this, kCIInputImageKey);
  Ref<FilterImage> other = imageInput(*this, kCIInputBackgroundImageKey);
  // An infinite extent gives no meaningful scale factor, so the image goes through as it is.
  if (!image || !other || image->isInfinite() || other->isInfinite()) return Value(image);
  const Rect a = image->extent(), b = other->extent();
  if (!hasArea(a) || !hasArea(b)) return Value(image);
  // Each axis has its own factor, so the aspect ratio is not kept: 400x300 fitted to 800x300 gives
  // sx = 2 and sy = 1.
  const double sx = b.size.width / a.size.width, sy = b.size.height / a.size.height;
  if (sx == 1 && sy == 1) return Value(image);
  return Value(image->imageByApplyingTransform(AffineTransformMakeScale(sx, sy), true));
}

ZGKResizeImageNode::ZGKResizeImageNode() {
  addInput(kCIInputImageKey, ZGKValueTypeImage);
  addInput(QStringLiteral("inputWidth"), ZGKValueTypeScalar, 2048.0);
  addInput(QStringLiteral("inputHeight"), ZGKValueTypeScalar, 2048.0);
  addInput(QStringLiteral("inputKeepAspect"), ZGKValueTypeBool, true);
  addInput(QStringLiteral("inputDownsizeOnly"), ZGKValueTypeBool, false);
  addOutput(kCIOutputImageKey, ZGKValueTypeImage);
  addOutput(QStringLiteral("outputWidthFactor"), ZGKValueTypeScalar);
  addOutput(QStringLiteral("outputHeightFactor"), ZGKValueTypeScalar);
}

void ZGKResizeImageNode::setBypass(bool bypass) {
  if (bypass == m_bypass) return;
  // A local copy of the list, so both loops notify the same outputs.
  ZGKOutputList outs = outputs();
  for (auto& o : outs) {
    o->valueWillChange();
    // Each output is announced twice, on itself and as a key of this node. The second loop closes
    // the two notices in reverse order, after the flag has changed.
    willChangeValueForKey(o->name());
  }
  m_bypass = bypass;
  for (auto& o : outs) {
    didChangeValueForKey(o->name());
    o->valueDidChange();
  }
}

Value ZGKResizeImageNode::valueForOutput(ZGKOutput& output) {
  // The factors stay 1 whenever the image is passed through, so the factor outputs agree with the
  // image output.
  double fx = 1, fy = 1;
  Ref<FilterImage> image = imageInput(*this, kCIInputImageKey);
  Ref<FilterImage> result = image;
  if (image && !m_bypass && !image->isInfinite() && !image->isEmpty()) {
    const double w = image->extent().size.width, h = image->extent().size.height;
    // Targets are capped before the factors are computed: a width of 20000 counts as 16384.
    const double tw = std::min(numberInput(*this, "inputWidth"), ZGKMaximumResizeSide);
    const double th = std::min(numberInput(*this, "inputHeight"), ZGKMaximumResizeSide);
    ZGKInput* downsizeOnly = inputWithName(QStringLiteral("inputDownsizeOnly"));
    ZGKInput* keepAspect = inputWithName(QStringLiteral("inputKeepAspect"));
    // With downsizing only, one side above its target is enough to go on; an image within both
    // targets is left alone.
    if (w > 0 && h > 0 && tw > 0 && th > 0 && (!(downsizeOnly && downsizeOnly->value().toBool()) || w > tw || h > th)) {
      fx = tw / w;
      fy = th / h;
      // The smaller factor makes the result fit both targets. For 4000x1000 and a target of
      // 2048x2048, the factors 0.512 and 2.048 both become 0.512, giving 2048x512.
      if (keepAspect && keepAspect->value().toBool()) fx = fy = std::min(fx, fy);
      result = image->imageByApplyingTransform(AffineTransformMakeScale(fx, fy), true);
    }
  }
  if (output.name() == kCIOutputImageKey) return Value(result);
  // The comparison is by name; whatever is not the image or the width factor gets the height
  // factor.
  return output.name() == QStringLiteral("outputWidthFactor") ? fx : fy;
}

QString ZGKResizeImageNode::displayName() const {
  if (!name().isEmpty()) return name();
  // Shows the requested size with fractions cut off, before the cap and the aspect rule, so it can
  // differ from the size delivered.
  return stringWithFormat("%dx%d", int(numberInput(*this, "inputWidth")), int(numberInput(*this, "inputHeight")));
}

}  // namespace vg
