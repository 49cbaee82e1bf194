// The comic and script toolbars: their items with images, which may be shown, their
// default order, the View, Zoom and Capture menus and the popovers the items open, and
// the Zoom item's title, which follows the canvas zoom.
#include <cmath>

#include "Dozoruzidov/ZVAppKit/Toolbars/ZVCustomToolbarItem.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/View/ZCKComicView.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/ZCKDocumentViewController.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/UI/Containers/ToolbarHostView.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Windows/Window.h"
#include "Platform/UI/Images/SymbolImages.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Menus/MenuItem.h"

namespace vg {

namespace {

// How an item is made: a plain item sends its action up the responder chain; a button
// item shows a button that does; a custom item's button asks this controller.
enum class ItemKind { Plain, Button, Custom };

// One row of the table from which makeToolbarItem builds an item. Texts are kept as English keys
// and are translated only when an item is made.
struct ItemSpec {
  // A reference, not a copy, so the named constant must live as long as the table. Its text is
  // read when identifiers are compared, not when the table is set up.
  const QString& identifier;
  const char* label;
  const char* paletteLabel;
  const char* toolTip;
  const char* image;  // a symbol name, or one of our named images
  // Plain items carry this action themselves; the other kinds put it on their button.
  // validateToolbarItem has to look in both places for that reason.
  const char* action;
  // The defaults from here on let a row for a plain, untagged item with a symbol image stop after
  // its action.
  ItemKind kind = ItemKind::Plain;
  // Tells apart items that share one action: Bigger and Smaller both send modifyFont: and differ
  // only by this value.
  int tag = 0;
  // Chooses the lookup in itemImage. Clip and Don't Clip set it, since their image names are not
  // symbol names.
  bool namedImage = false;
};

// In the order in which the identifiers are compared.
const ItemSpec ToolbarItems[] = {
    {ZCKSaveDocumentToolbarItemIdentifier, "Save", "Save", "Save your comic.", "shield.lefthalf.fill", "saveDocument:"},
    {ZCKViewMenuToolbarItemIdentifier, "View", "View", "Choose what to show or hide when creating your comic.",
     "sidebar.squares.leading", "showToolbarViewMenu:", ItemKind::Button},
    {ZCKZoomMenuToolbarItemIdentifier, "Zoom", "Zoom", "Click to enlarge or reduce the view of your comic.",
     "chevron.down", "showToolbarZoomMenu:", ItemKind::Custom},
    {ZCKZoomInToolbarItemIdentifier, "Zoom In", "Zoom In", "Zoom In", "plus.magnifyingglass", "zoomIn:"},
    {ZCKZoomOutToolbarItemIdentifier, "Zoom Out", "Zoom Out", "Zoom Out", "minus.magnifyingglass", "zoomOut:"},
    {ZCKExportToolbarItemIdentifier, "Export", "Export", "Export your comic to different formats.",
     "arrow.triangle.branch", "exportDocumentFromToolbar:"},
    {ZCKBringFrontToolbarItemIdentifier, "Front", "Bring Front", "Bring Front", "square.3.stack.3d.top.fill", "bringToFront:"},
    {ZCKBringForwardToolbarItemIdentifier, "Forward", "Bring Forward", "Bring Forward", "square.2.stack.3d.top.fill",
     "bringForward:"},
    {ZCKSendBackToolbarItemIdentifier, "Back", "Send Back", "Send Back", "square.3.stack.3d.bottom.fill", "sendToBack:"},
    {ZCKSendBackwardToolbarItemIdentifier, "Backward", "Send Backward", "Send Backward", "square.2.stack.3d.bottom.fill",
     "sendBackward:"},
    {ZCKStyleToolbarItemIdentifier, "Style", "Style", "Show Style Picker", "paintbrush", "showToolbarStylePicker:",
     ItemKind::Custom},
    {ZCKLockToolbarItemIdentifier, "Lock", "Lock", "Lock", "lock", "lock:"},
    {ZCKUnlockToolbarItemIdentifier, "Unlock", "Unlock", "Unlock", "lock.open", "unlock:"},
    {ZCKClipToolbarItemIdentifier, "Clip", "Clip", "Clip", "clip", "clip:", ItemKind::Plain, 0, true},
    {ZCKDontClipToolbarItemIdentifier, "Don't Clip", "Don't Clip", "Don't Clip", "dontClip", "unclip:", ItemKind::Plain, 0,
     true},
    {ZCKCaptureImageToolbarItemIdentifier, "Capture Image", "Capture Image", "Capture Image", "camera.badge.ellipsis",
     "showToolbarCaptureMenu:", ItemKind::Button},
    {ZCKInstantAlphaToolbarItemIdentifier, "Instant Alpha", "Instant Alpha", "Instant Alpha", "wand.and.stars",
     "instantAlpha:"},
    // The font size-up and size-down actions, answered by changeFont.
    {ZCKMakeLargerToolbarItemIdentifier, "Bigger", "Bigger Text", "Bigger Text", "textformat.size.larger", "modifyFont:",
     ItemKind::Plain, ZCKSizeUpFontAction},
    {ZCKMakeSmallerToolbarItemIdentifier, "Smaller", "Smaller Text", "Smaller Text", "textformat.size.smaller",
     "modifyFont:", ItemKind::Plain, ZCKSizeDownFontAction},
    {ZCKPageUpToolbarItemIdentifier, "Previous", "Previous Page", "Show Previous Page", "arrow.up.doc", "scrollPageUp:"},
    {ZCKPageDownToolbarItemIdentifier, "Next", "Next Page", "Show Next Page", "arrow.down.doc", "scrollPageDown:"},
    {ZCKStartComicToolbarItemIdentifier, "Start Comic", "Start Comic", "Start Comic", "hammer", "startComic:"},
    {ZCKFormatScriptToolbarItemIdentifier, "Format", "Format", "Format Script", "doc.plaintext", "showFormatInspector:"},
    {ZCKNewPageToolbarItemIdentifier, "New Page", "New Page", "New Page", "plus.square", "showToolbarTemplatePageChooser:",
     ItemKind::Custom},
};

// Compares row by row and returns a pointer into the constant table, which callers may keep but
// never free. Identifiers without a row, such as the inspector's, give null.
const ItemSpec* itemSpec(const QString& identifier) {
  for (const ItemSpec& spec : ToolbarItems)
    if (identifier == spec.identifier) return &spec;
  return nullptr;
}

// The key goes through UTF-8, so a label in the table may hold characters outside ASCII.
QString localized(const char* text) { return Bundle::localizedString(QString::fromUtf8(text)); }

// The caller picks the size: 32 points for the image of a plain item, 16 for one inside a button.
Ref<RasterImage> itemImage(const ItemSpec& spec, double points) {
  const QString name = QString::fromUtf8(spec.image);
  return spec.namedImage ? imageNamed(name, points) : imageWithSystemSymbolName(name, points);
}

// The button that stands for a button or custom item: small, bordered, with the image.
Ref<Button> makeItemButton(const ItemSpec& spec) {
  // All button items start at 40 by 25; the Zoom item is widened afterwards to make room for its
  // title.
  Ref<Button> button = Button::create(Rect{{0, 0}, {40, 25}}, ButtonType::MomentaryPush);
  button->setControlSize(ControlSize::Mini);
  button->setBordered(true);
  button->setIntValue(11);
  button->setImage(itemImage(spec, 16).get());
  // No target is set on the button, which is what lets the action travel up the responder chain.
  button->setAction(QString::fromUtf8(spec.action));
  button->setToolTip(localized(spec.toolTip));
  return button;
}

}  // namespace

// Both kinds of toolbar go through installToolbar. The identifier is the only difference, and it
// later selects the allowed and default lists.
void ZCKDocumentViewController::initializeComicToolbar() { installToolbar(ZCKComicToolbarIdentifier); }
void ZCKDocumentViewController::initializeScriptToolbar() { installToolbar(ZCKScriptToolbarIdentifier); }

// A new toolbar each time; a window showing the old one shows the new one instead.
void ZCKDocumentViewController::installToolbar(const QString& identifier) {
  // Keeps the old toolbar alive past the assignment below, because its host view is still needed
  // at the end to make the switch.
  Ref<Toolbar> old = m_toolbar;
  m_toolbar = Toolbar::create(identifier);
  m_toolbar->setAllowsUserCustomization(true);
  m_toolbar->setAutosavesConfiguration(true);
  // The delegate must be in place before loadItems, since the identifiers and the items come from
  // this controller's delegate methods.
  m_toolbar->setDelegate(this);
  m_toolbar->loadItems();
  // A first toolbar has no predecessor, and an old one may have no host. The cast gives null in
  // both cases, and showing the new toolbar is then left to others.
  if (auto* host = dynamic_cast<ToolbarHostView*>(old ? old->hostView() : nullptr)) host->setToolbar(m_toolbar.get());
}

// The window is reached through the toolbar, so this is null before a toolbar is installed and
// while the toolbar is in no window. The alert and save panel code treats null as a reason to run
// modally.
Window* ZCKDocumentViewController::documentWindow() const { return m_toolbar ? m_toolbar->window() : nullptr; }

// Each identifier has its maker, compared in this order.
Ref<ToolbarItem> ZCKDocumentViewController::itemForItemIdentifier(Toolbar&, const QString& identifier, bool) {
  using Maker = Ref<ToolbarItem> (ZCKDocumentViewController::*)(const QString&);
  // Built once, on the first call, and shared by all controllers. The keys are references to the
  // identifier constants, and the makers are member pointers that are called on the controller at
  // hand.
  static const std::pair<const QString&, Maker> makers[] = {
      {ZCKSaveDocumentToolbarItemIdentifier, &ZCKDocumentViewController::_configureSaveDocumentItemForIdentifier},
      {ZCKViewMenuToolbarItemIdentifier, &ZCKDocumentViewController::_configureViewMenuItemForIdentifier},
      {ZCKZoomMenuToolbarItemIdentifier, &ZCKDocumentViewController::_configureZoomMenuItemForIdentifier},
      {ZCKZoomInToolbarItemIdentifier, &ZCKDocumentViewController::_configureZoomInItemForIdentifier},
      {ZCKZoomOutToolbarItemIdentifier, &ZCKDocumentViewController::_configureZoomOutItemForIdentifier},
      {ZCKExportToolbarItemIdentifier, &ZCKDocumentViewController::_configureExportItemForIdentifier},
      {ZCKBringFrontToolbarItemIdentifier, &ZCKDocumentViewController::_configureBringFrontItemForIdentifier},
      {ZCKBringForwardToolbarItemIdentifier, &ZCKDocumentViewController::_configureBringForwardItemForIdentifier},
      {ZCKSendBackToolbarItemIdentifier, &ZCKDocumentViewController::_configureSendBackItemForIdentifier},
      {ZCKSendBackwardToolbarItemIdentifier, &ZCKDocumentViewController::_configureSendBackwardItemForIdentifier},
      {ZCKStyleToolbarItemIdentifier, &ZCKDocumentViewController::_configureStyleItemForIdentifier},
      {ZCKLockToolbarItemIdentifier, &ZCKDocumentViewController::_configureLockItemForIdentifier},
      {ZCKUnlockToolbarItemIdentifier, &ZCKDocumentViewController::_configureUnlockItemForIdentifier},
      {ZCKClipToolbarItemIdentifier, &ZCKDocumentViewController::_configureClipItemForIdentifier},
      {ZCKDontClipToolbarItemIdentifier, &ZCKDocumentViewController::_configureDontClipItemForIdentifier},
      {ZCKCaptureImageToolbarItemIdentifier, &ZCKDocumentViewController::_configureCaptureImageItemForIdentifier},
      {ZCKInstantAlphaToolbarItemIdentifier, &ZCKDocumentViewController::_configureInstantAlphaItemForIdentifier},
      {ZCKMakeLargerToolbarItemIdentifier, &ZCKDocumentViewController::_configureMakeLargerItemForIdentifier},
      {ZCKMakeSmallerToolbarItemIdentifier, &ZCKDocumentViewController::_configureMakeSmallerItemForIdentifier},
      {ZCKPageUpToolbarItemIdentifier, &ZCKDocumentViewController::_configurePageUpItemForIdentifier},
      {ZCKPageDownToolbarItemIdentifier, &ZCKDocumentViewController::_configurePageDownItemForIdentifier},
      {ZCKStartComicToolbarItemIdentifier, &ZCKDocumentViewController::_configureStartComicItemForIdentifier},
      {ZCKFormatScriptToolbarItemIdentifier, &ZCKDocumentViewController::_configureFormatScriptItemForIdentifier},
      {ZCKNewPageToolbarItemIdentifier, &ZCKDocumentViewController::_configureNewPageItemForIdentifier},
      {ZCKInspectorToolbarItemIdentifier, &ZCKDocumentViewController::_configureInspectorItemForIdentifier}};
  // The first match wins and its maker receives the identifier that was asked for. A new item
  // needs an entry here as well as a row in ToolbarItems, or it cannot be made.
  for (const auto& [known, maker] : makers)
    if (identifier == known) return (this->*maker)(identifier);
  // Standard items from the allowed lists, such as Print or the spaces, have no maker here and end
  // up at this null.
  return nullptr;
}

// Like most makers, this one only passes its identifier on; what sets the item apart is its row in
// ToolbarItems. A maker does more only where the row cannot describe the item, as for Zoom and the
// inspector.
Ref<ToolbarItem> ZCKDocumentViewController::_configureSaveDocumentItemForIdentifier(const QString& identifier) {
  return makeToolbarItem(identifier);
}
// The row has the Button kind, so the result shows a button that sends showToolbarViewMenu:, but
// the item itself has no target.
Ref<ToolbarItem> ZCKDocumentViewController::_configureViewMenuItemForIdentifier(const QString& identifier) {
  return makeToolbarItem(identifier);
}
// Sends the same zoomIn: action as the first entry of the Zoom menu, so both are answered by the
// same handler.
Ref<ToolbarItem> ZCKDocumentViewController::_configureZoomInItemForIdentifier(const QString& identifier) {
  return makeToolbarItem(identifier);
}
Ref<ToolbarItem> ZCKDocumentViewController::_configureZoomOutItemForIdentifier(const QString& identifier) {
  return makeToolbarItem(identifier);
}
Ref<ToolbarItem> ZCKDocumentViewController::_configureExportItemForIdentifier(const QString& identifier) {
  return makeToolbarItem(identifier);
}
// Front and Back send bringToFront: and sendToBack:, while Forward and Backward have actions of
// their own. The four rows have similar labels, so check the action when changing one.
Ref<ToolbarItem> ZCKDocumentViewController::_configureBringFrontItemForIdentifier(const QString& identifier) {
  return makeToolbarItem(identifier);
}
Ref<ToolbarItem> ZCKDocumentViewController::_configureBringForwardItemForIdentifier(const QString& identifier) {
  return makeToolbarItem(identifier);
}
Ref<ToolbarItem> ZCKDocumentViewController::_configureSendBackItemForIdentifier(const QString& identifier) {
  return makeToolbarItem(identifier);
}
Ref<ToolbarItem> ZCKDocumentViewController::_configureSendBackwardItemForIdentifier(const QString& identifier) {
  return makeToolbarItem(identifier);
}
// A Custom row: the item becomes a ZVCustomToolbarItem with this controller as its target.
Ref<ToolbarItem> ZCKDocumentViewController::_configureStyleItemForIdentifier(const QString& identifier) {
  return makeToolbarItem(identifier);
}
Ref<ToolbarItem> ZCKDocumentViewController::_configureLockItemForIdentifier(const QString& identifier) {
  return makeToolbarItem(identifier);
}
Ref<ToolbarItem> ZCKDocumentViewController::_configureUnlockItemForIdentifier(const QString& identifier) {
  return makeToolbarItem(identifier);
}
// The image is looked up by name with imageNamed instead of as a system symbol.
Ref<ToolbarItem> ZCKDocumentViewController::_configureClipItemForIdentifier(const QString& identifier) {
  return makeToolbarItem(identifier);
}
Ref<ToolbarItem> ZCKDocumentViewController::_configureDontClipItemForIdentifier(const QString& identifier) {
  return makeToolbarItem(identifier);
}
// A Button row like View: the button opens the capture menu through showToolbarCaptureMenu:.
Ref<ToolbarItem> ZCKDocumentViewController::_configureCaptureImageItemForIdentifier(const QString& identifier) {
  return makeToolbarItem(identifier);
}
Ref<ToolbarItem> ZCKDocumentViewController::_configureInstantAlphaItemForIdentifier(const QString& identifier) {
  return makeToolbarItem(identifier);
}
// The tag from the row, ZCKSizeUpFontAction, is what makes the shared modifyFont: action enlarge
// the text.
Ref<ToolbarItem> ZCKDocumentViewController::_configureMakeLargerItemForIdentifier(const QString& identifier) {
  return makeToolbarItem(identifier);
}
// Same action as the larger item, with ZCKSizeDownFontAction as its tag.
Ref<ToolbarItem> ZCKDocumentViewController::_configureMakeSmallerItemForIdentifier(const QString& identifier) {
  return makeToolbarItem(identifier);
}
Ref<ToolbarItem> ZCKDocumentViewController::_configurePageUpItemForIdentifier(const QString& identifier) {
  return makeToolbarItem(identifier);
}
Ref<ToolbarItem> ZCKDocumentViewController::_configurePageDownItemForIdentifier(const QString& identifier) {
  return makeToolbarItem(identifier);
}
// Listed for the script toolbar only. The comic toolbar neither allows it nor has it in its
// default order.
Ref<ToolbarItem> ZCKDocumentViewController::_configureStartComicItemForIdentifier(const QString& identifier) {
  return makeToolbarItem(identifier);
}
Ref<ToolbarItem> ZCKDocumentViewController::_configureFormatScriptItemForIdentifier(const QString& identifier) {
  return makeToolbarItem(identifier);
}
// A Custom row whose action, showToolbarTemplatePageChooser:, gets its own rule in
// validateToolbarItem.
Ref<ToolbarItem> ZCKDocumentViewController::_configureNewPageItemForIdentifier(const QString& identifier) {
  return makeToolbarItem(identifier);
}

// The only maker that changes what makeToolbarItem returns. Its row is of the Custom kind, so the
// item's view is the button that is adjusted here.
Ref<ToolbarItem> ZCKDocumentViewController::_configureZoomMenuItemForIdentifier(const QString& identifier) {
  Ref<ToolbarItem> item = makeToolbarItem(identifier);
  // The title names the zoom, the chevron follows it.
  if (auto* button = dynamic_cast<Button*>(item->view())) {
    // A starting value only. validateToolbarItem replaces it with the real zoom once a canvas
    // exists.
    button->setTitle(QStringLiteral("100%"));
    button->setImagePosition(ImagePosition::Right);
    // 72 wide instead of the usual 40, because a title such as "400%" has to fit beside the image.
    button->setFrame(Rect{{0, 0}, {72, 25}});
  }
  return item;
}

// The inspector item has no row in ToolbarItems, so makeToolbarItem would return null for it.
// makeInspectorItem builds it instead, and the identifier is not needed.
Ref<ToolbarItem> ZCKDocumentViewController::_configureInspectorItemForIdentifier(const QString&) {
  return makeInspectorItem();
}

// Turns a table row into an item in two stages: the texts and tag that all kinds share, then
// either an action and image on the item itself or a button as its view.
Ref<ToolbarItem> ZCKDocumentViewController::makeToolbarItem(const QString& identifier) {
  const ItemSpec* spec = itemSpec(identifier);
  if (!spec) return nullptr;
  // The class depends on the kind: only Custom rows need ZVCustomToolbarItem, while Plain and
  // Button rows share the ordinary one.
  Ref<ToolbarItem> item = spec->kind == ItemKind::Custom ? Ref<ToolbarItem>(ZVCustomToolbarItem::create(identifier))
                                                         : ToolbarItem::create(identifier);
  item->setLabel(localized(spec->label));
  item->setPaletteLabel(localized(spec->paletteLabel));
  item->setToolTip(localized(spec->toolTip));
  // Zero for rows that name no tag; only the two font size items have one of their own.
  item->setTag(spec->tag);
  if (spec->kind == ItemKind::Plain) {
    // A plain item leaves here without a view, so validation takes its action from the item rather
    // than from a control.
    item->setAction(QString::fromUtf8(spec->action));
    item->setImage(itemImage(*spec, 32).get());
    return item;
  }
  // A custom item asks this controller whether it is enabled; every button sends its
  // action up the responder chain.
  if (spec->kind == ItemKind::Custom) item->setTarget(this);
  // The action sits on the button, not on the item. Code that asks a Button or Custom item for its
  // action must go through the view, as validateToolbarItem does.
  item->setView(makeItemButton(*spec).get());
  return item;
}

// The two delegate calls hand over to const methods that depend on nothing but the toolbar's
// identifier.
QStringList ZCKDocumentViewController::allowedItemIdentifiers(Toolbar& toolbar) { return toolbarAllowedItemIdentifiers(toolbar); }
QStringList ZCKDocumentViewController::defaultItemIdentifiers(Toolbar& toolbar) { return toolbarDefaultItemIdentifiers(toolbar); }

// What the user may place in each toolbar. An identifier added to a default list belongs here too;
// at present each default item is also allowed.
QStringList ZCKDocumentViewController::toolbarAllowedItemIdentifiers(const Toolbar& toolbar) const {
  if (toolbar.identifier() == ZCKComicToolbarIdentifier)
    return {ZCKSaveDocumentToolbarItemIdentifier, ZCKViewMenuToolbarItemIdentifier, ZCKZoomMenuToolbarItemIdentifier,
            ZCKExportToolbarItemIdentifier, ZCKPageUpToolbarItemIdentifier, ZCKPageDownToolbarItemIdentifier,
            ZCKNewPageToolbarItemIdentifier, ZCKZoomInToolbarItemIdentifier, ZCKZoomOutToolbarItemIdentifier,
            ZCKBringFrontToolbarItemIdentifier, ZCKSendBackToolbarItemIdentifier, ZCKBringForwardToolbarItemIdentifier,
            ZCKSendBackwardToolbarItemIdentifier, ZCKStyleToolbarItemIdentifier, ZCKClipToolbarItemIdentifier,
            ZCKDontClipToolbarItemIdentifier, ZCKMakeLargerToolbarItemIdentifier, ZCKMakeSmallerToolbarItemIdentifier,
            ZCKLockToolbarItemIdentifier, ZCKUnlockToolbarItemIdentifier, ZCKCaptureImageToolbarItemIdentifier,
            ZCKInstantAlphaToolbarItemIdentifier, ZCKInspectorToolbarItemIdentifier, ToolbarPrintItemIdentifier,
            ToolbarShowColorsItemIdentifier, ToolbarShowFontsItemIdentifier, ToolbarCustomizeToolbarItemIdentifier,
            ToolbarSeparatorItemIdentifier, ToolbarSpaceItemIdentifier, ToolbarFlexibleSpaceItemIdentifier};
  // Script editing offers no zoom, arranging, style, clip, lock or capture items. Start Comic and
  // Format appear in this list alone.
  if (toolbar.identifier() == ZCKScriptToolbarIdentifier)
    return {ZCKSaveDocumentToolbarItemIdentifier, ZCKPageUpToolbarItemIdentifier, ZCKPageDownToolbarItemIdentifier,
            ZCKStartComicToolbarItemIdentifier, ZCKMakeLargerToolbarItemIdentifier, ZCKMakeSmallerToolbarItemIdentifier,
            ZCKFormatScriptToolbarItemIdentifier, ToolbarPrintItemIdentifier, ToolbarShowFontsItemIdentifier,
            ToolbarCustomizeToolbarItemIdentifier, ToolbarSeparatorItemIdentifier, ToolbarSpaceItemIdentifier,
            ToolbarFlexibleSpaceItemIdentifier};
  // A toolbar with any other identifier is offered no items.
  return {};
}

// The order a toolbar has before the user customizes it. The lists must stay within those of
// toolbarAllowedItemIdentifiers.
QStringList ZCKDocumentViewController::toolbarDefaultItemIdentifiers(const Toolbar& toolbar) const {
  // A short name because the flexible space is repeated between groups: five times in the comic
  // toolbar and three times in the script toolbar.
  const QString& flexible = ToolbarFlexibleSpaceItemIdentifier;
  if (toolbar.identifier() == ZCKComicToolbarIdentifier)
    return {ZCKSaveDocumentToolbarItemIdentifier, ToolbarPrintItemIdentifier, ZCKViewMenuToolbarItemIdentifier,
            ZCKZoomMenuToolbarItemIdentifier, flexible, ZCKNewPageToolbarItemIdentifier, flexible,
            ZCKBringFrontToolbarItemIdentifier, ZCKSendBackToolbarItemIdentifier, flexible, ZCKStyleToolbarItemIdentifier,
            flexible, ZCKCaptureImageToolbarItemIdentifier, ZCKInstantAlphaToolbarItemIdentifier,
            ZCKExportToolbarItemIdentifier, flexible, ZCKInspectorToolbarItemIdentifier};
  // Three spaces make four groups: save and print, Start Comic, the two text sizes, and Format.
  if (toolbar.identifier() == ZCKScriptToolbarIdentifier)
    return {ZCKSaveDocumentToolbarItemIdentifier, ToolbarPrintItemIdentifier, flexible, ZCKStartComicToolbarItemIdentifier,
            flexible, ZCKMakeLargerToolbarItemIdentifier, ZCKMakeSmallerToolbarItemIdentifier, flexible,
            ZCKFormatScriptToolbarItemIdentifier};
  return {};
}

namespace {
// "%d%%" of the zoom the user reads (100 at actual size), rounded half away from zero.
QString zoomTitle(double zoom) { return QStringLiteral("%1%").arg(qlonglong(std::round(zoom * 100))); }
}  // namespace

// Validation does two jobs: it brings the Zoom title up to date, then decides whether the item is
// enabled. The title therefore changes when items are validated, not at the moment the zoom does.
bool ZCKDocumentViewController::validateToolbarItem(ToolbarItem& item) {
  if (item.itemIdentifier() == ZCKZoomMenuToolbarItemIdentifier) {
    // Without a comic controller or its view the old title stays. Otherwise a user zoom of 0.666
    // gives 66.6, which rounds to 67 and is shown as "67%".
    if (auto* button = dynamic_cast<Button*>(item.view()); button && m_comicController && m_comicController->comicView())
      button->setTitle(zoomTitle(m_comicController->comicView()->userZoom()));
  }
  // Items with a control as their view keep the action there, the others on the item. Reading the
  // wrong one would validate an empty action.
  auto* control = dynamic_cast<Control*>(item.view());
  const QString action = control ? control->action() : item.actionName();
  // Decided here and not by the general rules: a new page can be chosen only when there is a comic
  // and no master page is being edited.
  if (action == QLatin1String("showToolbarTemplatePageChooser:")) return comic() && !editingMasterPage();
  // The item goes along with the action, so that items sharing one action can still be told apart.
  return validateUserInterfaceItem(action, &item);
}

void ZCKDocumentViewController::updateInspectorSegmentAtIndex(int index, bool selected) {
  // A missing control or an index outside 0 to segmentCount - 1 is ignored. With three segments, 0
  // to 2 are set, and -1 or 3 does nothing.
  if (m_inspectorSegments && index >= 0 && index < m_inspectorSegments->segmentCount())
    m_inspectorSegments->setSelected(selected, index);
}

Menu* ZCKDocumentViewController::viewToolbarItemMenu() {
  // The menu is built on first use and kept in m_viewMenu. Later calls return the same object,
  // which the controller owns, so callers must not release it, and changes made to it persist.
  if (m_viewMenu) return m_viewMenu.get();
  // Titled again by validation for what each toggle will do.
  m_viewMenu = Menu::create(localized("View"));
  // These entries are added with an action but no target. Their titles are keys for localization,
  // so a changed wording needs a matching translation.
  m_viewMenu->addItem(localized("Hide Inspector"), QStringLiteral("toggleInspector:"));
  m_viewMenu->addItem(localized("Hide Element Well"), QStringLiteral("toggleElementWell:"));
  m_viewMenu->addItem(localized("Hide Script Editor"), QStringLiteral("toggleScriptEditor:"));
  m_viewMenu->addItem(localized("Hide Comic Editor"), QStringLiteral("toggleComicEditor:"));
  m_viewMenu->addItem(localized("Switch Editor Layout"), QStringLiteral("toggleEditingLayout:"));
  // Separators divide the menu into what is shown around the canvas, how many pages are displayed,
  // and the grid.
  m_viewMenu->addItem(MenuItem::separatorItem().get());
  m_viewMenu->addItem(localized("Single Page"), QStringLiteral("singlePageDisplay:"));
  m_viewMenu->addItem(localized("Two Pages"), QStringLiteral("twoPagesDisplay:"));
  m_viewMenu->addItem(MenuItem::separatorItem().get());
  m_viewMenu->addItem(localized("Show Grid"), QStringLiteral("showGrid:"));
  return m_viewMenu.get();
}

Menu* ZCKDocumentViewController::zoomToolbarItemMenu() {
  // Cached like the View menu: the entries are made once and keep their titles and tags.
  if (m_zoomMenu) return m_zoomMenu.get();
  m_zoomMenu = Menu::create(localized("Zoom"));
  m_zoomMenu->addItem(localized("Zoom In"), QStringLiteral("zoomIn:"));
  m_zoomMenu->addItem(localized("Zoom Out"), QStringLiteral("zoomOut:"));
  m_zoomMenu->addItem(MenuItem::separatorItem().get());
  // These three choose the zoom by its purpose, and their actions need no tag, unlike the fixed
  // scales further down.
  m_zoomMenu->addItem(localized("Fit Page"), QStringLiteral("zoomToFit:"));
  m_zoomMenu->addItem(localized("Fit Width"), QStringLiteral("zoomToFitWidth:"));
  m_zoomMenu->addItem(localized("Actual Size"), QStringLiteral("zoomToActual:"));
  // The fixed scales follow this separator. Title and tag come from the same number, so they
  // cannot disagree: 75 gives the title "75%" and the tag 75. All nine share one action, and
  // without the tag it could not know which scale was picked.
  m_zoomMenu->addItem(MenuItem::separatorItem().get());
  // The canvas's zoomToScale: takes the scale in percent from the item's tag.
  for (int percent : {25, 50, 75, 100, 125, 150, 200, 300, 400})
    m_zoomMenu->addItem(QStringLiteral("%1%").arg(percent), QStringLiteral("zoomToScale:"))->setTag(percent);
  return m_zoomMenu.get();
}

}  // namespace vg
