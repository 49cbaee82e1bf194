// The comic and script toolbars: their items, which may be shown, and their default order.
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/ZCKDocumentViewController.h"
#include "Platform/Foundation/Bundle.h"

namespace vg {

namespace {

struct ItemSpec {
  const char* identifier;
  const char* label;
  const char* paletteLabel;
  const char* toolTip;
  const char* action;
};

// The comic toolbar's items whose commands this window has.
const ItemSpec ComicToolbarItems[] = {
    {"ZCKSaveDocumentToolbarItemIdentifier", "Save", "Save", "Save your comic.", "saveDocument:"},
    {"ZCKPageUpToolbarItemIdentifier", "Previous", "Previous Page", "Show Previous Page", "scrollPageUp:"},
    {"ZCKPageDownToolbarItemIdentifier", "Next", "Next Page", "Show Next Page", "scrollPageDown:"},
    {"ZCKZoomInToolbarItemIdentifier", "Zoom In", "Zoom In", "Zoom In", "zoomIn:"},
    {"ZCKZoomOutToolbarItemIdentifier", "Zoom Out", "Zoom Out", "Zoom Out", "zoomOut:"},
    {"ZCKBringFrontToolbarItemIdentifier", "Front", "Bring Front", "Bring Front", "bringToFront:"},
    {"ZCKSendBackToolbarItemIdentifier", "Back", "Send Back", "Send Back", "sendToBack:"},
    {"ZCKBringForwardToolbarItemIdentifier", "Forward", "Bring Forward", "Bring Forward", "bringForward:"},
    {"ZCKSendBackwardToolbarItemIdentifier", "Backward", "Send Backward", "Send Backward", "sendBackward:"},
    {"ZCKClipToolbarItemIdentifier", "Clip", "Clip", "Clip", "clip:"},
    {"ZCKDontClipToolbarItemIdentifier", "Don't Clip", "Don't Clip", "Don't Clip", "unclip:"},
    {"ZCKLockToolbarItemIdentifier", "Lock", "Lock", "Lock", "lock:"},
    {"ZCKUnlockToolbarItemIdentifier", "Unlock", "Unlock", "Unlock", "unlock:"},
    {"ZCKMakeLargerToolbarItemIdentifier", "Bigger", "Bigger Text", "Bigger Text", "modifyFont:"},
    {"ZCKMakeSmallerToolbarItemIdentifier", "Smaller", "Smaller Text", "Smaller Text", "modifyFont:"},
    {"ZCKStartComicToolbarItemIdentifier", "Start Comic", "Start Comic", "Start Comic", "startComic:"},
    {"ZCKFormatScriptToolbarItemIdentifier", "Format", "Format", "Format Script", "showFormatInspector:"},
};

// The items of each toolbar, by identifier.
const char* const ComicToolbarAllowed[] = {
    "ZCKSaveDocumentToolbarItemIdentifier", "ZCKPageUpToolbarItemIdentifier", "ZCKPageDownToolbarItemIdentifier",
    "ZCKZoomInToolbarItemIdentifier", "ZCKZoomOutToolbarItemIdentifier", "ZCKBringFrontToolbarItemIdentifier",
    "ZCKSendBackToolbarItemIdentifier", "ZCKBringForwardToolbarItemIdentifier", "ZCKSendBackwardToolbarItemIdentifier",
    "ZCKClipToolbarItemIdentifier", "ZCKDontClipToolbarItemIdentifier", "ZCKMakeLargerToolbarItemIdentifier",
    "ZCKMakeSmallerToolbarItemIdentifier", "ZCKLockToolbarItemIdentifier", "ZCKUnlockToolbarItemIdentifier",
    "ZCKInspectorToolbarItemIdentifier"};
const char* const ScriptToolbarAllowed[] = {
    "ZCKSaveDocumentToolbarItemIdentifier", "ZCKPageUpToolbarItemIdentifier", "ZCKPageDownToolbarItemIdentifier",
    "ZCKStartComicToolbarItemIdentifier", "ZCKMakeLargerToolbarItemIdentifier", "ZCKMakeSmallerToolbarItemIdentifier",
    "ZCKFormatScriptToolbarItemIdentifier"};

const ItemSpec* itemSpec(const QString& identifier) {
  for (const ItemSpec& spec : ComicToolbarItems)
    if (identifier == QLatin1String(spec.identifier)) return &spec;
  return nullptr;
}

QString localized(const char* text) { return Bundle::localizedString(QString::fromUtf8(text)); }

}  // namespace

void ZCKDocumentViewController::initializeToolbar() {
  // A comic document carries the comic toolbar, a script-only one the script toolbar.
  m_toolbar = Toolbar::create(comic() ? ZCKComicToolbarIdentifier : ZCKScriptToolbarIdentifier);
  m_toolbar->setAllowsUserCustomization(true);
  m_toolbar->setAutosavesConfiguration(true);
  m_toolbar->setDelegate(this);
  m_toolbar->loadItems();
}

Ref<ToolbarItem> ZCKDocumentViewController::itemForItemIdentifier(Toolbar&, const QString& identifier, bool) {
  if (identifier == ZCKInspectorToolbarItemIdentifier) return makeInspectorItem();
  const ItemSpec* spec = itemSpec(identifier);
  if (!spec) return nullptr;
  Ref<ToolbarItem> item = ToolbarItem::create(identifier);
  item->setLabel(localized(spec->label));
  item->setPaletteLabel(localized(spec->paletteLabel));
  item->setToolTip(localized(spec->toolTip));
  item->setAction(QString::fromLatin1(spec->action));
  // The font manager's size-up and size-down actions.
  if (identifier == QLatin1String("ZCKMakeLargerToolbarItemIdentifier")) item->setTag(3);
  if (identifier == QLatin1String("ZCKMakeSmallerToolbarItemIdentifier")) item->setTag(4);
  return item;
}

QStringList ZCKDocumentViewController::allowedItemIdentifiers(Toolbar& toolbar) {
  QStringList list;
  if (toolbar.identifier() == ZCKComicToolbarIdentifier)
    for (const char* identifier : ComicToolbarAllowed) list << QString::fromLatin1(identifier);
  else if (toolbar.identifier() == ZCKScriptToolbarIdentifier)
    for (const char* identifier : ScriptToolbarAllowed) list << QString::fromLatin1(identifier);
  else
    return list;
  return list << ToolbarSeparatorItemIdentifier << ToolbarSpaceItemIdentifier << ToolbarFlexibleSpaceItemIdentifier;
}

QStringList ZCKDocumentViewController::defaultItemIdentifiers(Toolbar& toolbar) {
  if (toolbar.identifier() == ZCKScriptToolbarIdentifier)
    return {QStringLiteral("ZCKSaveDocumentToolbarItemIdentifier"), ToolbarFlexibleSpaceItemIdentifier,
            QStringLiteral("ZCKStartComicToolbarItemIdentifier"), ToolbarFlexibleSpaceItemIdentifier,
            QStringLiteral("ZCKMakeLargerToolbarItemIdentifier"), QStringLiteral("ZCKMakeSmallerToolbarItemIdentifier"),
            ToolbarFlexibleSpaceItemIdentifier, QStringLiteral("ZCKFormatScriptToolbarItemIdentifier")};
  if (toolbar.identifier() != ZCKComicToolbarIdentifier) return {};
  return {QStringLiteral("ZCKSaveDocumentToolbarItemIdentifier"), ToolbarFlexibleSpaceItemIdentifier,
          QStringLiteral("ZCKPageUpToolbarItemIdentifier"), QStringLiteral("ZCKPageDownToolbarItemIdentifier"),
          QStringLiteral("ZCKZoomInToolbarItemIdentifier"), QStringLiteral("ZCKZoomOutToolbarItemIdentifier"),
          ToolbarFlexibleSpaceItemIdentifier, QStringLiteral("ZCKBringFrontToolbarItemIdentifier"),
          QStringLiteral("ZCKSendBackToolbarItemIdentifier"), ToolbarFlexibleSpaceItemIdentifier,
          QStringLiteral("ZCKClipToolbarItemIdentifier"), QStringLiteral("ZCKLockToolbarItemIdentifier"),
          ToolbarFlexibleSpaceItemIdentifier, ZCKInspectorToolbarItemIdentifier};
}

}  // namespace vg
