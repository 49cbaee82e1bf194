/*
 * Makes the kit's filters available by name, once per process. The steps build on one another:
 * class records, then kernels, then one filter per kernel function, and last the filters that need
 * a name or description the kernel pass does not give them. The later registrations use the same
 * creator as the kernel pass, so each filter is set up from the name it is registered under.
 */
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/ZVImageFilterKitRegistration.h"

#include <mutex>
#include <tuple>

#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/Kernels/ZVCIKernels.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/ZVCIFilters/ZVCIAutoEnhance.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/ZVCIFilters/ZVCIColorMask.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/ZVCIFilters/ZVCISimpleFilters.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/Segmentation/ZVCISegmentationFilters.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/Stylise/ZVCIAnisotropicKuwahara.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/Stylise/ZVCIBlurFilters.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/Stylise/ZVCICatalogueFilters.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/Stylise/ZVCIFlowFilters.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/Stylise/ZVCIStylisingComposites.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/Stylise/ZVCIWatercolor.h"
#include "Platform/Foundation/Class.h"
#include "Platform/Imaging/BuiltinFilters.h"
#include "Platform/Imaging/KernelLibrary.h"

namespace vg {

// May be called repeatedly and from several threads: the first call does the work and concurrent
// ones wait for it. Kernels added to the library afterwards get no filter from here, because the
// pass over its functions is not repeated.
void ZVRegisterImageFilterKit() {
  static std::once_flag once;
  std::call_once(once, [] {
    registerBuiltinFilters();
    // Class records first, so that the kernel registration finds them by name.
    for (const Class* cls : {&ZVCIFilter::staticClass(), &ZVCIColorFilter::staticClass(),
                             &ZVCIBlendFilter::staticClass(), &ZVCIColorMask::staticClass(),
                             &ZVCIColorMonochrome::staticClass(), &ZVCIFalseColor::staticClass(),
                             &ZVCILAB2RGB::staticClass(), &ZVCIRGB2LAB::staticClass(), &ZVCILevels::staticClass(),
                             &ZVCIMultiply::staticClass(), &ZVCIMultiplyAlpha::staticClass(),
                             &ZVCIAutoEnhance::staticClass()})
      (void)cls;
    // The loop body is empty on purpose; what counts is the call of staticClass() for each entry.
    // A new class that belongs to a kernel function should be listed here, because
    // registerKernelFilters falls back to the plain base class when it finds no class of the
    // expected name.
    for (const Class* cls :
         {&ZVCIGaussianBlur::staticClass(), &ZVCIMotionBlur::staticClass(), &ZVCIBilateralBlur3::staticClass(),
          &ZVCIBilateralBlur5::staticClass(), &ZVCIBilateralBlur::staticClass(),
          &ZVCIOrientedBilateralBlur::staticClass(), &ZVCIUnsharpMask::staticClass(), &ZVCINoisify::staticClass(),
          &ZVCIPainted::staticClass(), &ZVCIPainted10::staticClass(), &ZVCITangentFlowMap::staticClass(),
          &ZVCIFDog::staticClass(), &ZVCIXDoG::staticClass(), &ZVCIStructureAdaptiveFiltering::staticClass(),
          &ZVCILIC::staticClass(), &ZVDogFS::staticClass(), &ZVCIDog::staticClass(),
          &ZVCIAnisotropicKuwahara::staticClass(), &ZVCIColorQuantificationToRGB::staticClass(),
          &ZVCINoiseReduction::staticClass(), &ZVCICopyAlpha::staticClass(), &ZVCIHatchedScreen::staticClass(),
          &ZVCILineScreen::staticClass(), &ZVCICMYKHalftone::staticClass(), &ZVCICrayon::staticClass(),
          &ZVCIGloom::staticClass(), &ZVCISharpenLuminance::staticClass(), &ZVCISepiaTone::staticClass(),
          &ZVCIColorControls::staticClass(), &ZVCIImageHistogram::staticClass(), &ZVCIRotoscope::staticClass(),
          &ZVCIHalftone::staticClass(), &ZVCIComposedRotoscope::staticClass(), &ZVCIRetro::staticClass(),
          &ZVCIPenFilter::staticClass(), &ZVCIWatercolor::staticClass()})
      (void)cls;
    // The kernels must be in the library before the next call, which goes through the function
    // names it finds there.
    ZVAddImageFilterKitKernels(KernelLibrary::shared());
    ZVCIFilter::registerKernelFilters();
    // Classes that register themselves, after the kernel registration.
    ZVCIFilter::registerFilterClass(ZVCIAutoEnhance::staticClass(), QStringLiteral("ZVCIAutoEnhance"),
                                    QStringLiteral("ZVCIAutoEnhance"));
    // Composed and multi-kernel filters, under their own names (their descriptions are
    // found without the "ZV").
    for (const Class* cls :
         {&ZVCIOrientedBilateralBlur::staticClass(), &ZVCITangentFlowMap::staticClass(), &ZVCIFDog::staticClass(),
          &ZVCIXDoG::staticClass(), &ZVCIStructureAdaptiveFiltering::staticClass(),
          &ZVCIAnisotropicKuwahara::staticClass(), &ZVCILIC::staticClass(),
          &ZVCIColorQuantificationToRGB::staticClass(), &ZVCIWatercolor::staticClass(), &ZVDogFS::staticClass(),
          &ZVCIDog::staticClass(), &ZVCIKeepOnlyHumansFilter::staticClass(),
          &ZVCIDeepSegmentationFilter::staticClass(), &ZVCICoreMLModel::staticClass()}) {
      const QString name = ZVCIFilter::filterNameOfClass(*cls);
      // The second name is the description's: "ZVCIDog" reads its attributes from "CIDog.filter".
      // A name without the prefix is used whole.
      ZVCIFilter::registerFilterClass(*cls, name, name.startsWith(QStringLiteral("ZV")) ? name.mid(2) : name);
    }
    // The rotoscope and the halftone also under their class names.
    for (const auto& [cls, attributesName, both] :
         std::vector<std::tuple<const Class*, QString, bool>>{
             {&ZVCIRotoscope::staticClass(), QStringLiteral("CIRotoscope"), true},
             {&ZVCIHalftone::staticClass(), QStringLiteral("CIHalftone"), true},
             {&ZVCIRetro::staticClass(), QStringLiteral("Retro"), false},
             {&ZVCIPenFilter::staticClass(), QStringLiteral("Pen"), false}}) {
      // The description name is spelled out in the table for these four instead of being derived
      // from the registered name.
      ZVCIFilter::registerFilterClass(*cls, ZVCIFilter::filterNameOfClass(*cls), attributesName);
      // The second registration shares the attributes, but a filter created through it carries the
      // class name and so looks for its own description by that name.
      if (both) ZVCIFilter::registerFilterClass(*cls, cls->name(), attributesName);
    }
    // Two names for one class. The attributes registered are an empty dictionary, as no
    // description is read at this point; each new instance still looks for one by the name it was
    // asked for, "Rotoscope" or "CIComposedRotoscope".
    for (const QString& name : {QStringLiteral("Rotoscope"), QStringLiteral("ZVCIComposedRotoscope")}) {
      const Class* cls = &ZVCIComposedRotoscope::staticClass();
      Filter::registerFilterName(
          name, [cls](const QString& n) { return ZVCIFilter::filterWithName(*cls, n); },
          std::make_shared<Dictionary>());
    }
    // Registered here whether or not the library has a kernel function that brought them in above.
    for (const Class* cls : {&ZVCILAB2RGB::staticClass(), &ZVCIRGB2LAB::staticClass(), &ZVCIMultiply::staticClass(),
                             &ZVCIMultiplyAlpha::staticClass()}) {
      const QString name = ZVCIFilter::filterNameOfClass(*cls);
      // The first two characters are dropped without a test, so the names of these four classes
      // must begin with "ZV" for their descriptions to be found.
      ZVCIFilter::registerFilterClass(*cls, name, name.mid(2));
    }
  });
}

}  // namespace vg
