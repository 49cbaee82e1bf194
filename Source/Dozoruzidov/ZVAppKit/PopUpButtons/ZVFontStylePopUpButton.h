// A pop-up of the styles of one font family (the family of its own font): before the
// menu shows, each style that the family has is drawn in its face. Its face shows a
// title of its own.
#pragma once
#include "Platform/Graphics/Font.h"
#include "Platform/UI/Controls/PopUpButton.h"
#include "Platform/UI/InterfaceFiles/InterfaceBuilder.h"
#include "Platform/UI/Menus/Menu.h"

namespace vg {

class ZVFontStylePopUpButton : public PopUpButton, public MenuDelegate, public AwakeFromNib {
  VG_OBJECT(ZVFontStylePopUpButton, PopUpButton)

 public:
  ZVFontStylePopUpButton() = default;
  static Ref<ZVFontStylePopUpButton> create(const Rect& frame);

  // The current family is this font's; updates leave it at the last styled face.
  Font* font() const { return m_font.get(); }
  void setFont(Font* font) { m_font = Ref<Font>(font); }

  template <class B> static void describe(B&) {}

  // Takes a simple text cell of the same control size, becomes its menu's delegate and
  // stops the face from following the selected item.
  void awakeFromNib() override;
  void setTitle(const QString& title) override;
  void selectItemAtIndex(int index) override;
  void menuNeedsUpdate(Menu& menu) override;

 private:
  void updateMenu();
  Ref<Font> m_font;
};

}  // namespace vg
