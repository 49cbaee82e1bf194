// Kernels: the pixel functions the filters run. A kernel has a kind (general,
// per-pixel colour, two-image blend), an argument schema checked when it is applied,
// and C++ functions that fill bands of its output.
#pragma once
#include <QString>
#include <functional>
#include <vector>

#include "Platform/Foundation/Value.h"
#include "Platform/Imaging/FilterImage.h"
#include "Platform/Imaging/PixelBuffer.h"

namespace vg {

class FilterImage;

enum class KernelKind { General, Color, Blend };
enum class KernelArgumentType { Image, Number, Vector, Color };

// One argument as a kernel function sees it: numbers, vectors and colours as doubles
// (colours straight RGBA), images as the rendered buffer covering their region of interest.
struct KernelArgument {
  KernelArgumentType type = KernelArgumentType::Number;
  std::vector<double> values;
  const PixelBuffer* image = nullptr;
  double number() const { return values.empty() ? 0.0 : values[0]; }
  double at(size_t i) const { return i < values.size() ? values[i] : 0.0; }
};
using KernelArguments = std::vector<KernelArgument>;

// General kernels write every pixel of the band of the output buffer from their arguments.
using GeneralKernelFunction = void (*)(const KernelArguments& args, PixelBuffer& out, const PixelRect& band);
// Colour kernels rewrite `count` straight (unpremultiplied) RGBA pixels in place;
// args[0] stands for the image being rewritten.
using ColorKernelFunction = void (*)(const KernelArguments& args, float* rgba, int count);
// Blend kernels combine premultiplied foreground (rewritten in place) with background.
using BlendKernelFunction = void (*)(const KernelArguments& args, float* foreground, const float* background,
                                     int count);
// Output extent from the argument images' extents; none means the extent given when applied.
using KernelExtentFunction = std::function<Rect(const std::vector<Rect>& imageExtents, const KernelArguments& args)>;

struct KernelDefinition {
  QString name;
  KernelKind kind = KernelKind::General;
  std::vector<KernelArgumentType> schema;
  // Trailing arguments that may be left out.
  int optionalTrailing = 0;
  GeneralKernelFunction general = nullptr;
  ColorKernelFunction color = nullptr;
  BlendKernelFunction blend = nullptr;
  // Output format. General kernels write the format they declare. A colour kernel may
  // declare Rf when it writes opaque grey (v, v, v, 1): its result is then stored grey
  // (the renderer keeps RGBA where grey cannot hold it). Blend kernels are RGBA.
  PixelFormat outputFormat = PixelFormat::RGBAf;
  // General kernels that read their image arguments through pixelAt or readRGBARow (or
  // handle grey rows themselves); others are given RGBA copies of grey inputs.
  bool readsGreyImages = false;
  // General kernels whose work runs along columns (a vertical recursive filter) are
  // split into bands of columns instead of rows.
  bool splitColumns = false;
  // General kernels that copy what a band reads with a margin around it: bands of at
  // least this many rows (or columns), so that the margins cost little beside the band.
  int minimumBandSize = 1;
};

// For kernel image argument `index` and a destination rect: the rect of that image
// the kernel reads.
using ROICallback = std::function<Rect(int index, const Rect& destination)>;

class Kernel : public Object {
  VG_OBJECT(Kernel, Object)

 public:
  Kernel() = default;
  static Ref<Kernel> kernelWithDefinition(const KernelDefinition& definition);

  const QString& name() const { return m_definition.name; }
  KernelKind kind() const { return m_definition.kind; }
  const KernelDefinition& definition() const { return m_definition; }

  // Whether the values fit the schema (count and types); the reason in `error`.
  bool checkArguments(const ValueArray& arguments, QString* error = nullptr) const;
  // The kernel over the extent; none (with the reason) when the arguments do not fit
  // the schema. Colour and blend kernels ignore the callback (they read the pixel they
  // write). Empty extents give the empty image.
  Ref<FilterImage> applyWithExtent(const Rect& extent, const ROICallback& roi, const ValueArray& arguments,
                                   QString* error = nullptr) const;
  Ref<FilterImage> applyWithExtent(const Rect& extent, const ValueArray& arguments, QString* error = nullptr) const {
    return applyWithExtent(extent, nullptr, arguments, error);
  }
  // Blend kernels: foreground over background.
  Ref<FilterImage> applyWithForeground(const Ref<FilterImage>& foreground, const Ref<FilterImage>& background,
                                       const ValueArray& extra = {}, QString* error = nullptr) const;

 private:
  KernelDefinition m_definition;
};

}  // namespace vg
