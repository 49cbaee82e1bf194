#include "Dozoruzidov/ZVAppKit/Theme/ZVAppTheme.h"

namespace vg {

VG_DEFINE_CLASS(ZVAppTheme)

ZVAppTheme& ZVAppTheme::sharedTheme() {
  static Ref<ZVAppTheme> shared = make<ZVAppTheme>();
  return *shared;
}

}  // namespace vg
