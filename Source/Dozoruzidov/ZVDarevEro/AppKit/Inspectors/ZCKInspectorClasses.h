// The inspector classes the format inspector makes by name ("ZCK%@InspectorViewController"):
// registering them makes Class::named find them.
#pragma once
#include "Platform/UI/Controllers/ViewController.h"

namespace vg {

void registerInspectorClasses();
Ref<ViewController> newStyleInspector();
Ref<ViewController> newArrangeInspector();

}  // namespace vg
