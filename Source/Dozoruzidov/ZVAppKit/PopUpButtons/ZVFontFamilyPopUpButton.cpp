/*
 * Turns a menu of plain font-list strings into a styled family pop-up. awakeFromNib makes the
 * button its menu's delegate, and menuNeedsUpdate then decorates the items in place and tags each
 * one as done. The face draws the cell's own title, which comes from setTitle or from selecting an
 * item.
 */
#include "Dozoruzidov/ZVAppKit/PopUpButtons/ZVFontFamilyPopUpButton.h"

#include "Dozoruzidov/ZVAppKit/PopUpButtons/ZVSimpleTextPopUpButtonCell.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVFontAssistant.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Graphics/Font.h"

namespace vg {

VG_DEFINE_CLASS(ZVFontFamilyPopUpButton)

namespace {
constexpr double FamilyFontSize = 14;
constexpr double FamilyLineHeight = 22;
}  // namespace

Ref<ZVFontFamilyPopUpButton> ZVFontFamilyPopUpButton::create(const Rect& frame) {
  auto button = make<ZVFontFamilyPopUpButton>();
  button->initWithFrame(frame);
  button->setCell(ZVSimpleTextPopUpButtonCell::create().get());
  return button;
}

void ZVFontFamilyPopUpButton::awakeFromNib() {
  menu()->setDelegate(this);
  cell()->setUsesItemFromMenu(false);
}

void ZVFontFamilyPopUpButton::setTitle(const QString& title) {
  cell()->setTitle(title);
  redisplayFace();
}

void ZVFontFamilyPopUpButton::selectItemAtIndex(int index) { cell()->selectItemAtIndex(index); }

void ZVFontFamilyPopUpButton::menuNeedsUpdate(Menu& menu) {
  for (int i = 0; i < menu.numberOfItems(); ++i) {
    Ref<MenuItem> item(menu.itemAtIndex(i));
    // Decorating rewrites a section title without its prefix, so a second pass would take it for a
    // family name. Items added later have no tag and still get their turn.
    if (item->tag() == ZVDecoratedMenuItemTag) continue;
    const QString title = item->title();
    if (title == BundledFontPlistSeparator) {
      menu.removeItemAtIndex(i);
      item = MenuItem::separatorItem();
      // The replacement takes the same index, so the item count and loop position hold.
      menu.insertItem(item.get(), i);
    } else if (title.startsWith(BundledFontPlistSectionTitlePrefix)) {
      item->setTitle(Bundle::localizedString(title.mid(BundledFontPlistSectionTitlePrefix.size())));
      item->setEnabled(false);
      item->setTarget(nullptr);
      item->setAction(QString());
    } else {
      item->setIndentationLevel(1);
      Ref<Font> font = Font::fontWithNameSize(title, FamilyFontSize);
      // A title that isn't a font name is tried as a family with no face given.
      if (!font) font = Font::fontWithFamilyFaceSize(title, QString(), FamilyFontSize);
      if (font) item->setTitleFont(font.get(), FamilyLineHeight);
    }
    item->setTag(ZVDecoratedMenuItemTag);
  }
}

}  // namespace vg
