// A pop-up of font families: its menu's entries are family names, separators and
// section titles (the font list's markers), decorated once each before the menu shows,
// every family in its own face. Its face shows a title of its own.
#pragma once
#include "Platform/UI/Controls/PopUpButton.h"
#include "Platform/UI/InterfaceFiles/InterfaceBuilder.h"
#include "Platform/UI/Menus/Menu.h"

namespace vg {

// The tag of a menu item already decorated.
inline constexpr int64_t ZVDecoratedMenuItemTag = 4242;

class ZVFontFamilyPopUpButton : public PopUpButton, public MenuDelegate, public AwakeFromNib {
  VG_OBJECT(ZVFontFamilyPopUpButton, PopUpButton)

 public:
  ZVFontFamilyPopUpButton() = default;
  // A pop-up whose cell is the simple text cell.
  static Ref<ZVFontFamilyPopUpButton> create(const Rect& frame);

  template <class B> static void describe(B&) {}

  // Becomes its menu's delegate; the face stops following the selected item.
  void awakeFromNib() override;
  void setTitle(const QString& title) override;
  // The cell selects the item, which sets its title.
  void selectItemAtIndex(int index) override;
  void menuNeedsUpdate(Menu& menu) override;
};

}  // namespace vg
