/*
 * Defines the class records of filters whose behaviour comes entirely from their bases and the few
 * overrides in their declarations.
 */
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/ZVCIFilters/ZVCISimpleFilters.h"

#include "Platform/Foundation/Class.h"

namespace vg {

VG_DEFINE_CLASS(ZVCIColorMonochrome)
VG_DEFINE_CLASS(ZVCILAB2RGB)
VG_DEFINE_CLASS(ZVCIRGB2LAB)
VG_DEFINE_CLASS(ZVCILevels)
VG_DEFINE_CLASS(ZVCIMultiplyAlpha)
VG_DEFINE_CLASS(ZVCIFalseColor)
VG_DEFINE_CLASS(ZVCIMultiply)

}  // namespace vg
