/*
 * Supplies the out-of-line class definitions for the three VG_OBJECT test classes.
 */
#include "TextTestSupport.h"

namespace vg::test {

VG_DEFINE_CLASS(NumberedPage)
VG_DEFINE_CLASS(OpeningComic)
VG_DEFINE_CLASS(NoRedoComic)

}  // namespace vg::test
