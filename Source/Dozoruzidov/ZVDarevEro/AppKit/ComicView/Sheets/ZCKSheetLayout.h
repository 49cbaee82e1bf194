// The shared frame of the canvas's small sheets: a form above a row of Cancel (sending
// "cancel:" to the sheet's controller) and the default button at the bottom right.
#pragma once
#include "Platform/UI/InterfaceFiles/FormBuilder.h"

namespace vg {

class Button;

inline constexpr double ZCKSheetWidth = 280;
inline constexpr double ZCKSheetMargin = 16;

Ref<View> ZCKSheetWithButtons(FormBuilder& form, Object* controller, Button* defaultButton);

}  // namespace vg
