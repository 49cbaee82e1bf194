/*
 * Lays out, places, shows and closes the floating palette of a tool. The owner keeps the palette
 * reference and the observing flag and lends both to showToolPalette() and closeToolPalette(), so
 * the same pair must go to each. A palette that is still set is just brought to the front; closing
 * clears it, so the next show builds a new one.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Tools/ZCKToolPalettePlacement.h"

#include "Dozoruzidov/ZVAppKit/Additions/ZVAppKitAdditions.h"
#include "Dozoruzidov/ZVAppKit/ScrollViews/ZVScrollView.h"
#include <QLabel>

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Controls/TextField.h"
#include "Platform/UI/InterfaceFiles/InterfaceBuilder.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

void fillToolPalette(Window& palette, const QString& help, Object* tool, const QString& closeAction) {
  const double width = palette.contentView()->frame().size.width, margin = 12, buttonHeight = 26;
  Ref<TextField> text = TextField::wrappingLabelWithString(help, width - 2 * margin);
  // The label's own measure of its lines at this width, where it has one.
  double height = text->frame().size.height;
  // QLabel answers -1 when its height does not depend on the width; the frame's height then stays
  // in use.
  if (auto* label = dynamic_cast<QLabel*>(text->controlWidget()); label && label->heightForWidth(int(width - 2 * margin)) > 0)
    height = label->heightForWidth(int(width - 2 * margin));
  const double bottom = 8, gap = 6;
  // Added from the bottom up: a text 40 high gives 8 + 26 + 6 + 40 + 12 = 92.
  palette.setContentSize(makeSize(width, bottom + buttonHeight + gap + height + margin));
  text->setFrame(makeRect(margin, bottom + buttonHeight + gap, width - 2 * margin, height));
  palette.contentView()->addSubview(text.get());
  Ref<Button> close = Button::buttonWithTitle(Bundle::localizedString(QStringLiteral("Close")), closeAction, tool);
  close->setFrame(makeRect(width - 92, bottom, 80, buttonHeight));
  palette.contentView()->addSubview(close.get());
}

void placeToolPaletteOverCanvas(Window& palette, ZVScrollView& scroll, const Window& documentWindow) {
  const Size s = palette.frame().size;
  const Rect b = scroll.bounds();
  const Point inScroll{RectGetMidX(b) - s.width / 2, (scroll.isFlipped() ? RectGetMinY(b) : RectGetMaxY(b)) - s.height / 2};
  palette.setFrameOrigin(zvConvertBaseToScreen(&documentWindow, scroll.convertPointToView(inScroll, nullptr)));
}

void showToolPalette(Object* owner, const QString& interfaceName, Ref<Window>& palette, bool& observing,
                     ZVScrollView* scroll, const ToolPaletteWindowHandler& becameMain,
                     const ToolPaletteWindowHandler& resignedMain) {
  Window* documentWindow = scroll ? scroll->window() : nullptr;
  if (!palette) {
    InterfaceBuilderRegistry::shared().instantiate(interfaceName, owner);
    // The owner sets `palette` while the interface is instantiated; if it is still null there is
    // nothing to place or observe.
    if (!palette) return;
    palette->setHidesOnDeactivate(true);
    if (scroll && documentWindow) placeToolPaletteOverCanvas(*palette, *scroll, *documentWindow);
    if (documentWindow) {
      NotificationCenter& center = NotificationCenter::defaultCenter();
      center.addObserver(owner, resignedMain, WindowDidResignMainNotification, documentWindow);
      center.addObserver(owner, becameMain, WindowDidBecomeMainNotification, documentWindow);
      // Set only once the observers are added, so that closeToolPalette() knows whether to remove
      // them.
      observing = true;
    }
  }
  palette->orderFront();
}

void closeToolPalette(Object* owner, Ref<Window>& palette, bool& observing) {
  if (!palette) return;
  if (observing) NotificationCenter::defaultCenter().removeObserver(owner);
  observing = false;
  // The local reference keeps the window alive through close(); `palette` is null by then, so a
  // nested call made while closing returns at once.
  Ref<Window> closing = palette;
  palette = nullptr;
  closing->close();
}

}  // namespace vg
