// The swatch palette of the colour wells: a borderless key window with the 120-colour
// grid and a command that switches to the colour panel, placed next to the well it
// serves. A choice goes to the well; the release, the switch to the colour panel or the
// palette losing key status closes it. One palette serves every well.
#pragma once
#include "Dozoruzidov/ZVAppKit/Colors/ZVColorView.h"
#include "Dozoruzidov/ZVAppKit/NibControllers/ZVNibController.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

class ZVColorWell;
class ZVTitlelessKeyWindow;

class ZVColorPaletteController : public ZVNibController, public ZVColorViewDelegate, public WindowDelegate {
  VG_OBJECT(ZVColorPaletteController, ZVNibController)

 public:
  ZVColorPaletteController() = default;
  ~ZVColorPaletteController() override;
  // Loads the interface file and moves its content into a new borderless key window.
  void init();
  QString nibName() const override { return objectClass().name(); }

  // The shared palette (made on first use), now serving the well; none without a
  // window system.
  static ZVColorPaletteController* sharedColorPaletteForColorWell(ZVColorWell* well);
  void setSelectedWell(ZVColorWell* well);
  ZVColorWell* selectedWell() const { return m_selectedWell.get(); }
  // Makes the palette key and orders it front.
  void showColorPalette();
  // The palette's command: the colour panel edits the well; the palette closes.
  void showColorPanel(Object* sender);

  void colorViewDidChooseColor(ZVColorView& view, Color* color) override;
  void colorViewDidMouseUp(ZVColorView& view) override;
  Ref<Color> selectedColorForColorView(ZVColorView& view) override;
  void windowDidResignKey(Window& window) override;

  // Outlets, set by the interface file.
  void setOutlets(Window* sourceWindow, ZVColorView* colorView);
  ZVTitlelessKeyWindow* window() const { return m_window.get(); }
  ZVColorView* colorView() const { return m_colorView.lock().get(); }

  static void describe(ClassBuilder<ZVColorPaletteController>& b);

 private:
  void orderOutPalette();

  Ref<Window> m_sourceWindow;
  WeakRef<ZVColorView> m_colorView;
  Ref<ZVTitlelessKeyWindow> m_window;
  Ref<ZVColorWell> m_selectedWell;
};

}  // namespace vg
