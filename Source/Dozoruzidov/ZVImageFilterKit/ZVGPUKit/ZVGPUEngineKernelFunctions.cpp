// Fragment functions that run the Core Image side's kernels over a texture: the
// rotoscope's stages (bilateral blur, separable difference of Gaussians, colour
// quantisation, painted looks) share their pixel code with the CPU filters.
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/ZVCIFilter.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/ZVImageFilterKitRegistration.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUFunctionLibrary.h"
#include "Platform/Imaging/Kernel.h"
#include "Platform/Imaging/KernelLibrary.h"
#include "Platform/Imaging/ParallelBands.h"

namespace vg {

namespace {

using Type = ZVGPUDataType;

// The texture's premultiplied texels as an engine buffer, row for row.
std::shared_ptr<PixelBuffer> bufferOf(const ZVGPUTexture2D& texture, const ZVGPUTexture2D& target) {
  // The buffer takes the target's size, not the texture's. Any difference is settled by sampling
  // here, and afterwards kernel input, output and target share the same pixel indices.
  std::shared_ptr<PixelBuffer> buffer = PixelBuffer::create({0, 0, target.width(), target.height()}, PixelFormat::RGBAf, false);
  if (!buffer) return nullptr;
  forEachIndex(target.height(), [&](int begin, int end) {
    for (int y = begin; y < end; ++y) {
      float* row = buffer->row(y);
      for (int x = 0; x < target.width(); ++x, row += 4) {
        const ZVGPUFloat4 t = ZVGPUSampleAt(&texture, target, x, y);
        row[0] = t.r, row[1] = t.g, row[2] = t.b, row[3] = t.a;
      }
    }
  });
  return buffer;
}

// Copies the input texture into a float buffer, runs the named kernel over it in parallel and
// stores the result in the target.
void runKernel(const QString& kernelName, KernelKind kind, const std::vector<QString>& numbers,
               const ZVGPUBindings& bindings, ZVGPUTexture2D& target) {
  const ZVGPUTexture2D* in = bindings.texture(0);
  // Must come before the lookup below, which could otherwise miss the kernel. Repeated calls cost
  // little because registration runs once.
  ZVRegisterImageFilterKit();  // the kernels are added with the kit's filters
  Ref<Kernel> kernel = ZVCIFilter::kernelCode().kernelWithFunctionName(kernelName, kind, PixelFormat::RGBAf);
  std::shared_ptr<PixelBuffer> input = in ? bufferOf(*in, target) : nullptr;
  if (!kernel || !input) {
    // Without a kernel or a buffer the input passes through unchanged. Without an input texture
    // the target is left as it is.
    if (in) ZVGPUShadeEachTexel(target, [&](int x, int y) { return ZVGPUSampleAt(in, target, x, y); });
    return;
  }
  // Arguments go by position: the image first, then the numbers in the order of the given names.
  KernelArguments arguments{{KernelArgumentType::Image, {}, input.get()}};
  for (const QString& name : numbers)
    arguments.push_back({KernelArgumentType::Number, {double(bindings.floatValue(name))}, nullptr});
  const KernelDefinition& definition = kernel->definition();
  // Colour kernels work on one row at a time and in place, so input and output are the same buffer
  // for them.
  std::shared_ptr<PixelBuffer> output = input;
  if (kind == KernelKind::Color) {
    forEachIndex(target.height(), [&](int begin, int end) {
      for (int y = begin; y < end; ++y) {
        float* row = input->row(y);
        for (int x = 0; x < target.width(); ++x) {  // straight colour in and out
          float* p = row + size_t(x) * 4;
          // Texels of zero alpha are skipped to avoid dividing by zero. A premultiplied 0.2 at
          // alpha 0.5 becomes 0.4 for the kernel.
          if (p[3] > 0)
            for (int c = 0; c < 3; ++c) p[c] /= p[3];
        }
        definition.color(arguments, row, target.width());
        for (int x = 0; x < target.width(); ++x) {
          float* p = row + size_t(x) * 4;
          // Multiplies by the alpha found after the kernel ran, so a kernel that changes alpha
          // still ends up with matching premultiplied colour.
          for (int c = 0; c < 3; ++c) p[c] *= p[3];
        }
      }
    });
  } else {
    // A general kernel gets the whole input image and one band to fill. Writing in place could
    // change pixels that another band still has to read.
    output = PixelBuffer::create(input->rect(), PixelFormat::RGBAf, false);
    if (!output) return;
    forEachBand(input->rect(), [&](const PixelRect& band) { definition.general(arguments, *output, band); },
                definition.splitColumns);
  }
  forEachIndex(target.height(), [&](int begin, int end) {
    for (int y = begin; y < end; ++y) {
      const float* row = output->row(y);
      for (int x = 0; x < target.width(); ++x, row += 4) target.setTexel(x, y, {row[0], row[1], row[2], row[3]});
    }
  });
}

void addKernelFunction(ZVGPUFunctionLibrary& library, const char* name, const char* kernelName, KernelKind kind,
                       std::vector<const char*> numbers) {
  std::vector<ZVGPUArgument> arguments{{QStringLiteral("inputTexture"), ZVGPUArgumentKind::Texture, 0, Type::None, {}}};
  std::vector<QString> names;
  for (const char* number : numbers) {
    names.push_back(QString::fromLatin1(number));
    // Buffer slots count from 0 separately from the texture slot: for "sr" and "sd" they are 0 and
    // 1. The texture stays at slot 0, where renderImage binds the input.
    arguments.push_back({names.back(), ZVGPUArgumentKind::Buffer, int(names.size()) - 1, Type::Float, {}});
  }
  library.addFunction({QString::fromLatin1(name), false, std::move(arguments),
                       [kernel = QString::fromLatin1(kernelName), kind, names](const ZVGPUBindings& b, ZVGPUTexture2D& t) {
                         // The lambda owns its copies of the kernel name and number names, so it
                         // stays valid after this call returns.
                         runKernel(kernel, kind, names, b, t);
                       }});
}

}  // namespace

// A filter finds its function by its own name plus "Fragment", so a filter named CIDogSep gets
// CIDogSepFragment. The listed numbers are both the parameter keys a filter binds and the order in
// which the kernel receives them, so reordering them changes what the kernel computes.
void ZVAddGPUEngineKernelFunctions(ZVGPUFunctionLibrary& library) {
  addKernelFunction(library, "CIBilateralBlur3Fragment", "CIBilateralBlur3Kernel", KernelKind::General, {"sr", "sd"});
  addKernelFunction(library, "CIDogSepFragment", "CIDogKernel", KernelKind::General,
                    {"sigma_e", "sigma_r", "tau", "phi", "e", "pass"});
  addKernelFunction(library, "CIColorQuantificationToRGBFragment", "CIColorQuantificationToRGBKernel",
                    KernelKind::Color, {"nbins", "phi_q"});
  addKernelFunction(library, "CIPaintedFragment", "CIPaintedKernel", KernelKind::General, {"inputRadius"});
  addKernelFunction(library, "CIPainted10Fragment", "CIPainted10Kernel", KernelKind::General, {});
}

}  // namespace vg
