/*
 * Enters nine inspector classes in the class registry and makes the style and arrange inspectors
 * directly for callers that know only the base controller type.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ZCKInspectorClasses.h"

#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ZCKArrangeInspectorViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ZCKBalloonInspectorViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ZCKCaptionInspectorViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ZCKImageInspectorViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ZCKLetteringInspectorViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ZCKPageInspectorViewController.h"
#include "Platform/UI/Controls/Button.h"

namespace vg {

void registerInspectorClasses() {
  // The initialiser of a function-local static runs on the first call alone, so calling this again
  // registers nothing twice, and the language makes concurrent first callers wait until the loop
  // is done.
  static const bool registered = [] {
    for (const Class* cls :
         {&ZCKInspectorViewController::staticClass(), &ZCKPanelInspectorViewController::staticClass(),
          &ZCKCaptionInspectorViewController::staticClass(), &ZCKBalloonInspectorViewController::staticClass(),
          &ZCKLetteringInspectorViewController::staticClass(), &ZCKImageInspectorViewController::staticClass(),
          &ZCKArrangeInspectorViewController::staticClass(), &ZCKStyleInspectorViewController::staticClass(),
          &ZCKPageInspectorViewController::staticClass()})
      Class::registerClass(*cls);
    return true;
  }();
  (void)registered;
}

// Returned as the base type, so a caller needs only the small header and not the inspectors' own.
Ref<ViewController> newStyleInspector() { return make<ZCKStyleInspectorViewController>(); }
Ref<ViewController> newArrangeInspector() { return make<ZCKArrangeInspectorViewController>(); }

}  // namespace vg
