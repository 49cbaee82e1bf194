/*
 * Holds the mask filter's attributes and starting values in code, so that it can be set up without
 * a description file. The base's setup takes the table from attributes() when no description
 * supplies one, and setDefaults then fills in the values.
 */
#include "Dozoruzidov/ZVImageFilterKit/ZVCoreImage/ZVCIFilters/ZVCIColorMask.h"

#include "Platform/Foundation/Class.h"
#include "Platform/Imaging/FilterValues.h"

namespace vg {

VG_DEFINE_CLASS(ZVCIColorMask)

DictionaryPtr ZVCIColorMask::attributes() const {
  // Built once and shared by all instances, so it must not be altered through the returned
  // pointer. Its order does not matter to the kernel: inputKeys() puts the tolerance before the
  // colour.
  static const DictionaryPtr table = makeDictionary({
      {kCIInputImageKey, Value(makeDictionary({{kCIAttributeClass, "CIImage"},
                                               {kCIAttributeDisplayName, "Image"},
                                               {kCIUIParameterSet, kCIUISetBasic}}))},
      {kZVFilterColorKey, Value(makeDictionary({{kCIAttributeClass, "CIColor"},
                                                {kCIAttributeDisplayName, "Mask Color"},
                                                {kCIAttributeDefault, Value(FilterColor::greenColor())},
                                                {kCIUIParameterSet, kCIUISetBasic}}))},
      {kZVFilterToleranceKey, Value(makeDictionary({{kCIAttributeClass, "NSNumber"},
                                                    {kCIAttributeDisplayName, "Tolerance"},
                                                    {kCIAttributeDefault, 0.1},
                                                    {kCIAttributeSliderMin, 0.0},
                                                    {kCIAttributeSliderMax, 1.0},
                                                    {kCIAttributeType, kCIAttributeTypeScalar},
                                                    {kCIUIParameterSet, kCIUISetBasic}}))},
  });
  return table;
}

void ZVCIColorMask::setDefaults() {
  // These values are written out rather than read from the attributes, so a change to 0.1 or green
  // has to be made in the table as well.
  setValueForKey(Value(0.1), kZVFilterToleranceKey);
  setValueForKey(Value(FilterColor::greenColor()), kZVFilterColorKey);
}

}  // namespace vg
