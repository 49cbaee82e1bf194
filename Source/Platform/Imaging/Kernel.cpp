/*
 * Turns a kernel and a list of argument values into an image node that records the work; no pixel
 * function is called here. applyWithForeground puts its two images in front of the extra arguments
 * and hands over to applyWithExtent, which runs checkArguments before it builds anything.
 * Arguments that do not fit give a null image, with the reason in `error` where the caller passed
 * one.
 */
#include "Platform/Imaging/Kernel.h"

#include "Platform/Foundation/Class.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/Imaging/FilterImage.h"
#include "Platform/Imaging/FilterValues.h"
#include "Platform/Imaging/ImageNode.h"

namespace vg {

VG_DEFINE_CLASS(Kernel)

namespace {
const char* typeName(KernelArgumentType t) {
  switch (t) {
    case KernelArgumentType::Image: return "image";
    case KernelArgumentType::Number: return "number";
    case KernelArgumentType::Vector: return "vector";
    case KernelArgumentType::Color: return "colour";
  }
  return "?";
}

// The argument type of a value, or none for values no kernel takes.
std::optional<KernelArgumentType> typeOf(const Value& v) {
  if (v.isNumber()) return KernelArgumentType::Number;
  if (v.as<FilterImage>()) return KernelArgumentType::Image;
  if (v.as<FilterVector>()) return KernelArgumentType::Vector;
  if (v.as<FilterColor>()) return KernelArgumentType::Color;
  return std::nullopt;
}
}  // namespace

Ref<Kernel> Kernel::kernelWithDefinition(const KernelDefinition& definition) {
  Ref<Kernel> k(new Kernel());
  k->m_definition = definition;
  return k;
}

bool Kernel::checkArguments(const ValueArray& arguments, QString* error) const {
  const auto& schema = m_definition.schema;
  // The cap keeps the unsigned subtraction from wrapping below zero. With four schema entries and
  // one optional, three or four arguments pass; with nine optional, the minimum is 0.
  const size_t minimum = schema.size() - size_t(std::min<int>(m_definition.optionalTrailing, int(schema.size())));
  if (arguments.size() < minimum || arguments.size() > schema.size()) {
    if (error)
      *error = QStringLiteral("kernel %1 takes %2 arguments, given %3")
                   .arg(name())
                   .arg(schema.size())
                   .arg(arguments.size());
    return false;
  }
  // Runs over the arguments given, so optional ones left out are not looked at. Types must match
  // exactly, and the first mismatch ends the check.
  for (size_t i = 0; i < arguments.size(); ++i) {
    const auto t = typeOf(arguments[i]);
    if (!t || *t != schema[i]) {
      if (error)
        *error = QStringLiteral("kernel %1: argument %2 should be a %3, given %4")
                     .arg(name())
                     .arg(i)
                     .arg(QString::fromLatin1(typeName(schema[i])))
                     .arg(QString::fromLatin1(arguments[i].typeName()));
      return false;
    }
  }
  // Optional arguments can leave the list empty, hence the test before schema[0]. Past the count
  // check, a non-empty list also means a non-empty schema.
  if (m_definition.kind != KernelKind::General && (arguments.empty() || schema[0] != KernelArgumentType::Image)) {
    if (error) *error = QStringLiteral("kernel %1: the first argument must be an image").arg(name());
    return false;
  }
  return true;
}

Ref<FilterImage> Kernel::applyWithExtent(const Rect& extent, const ROICallback& roi, const ValueArray& arguments,
                                         QString* error) const {
  if (!checkArguments(arguments, error)) return nullptr;
  // Comes after the argument check, so a bad call with an empty extent still fails instead of
  // giving the empty image.
  if (RectIsNull(extent) || RectIsEmpty(extent)) return FilterImage::emptyImage();
  ImageNode node;
  node.kind = ImageNode::Kind::Kernel;
  node.kernel = m_definition;
  node.roi = roi;
  node.extent = isInfiniteRect(extent) ? infiniteRect() : extent;
  const FilterImage* first = nullptr;  // whose properties the output keeps
  for (const Value& v : arguments) {
    KernelArgument arg;
    // Dereferencing needs the check above, which refused every value without a type. The branches
    // below must cover the same types as typeOf.
    arg.type = *typeOf(v);
    if (auto* image = v.as<FilterImage>()) {
      if (!first) first = image;
      // An image goes into `inputs` and also leaves an argument without values in its place. For
      // (image, number, image) there are three arguments but two inputs, the second image being
      // input 1. An image without a node adds the empty image's node, so the later inputs keep
      // their positions.
      node.inputs.push_back(image->node() ? image->node() : FilterImage::emptyImage()->node());
    } else if (auto* vector = v.as<FilterVector>()) {
      arg.values = vector->values();
    } else if (auto* color = v.as<FilterColor>()) {
      arg.values.assign(color->components(), color->components() + 4);
    } else {
      arg.values = {v.toDouble()};
    }
    node.arguments.push_back(std::move(arg));
  }
  // The node is moved into a shared const object, so everything must be filled in before this
  // line.
  Ref<FilterImage> out = FilterImage::imageWithNode(std::make_shared<const ImageNode>(std::move(node)));
  return first ? out->imageBySettingProperties(first->properties()) : out;
}

Ref<FilterImage> Kernel::applyWithForeground(const Ref<FilterImage>& foreground, const Ref<FilterImage>& background,
                                             const ValueArray& extra, QString* error) const {
  if (!foreground || !background) {
    if (error) *error = QStringLiteral("kernel %1 needs two images").arg(name());
    return nullptr;
  }
  ValueArray args{Value(foreground), Value(background)};
  args.insert(args.end(), extra.begin(), extra.end());
  // The union covers pixels that only one image reaches: columns 0 to 9 and 5 to 19 give 0 to 19.
  // No callback is passed.
  return applyWithExtent(RectUnion(foreground->extent(), background->extent()), args, error);
}

}  // namespace vg
