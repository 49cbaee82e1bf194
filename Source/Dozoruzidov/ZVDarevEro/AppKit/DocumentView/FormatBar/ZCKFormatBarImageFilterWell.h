// The format bar's filter well: the filter well with its collections menu reordered
// (collection 1 first, then collection 0, collection 2 left out), opening on
// collection 1 when the value is "None".
#pragma once
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/Assets/ZCKAssetCollectionWell.h"

namespace vg {

class ZCKFormatBarImageFilterWell : public ZCKAssetCollectionWell {
  VG_OBJECT(ZCKFormatBarImageFilterWell, ZCKAssetCollectionWell)
 public:
  static Ref<ZCKFormatBarImageFilterWell> create(const Rect& frame);
  template <class B>
  static void describe(B&) {}
  // The delegate is not asked.
  void customizeMenuForImageCollectionViewController(Menu& menu, ZVImageCollectionViewController& controller) override;
};

}  // namespace vg
