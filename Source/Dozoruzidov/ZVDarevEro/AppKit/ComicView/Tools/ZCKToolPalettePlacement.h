#pragma once
#include <QString>
#include <functional>

#include "Platform/Foundation/Runtime.h"

namespace vg {

class Notification;
class Window;
class ZVScrollView;

// Fills a tool's palette: its help text, wrapped whole, above a Close button that sends
// `closeAction` to `tool`; the palette takes the height they need.
void fillToolPalette(Window& palette, const QString& help, Object* tool, const QString& closeAction);

// Puts a tool's palette centred over the canvas, straddling its top edge.
void placeToolPaletteOverCanvas(Window& palette, ZVScrollView& scroll, const Window& documentWindow);

using ToolPaletteWindowHandler = std::function<void(const Notification&)>;

// Shows the tool's palette: made once from the interface `interfaceName` with `owner` as
// its owner (which sets `palette`), placed over the canvas, and told through the two
// handlers when the document window becomes or stops being the main window.
void showToolPalette(Object* owner, const QString& interfaceName, Ref<Window>& palette, bool& observing,
                     ZVScrollView* scroll, const ToolPaletteWindowHandler& becameMain,
                     const ToolPaletteWindowHandler& resignedMain);
// Closes the palette and stops `owner` observing the document window.
void closeToolPalette(Object* owner, Ref<Window>& palette, bool& observing);

}  // namespace vg
