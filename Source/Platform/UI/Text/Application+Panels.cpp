// The application's actions that bring the colour and font panels forward; here, above
// both panels, because the font panel shows the font of the text being edited.
#include "Platform/UI/Application/Application.h"
#include "Platform/UI/Colors/ColorPanel.h"
#include "Platform/UI/Panels/FontPanel.h"
#include "Platform/UI/Text/TextView.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

void Application::orderFrontColorPanel(Object* sender) {
  if (haveWidgetApplication()) ColorPanel::shared().orderFront(sender);
}

void Application::orderFrontFontPanel(Object* sender) {
  if (!haveWidgetApplication()) return;
  FontPanel& panel = FontPanel::shared();
  panel.updateEnabledModes();
  panel.orderFront(sender);
  // Text being edited shows its font in the panel.
  for (Window* window : {keyWindow(), mainWindow()})
    if (auto* text = window ? dynamic_cast<TextView*>(window->firstResponder()) : nullptr) return text->updateFontPanel();
}

}  // namespace vg
