/*
 * Ends a sheet through its comic view controller, held strongly during the call; once that
 * controller is gone, cancelling does nothing.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Sheets/ZCKComicSheetViewController.h"

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"

namespace vg {

VG_DEFINE_CLASS(ZCKComicSheetViewController)

void ZCKComicSheetViewController::cancel(Object*) { dismiss(); }

void ZCKComicSheetViewController::dismiss() {
  if (Ref<ZCKComicViewController> controller{comicViewController()}) controller->dismissViewController(this);
}

}  // namespace vg
