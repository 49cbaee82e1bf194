#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/TextEditing/ZCKTextView.h"

namespace vg {

VG_DEFINE_CLASS(ZCKTextView)

}  // namespace vg
