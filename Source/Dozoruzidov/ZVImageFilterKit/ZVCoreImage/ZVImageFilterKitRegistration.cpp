#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/ZVImageFilterKitRegistration.h"

#include <mutex>

#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/Kernels/ZVCIKernels.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/ZVCIFilters/ZVCIAutoEnhance.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/ZVCIFilters/ZVCIColorMask.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/ZVCIFilters/ZVCISimpleFilters.h"
#include "Platform/Foundation/Class.h"
#include "Platform/Imaging/BuiltinFilters.h"
#include "Platform/Imaging/KernelLibrary.h"

namespace vg {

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
    ZVAddImageFilterKitKernels(KernelLibrary::shared());
    ZVCIFilter::registerKernelFilters();
    // Classes that register themselves, after the kernel registration.
    ZVCIFilter::registerFilterClass(ZVCIAutoEnhance::staticClass(), QStringLiteral("ZVCIAutoEnhance"),
                                    QStringLiteral("ZVCIAutoEnhance"));
    for (const Class* cls : {&ZVCILAB2RGB::staticClass(), &ZVCIRGB2LAB::staticClass(), &ZVCIMultiply::staticClass(),
                             &ZVCIMultiplyAlpha::staticClass()}) {
      const QString name = ZVCIFilter::filterNameOfClass(*cls);
      ZVCIFilter::registerFilterClass(*cls, name, name.mid(2));
    }
  });
}

}  // namespace vg
