/*
 * Draws each style name in the matching face of the current font's family. awakeFromNib installs
 * the text cell and makes the button its menu's delegate; setting a title or selecting an item
 * then restyles the menu through that delegate. Nothing is styled until setFont has supplied a
 * font.
 */
#include "Dozoruzidov/ZVAppKit/PopUpButtons/ZVFontStylePopUpButton.h"

#include "Dozoruzidov/ZVAppKit/PopUpButtons/ZVSimpleTextPopUpButtonCell.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVFontAssistant.h"
#include "Platform/Text/FontManager.h"

namespace vg {

VG_DEFINE_CLASS(ZVFontStylePopUpButton)

namespace {
constexpr double SystemFontSize = 13;
}  // namespace

Ref<ZVFontStylePopUpButton> ZVFontStylePopUpButton::create(const Rect& frame) {
  auto button = make<ZVFontStylePopUpButton>();
  button->initWithFrame(frame);
  return button;
}

void ZVFontStylePopUpButton::awakeFromNib() {
  Ref<ZVSimpleTextPopUpButtonCell> cell = ZVSimpleTextPopUpButtonCell::create(QString(), false);
  // The old cell's control size has to be read before setCell replaces that cell.
  cell->setControlSize(this->cell()->controlSize());
  setCell(cell.get());
  menu()->setDelegate(this);
  cell->setUsesItemFromMenu(false);
}

void ZVFontStylePopUpButton::setTitle(const QString& title) {
  cell()->setTitle(title);
  updateMenu();
  redisplayFace();
}

void ZVFontStylePopUpButton::selectItemAtIndex(int index) {
  cell()->selectItemAtIndex(index);
  updateMenu();
}

void ZVFontStylePopUpButton::updateMenu() {
  // Going through the delegate lets whichever object holds that role do the styling; one that
  // isn't a MenuDelegate is skipped.
  Ref<Object> delegate(menu()->delegate());
  if (auto* d = dynamic_cast<MenuDelegate*>(delegate.get())) d->menuNeedsUpdate(*menu());
}

void ZVFontStylePopUpButton::menuNeedsUpdate(Menu& menu) {
  if (!m_font) return;
  // Read once, because the loop replaces m_font and each conversion starts from the face styled
  // before it.
  const QString family = m_font->familyName();
  ZVFontAssistant& assistant = ZVFontAssistant::sharedFontAssistant();
  for (int i = 0; i < menu.numberOfItems(); ++i) {
    MenuItem* item = menu.itemAtIndex(i);
    if (item->isSeparatorItem()) continue;
    const QString face = assistant.faceOfFontWithFamilyAndLocalizedStyle(family, item->title());
    // A style this family lacks drops the title font it may have kept from an earlier family.
    if (face.isEmpty()) {
      item->setTitleFont(nullptr);
      continue;
    }
    Ref<Font> converted = FontManager::shared().convertFontToFace(m_font, face);
    converted = converted ? converted->fontWithSize(SystemFontSize) : Font::systemFontOfSize(SystemFontSize);
    m_font = converted;
    item->setTitleFont(converted.get());
  }
}

}  // namespace vg
