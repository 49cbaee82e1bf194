// The window's own commands: the menus and popovers of the toolbar's items, the font
// size steps, and saving as a template or a layout.
#include "Dozoruzidov/ZVAppKit/ScrollViews/ZVScrollView.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Styles/ZCKStylePickerViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Templates/ZCKNewPageViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/ZCKDocumentViewController.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVAttributedStringAdditions.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Menus/MenuItem.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UI/Panels/FontPanel.h"
#include "Platform/UI/Actions/SenderTag.h"
#include "Platform/UI/Panels/Popover.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

namespace {

// Decides which action names performWindowCommand() handles; it returns false for a name not
// listed. A new command needs an entry here, a branch in performWindowCommand(), and a case in
// validateWindowCommand() if an open comic is not the right condition for it.
const QStringList& windowCommands() {
  static const QStringList commands = {
      QStringLiteral("showToolbarViewMenu:"),   QStringLiteral("showToolbarZoomMenu:"),
      QStringLiteral("showToolbarTemplatePageChooser:"), QStringLiteral("showToolbarStylePicker:"),
      QStringLiteral("showToolbarCaptureMenu:"),
      QStringLiteral("modifyFont:"),            QStringLiteral("changeFont:"),
      QStringLiteral("addFontTrait:"),          QStringLiteral("underline:"),
      QStringLiteral("saveDocumentAsTemplate:"), QStringLiteral("savePageAsLayout:"),
      QStringLiteral("startComic:"),
      QStringLiteral("assignStylesForScriptElements:")};
  return commands;
}

// Pops the menu up below the control that asked for it (a toolbar item's view too).
void popUpBelow(Menu* menu, Object* sender) {
  auto* view = dynamic_cast<View*>(sender);
  // For a toolbar item the view comes from the item and may be null, in which case no menu is
  // shown.
  if (auto* item = dynamic_cast<ToolbarItem*>(sender)) view = item->view();
  if (!menu || !view) return;
  menu->update();
  // The point is the control's lower left corner. In a flipped view y grows downwards, so a
  // control 24 high gives y = 24; in an unflipped one the lower edge is y = 0.
  menu->popUpAtPointInView(Point{0, view->isFlipped() ? view->bounds().size.height : 0}, view);
}

}  // namespace

bool ZCKDocumentViewController::isWindowCommand(const QString& action) { return windowCommands().contains(action); }

// Special conditions come first; a name without its own case, such as "changeFont:" or
// "saveDocumentAsTemplate:", falls through to the last line and needs just an open comic.
bool ZCKDocumentViewController::validateWindowCommand(const QString& action) const {
  // The capture tools come with their own controller; until then the item stays off.
  if (action == QLatin1String("showToolbarCaptureMenu:")) return false;
  if (action == QLatin1String("showToolbarTemplatePageChooser:")) return comic() && !editingMasterPage();
  // The reverse of the usual condition: the command is on while the document has no comic yet.
  if (action == QLatin1String("startComic:")) return document() && !comic();
  if (action == QLatin1String("modifyFont:")) return !unlockedSelectedElements().empty();
  // Tests the same set of elements that toggleFontAspect() changes, so the command is on when it
  // has something to work on.
  if (action == QLatin1String("addFontTrait:") || action == QLatin1String("underline:"))
    return !selectedElementsWithFonts().empty();
  // m_assignStyleController is set while the sheet is open, which keeps the command off until that
  // sheet ends.
  if (action == QLatin1String("assignStylesForScriptElements:"))
    return comic() && document()->script() && scriptViewController() && !m_assignStyleController;
  if (action == QLatin1String("savePageAsLayout:")) return comic() && selectedPage();
  return comic() != nullptr;
}

// The result says whether the action belongs to this set, not whether it was carried out: a listed
// command that fails validation beeps and still returns true, so the caller does not pass it on.
bool ZCKDocumentViewController::performWindowCommand(const QString& action, Object* sender) {
  if (!isWindowCommand(action)) return false;
  if (!validateWindowCommand(action)) {
    beep();
    return true;
  }
  if (action == QLatin1String("showToolbarViewMenu:")) {
    popUpBelow(viewToolbarItemMenu(), sender);
  } else if (action == QLatin1String("showToolbarZoomMenu:")) {
    popUpBelow(zoomToolbarItemMenu(), sender);
  } else if (action == QLatin1String("showToolbarTemplatePageChooser:")) {
    View* anchor = dynamic_cast<View*>(sender);
    if (auto* item = dynamic_cast<ToolbarItem*>(sender)) anchor = item->view();
    showTemplatePageChooser(anchor, sender);
  } else if (action == QLatin1String("showToolbarStylePicker:")) {
    View* anchor = dynamic_cast<View*>(sender);
    if (auto* item = dynamic_cast<ToolbarItem*>(sender)) anchor = item->view();
    showStylePicker(anchor);
  } else if (action == QLatin1String("modifyFont:")) {
    // The sender's tag is the font action. No conversion goes with it, so a tag other than the
    // size up and size down actions changes nothing.
    changeFont(int(senderTag(sender)));
  } else if (action == QLatin1String("addFontTrait:")) {
    // Any tag other than ItalicFontMask counts as bold.
    toggleFontAspect(senderTag(sender) == ItalicFontMask ? ZVFontAspectItalic : ZVFontAspectBold);
  } else if (action == QLatin1String("underline:")) {
    toggleFontAspect(ZVFontAspectUnderline);
  } else if (action == QLatin1String("changeFont:")) {
    // The font panel: a size step, or what the panel converts each font to.
    if (Ref<FontPanel> panel(dynamic_cast<FontPanel*>(sender)); panel) {
      // The lambda holds its own reference to the panel, so the panel stays valid while
      // changeFont() converts the fonts. Another kind of sender does nothing here.
      changeFont(int(panel->currentFontAction()), [panel](const Value& font) {
        const Font* f = font.as<Font>();
        // A value that holds no font goes back unchanged.
        return f ? Value(panel->convertFont(*f).get()) : font;
      });
    }
  } else if (action == QLatin1String("saveDocumentAsTemplate:")) {
    saveDocumentAsTemplate();
  } else if (action == QLatin1String("savePageAsLayout:")) {
    savePageAsLayout();
  } else if (action == QLatin1String("startComic:")) {
    startComic();
  } else if (action == QLatin1String("assignStylesForScriptElements:")) {
    assignStylesForScriptElements();
  }
  return true;
}

namespace {
// Shows the popover below the toolbar item's view, which the toolbar shows in the window;
// with no such view, it hangs from the top edge of the window's content, below the toolbar.
void showBelowToolbarItem(Popover* popover, View* anchor, View* content) {
  if (anchor && anchor->windowShowingRect(anchor->bounds(), nullptr))
    return popover->showRelativeToRect(anchor->bounds(), anchor, RectEdge::MinY);
  if (!content || !content->window()) return;
  const Rect top = content->bounds();
  // The top row of the content, one unit high. With origin 0 and height 600 that is y = 0 in a
  // flipped view and y = 599 in an unflipped one.
  const double y = content->isFlipped() ? top.origin.y : top.origin.y + top.size.height - 1;
  // The anchor is 20 wide and centred: content 1000 wide gives x from 490 to 510. The edge is the
  // one that faces down, MaxY in flipped coordinates and MinY otherwise, so the popover opens into
  // the content.
  popover->showRelativeToRect({{top.origin.x + top.size.width / 2 - 10, y}, {20, 1}}, content,
                              content->isFlipped() ? RectEdge::MaxY : RectEdge::MinY);
}
}  // namespace

void ZCKDocumentViewController::showStylePicker(View* anchor) {
  auto picker = make<ZCKStylePickerViewController>();
  picker->setDvc(this);
  // Held in a member because the popover stays up after this method returns; asking again replaces
  // the earlier one.
  m_stylePickerPopover = make<Popover>();
  m_stylePickerPopover->setBehavior(PopoverBehavior::Transient);
  m_stylePickerPopover->setContentViewController(picker.get());
  showBelowToolbarItem(m_stylePickerPopover.get(), anchor, view());
}

void ZCKDocumentViewController::showTemplatePageChooser(View* anchor, Object* sender) {
  // With no template pages there is nothing to choose from, so the request becomes a plain
  // "addNewPage:" from the same sender.
  if (!comic() || comic()->templatePages().empty()) {
    performAction(QStringLiteral("addNewPage:"), sender);
    return;
  }
  auto chooser = make<ZCKNewPageViewController>();
  chooser->setDvc(this);
  m_newPagePopover = make<Popover>();
  m_newPagePopover->setBehavior(PopoverBehavior::Transient);
  m_newPagePopover->setContentViewController(chooser.get());
  // The chooser is the popover's content, so a strong reference in its handler could make the two
  // keep each other alive. If the popover is already gone, dismissing does nothing.
  chooser->setDismissHandler([weak = WeakRef<Popover>(m_newPagePopover.get())] {
    if (auto popover = weak.lock()) popover->performClose();
  });
  showBelowToolbarItem(m_newPagePopover.get(), anchor, view());
}

}  // namespace vg
