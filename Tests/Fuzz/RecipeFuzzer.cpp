// Reads arbitrary bytes as a graph recipe and as a chain recipe and applies each to a
// small picture with a few picture options.
#include <cstdint>

#include "Dozoruzidov/ZVGraphKit/Recipes/ZVCIFilterGraph.h"
#include "Dozoruzidov/ZVGraphKit/Recipes/ZVPictureOptions.h"
#include "Dozoruzidov/ZVGraphKit/Nodes/ZGKNode.h"
#include "FuzzSupport.h"
#include "Platform/Imaging/BuiltinFilters.h"
#include "Platform/Imaging/FilterContext.h"
#include "Platform/Imaging/FilterImage.h"
#include "Platform/Imaging/FilterValues.h"

namespace {

// Two halves in 16 by 12: opaque blue is cropped to x from 8 to 16 and laid over opaque red
// cropped to x from 0 to 16, so red shows from 0 to 8. Cropping both gives the composite finite
// bounds.
vg::Ref<vg::FilterImage> smallPicture() {
  auto red = vg::FilterImage::imageWithColor(*vg::FilterColor::colorWithRGBA(0.8, 0.2, 0.1, 1));
  auto blue = vg::FilterImage::imageWithColor(*vg::FilterColor::colorWithRGBA(0.1, 0.3, 0.9, 1));
  return blue->imageByCroppingToRect(vg::makeRect(8, 0, 8, 12))
      ->imageByCompositingOverImage(red->imageByCroppingToRect(vg::makeRect(0, 0, 16, 12)));
}

// The picture is built at the first call and kept for later runs, so the first call has to come
// after the filters are registered.
void apply(vg::ZVCIFilterGraph& recipe) {
  static const vg::Ref<vg::FilterImage> picture = smallPicture();
  const vg::Dictionary options{{vg::ZVCIFilterBrightnessOption, 0.1}, {vg::ZVCIFilterContrastOption, 1.2},
                               {QStringLiteral("inputDPI"), 72}};
  // A recipe may give no image, which is accepted. Rendering covers just the picture's own
  // rectangle, whatever extent the result has.
  if (vg::Ref<vg::FilterImage> result = recipe.filterCIImage(picture, &options))
    vg::FilterContext().render(result, vg::makeRect(0, 0, 16, 12));
  recipe.purge();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Runs once per process, before any recipe is read.
  static const bool ready = [] {
    vg::fuzz::ensureApplication();
    vg::registerBuiltinFilters();
    vg::ZGKRegisterClasses();
    return true;
  }();
  (void)ready;
  // One scratch folder serves all runs; the recipe file in it is written anew for each input.
  static const vg::fuzz::Scratch scratch(QStringLiteral("recipe"));
  const QByteArray bytes = vg::fuzz::bytesOf(data, size);
  vg::Ref<vg::ZVCIFilterGraph> graph = vg::ZVCIFilterGraph::filterGraphWithData(bytes);
  // A graph can be read and still have no node, so both are checked before it is applied.
  if (graph && graph->graphNode()) apply(*graph);
  // The same bytes as a chain recipe file, converted into a graph when read.
  if (scratch.write(QStringLiteral("recipe.iFilter"), bytes))
    if (vg::Ref<vg::ZVCIFilterGraph> chain = vg::ZVCIFilterGraph::filterGraphWithContentsOfFile(scratch.file(QStringLiteral("recipe.iFilter"))))
      if (chain->graphNode()) apply(*chain);
  return 0;
}
