/*
 * Turns named commands, sent by menus, toolbar items and controls, into work on the document and
 * its canvas. A command goes through three steps that must agree on the names: handlesAction tells
 * whether anyone here takes it, validateUserInterfaceItem whether it is enabled, and performAction
 * runs it. Each step draws on the window commands, the pane commands, the base class and the comic
 * editor as well as the names handled here. The comic editor exists only after loadView, so
 * methods that use it check it for null first.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/ZCKDocumentViewController.h"

#include <QFileInfo>

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentWindow/Styles/ZCKAppKitStyleThumbnailCache.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ScriptEditor/ZCKNSScriptViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/ViewSettings.h"
#include "Platform/UI/Controls/Control.h"
#include "Platform/UI/Menus/MenuItem.h"
#include "Platform/UI/Panels/Popover.h"

namespace vg {

VG_DEFINE_CLASS(ZCKDocumentViewController)

namespace {

// The names performAction handles in branches of its own. They match exactly, colon included, so a
// new branch there needs its name here too, or handlesAction may deny it.
bool isDocumentAction(const QString& action) {
  return action == QLatin1String("importStyles:") || action == QLatin1String("updateSidebar:") || action == QLatin1String("moveToZIndex:") ||
         action == QLatin1String("exportDocument:") ||
         action == QLatin1String("exportDocumentFromToolbar:") || action == QLatin1String("twoPagesDisplay:") ||
         action == QLatin1String("singlePageDisplay:") || action == QLatin1String("togglePageDisplayMode:") ||
         action == QLatin1String("runPageLayout:");
}

}  // namespace

ZCKDocumentViewController::ZCKDocumentViewController() = default;

// The body runs before the members are destroyed, so the format bar still exists when it is told
// to disappear.
ZCKDocumentViewController::~ZCKDocumentViewController() {
  removeDefaultsObserving();
  if (m_formatBar) m_formatBar->viewWillDisappear();
}

void ZCKDocumentViewController::loadView(const Rect& frame) {
  m_comicController = ZCKComicViewController::createWithDocumentViewController(this, frame);
  buildPanes(frame);
}

// The base class takes the document first, because comic() is read right after it. Without a comic
// the thumbnail cache is set to null.
void ZCKDocumentViewController::setDocument(ZCKBaseDocument* document) {
  ZCKBaseDocumentViewController::setDocument(document);
  setStyleThumbnailCache(comic() ? ZCKAppKitStyleThumbnailCache::createForComic(comic()).get() : nullptr);
  if (m_comicController) m_comicController->documentDidChange();
}

void ZCKDocumentViewController::revealPage(Page* page) {
  if (m_comicController) m_comicController->revealPage(page);
}

void ZCKDocumentViewController::redisplayElements(const std::vector<Element*>& elements) {
  if (m_comicController) m_comicController->redisplayElements(elements);
}

bool ZCKDocumentViewController::isRespondingToUserInput() const {
  return m_comicController && m_comicController->isRespondingToUserInput();
}

void ZCKDocumentViewController::twoPagesDisplay() {
  setTwoPagesDisplay(true);
  if (m_comicController) m_comicController->adjustBoundsIfNeeded();
}

void ZCKDocumentViewController::singlePageDisplay() {
  setTwoPagesDisplay(false);
  if (m_comicController) m_comicController->adjustBoundsIfNeeded();
}

// Does nothing without a comic or its view settings, since there is no current mode to reverse.
void ZCKDocumentViewController::togglePageDisplayMode() {
  Comic* c = comic();
  if (!c || !c->viewSettings()) return;
  if (c->viewSettings()->twoPagesPerRowMode()) singlePageDisplay();
  else twoPagesDisplay();
}

// Decides by the file system alone: a directory gets the document type, and anything else, a path
// that does not exist included, gets the archive type.
QString ZCKDocumentViewController::typeForContentsOfURL(const QString& path) const {
  return QFileInfo(path).isDir() ? ZCKDocumentUTIType : ZCKArchiveUTIType;
}

// Actions.

bool ZCKDocumentViewController::handlesAction(const QString& action) const {
  return isDocumentAction(action) || isPaneAction(action) || isWindowCommand(action) ||
         ZCKBaseDocumentViewController::respondsToAction(action) ||
         (m_comicController && m_comicController->objectClass().respondsToAction(action));
}

// True means the command was consumed, not that it changed something. The first taker wins, so a
// window command comes before a branch below with the same name.
bool ZCKDocumentViewController::performAction(const QString& action, Object* sender) {
  if (performWindowCommand(action, sender)) return true;
  if (action == QLatin1String("importStyles:")) {
    importStyles();
    return true;
  }
  if (action == QLatin1String("runPageLayout:")) {
    runPageLayout(sender);
    return true;
  }
  if (action == QLatin1String("exportDocument:") || action == QLatin1String("exportDocumentFromToolbar:")) {
    auto* item = dynamic_cast<MenuItem*>(sender);
    // Only exportDocument: from a menu item takes the exporter class from the item's represented
    // object. The toolbar command, or a sender that is no menu item, uses the PDF exporter.
    QString className = item && action == QLatin1String("exportDocument:") ? item->representedObject().string()
                                                                            : QStringLiteral("ZCKPDF_Exporter");
    exportWithExporterClass(className);
    return true;
  }
  if (action == QLatin1String("updateSidebar:")) {
    updateSidebar(dynamic_cast<SplitViewController*>(sender));
    return true;
  }
  if (action == QLatin1String("twoPagesDisplay:")) {
    twoPagesDisplay();
    return true;
  }
  if (action == QLatin1String("singlePageDisplay:")) {
    singlePageDisplay();
    return true;
  }
  if (action == QLatin1String("togglePageDisplayMode:")) {
    togglePageDisplayMode();
    return true;
  }
  if (action == QLatin1String("moveToZIndex:")) {
    auto* control = dynamic_cast<Control*>(sender);
    // A negative value must be dropped before the cast, as -1 would become the largest size_t. A
    // value of 3 moves to index 3 if the action validates; a refused move still counts as handled.
    if (control && validateAction(action) && control->intValue() >= 0) moveToZIndex(size_t(control->intValue()));
    return true;
  }
  if (isPaneAction(action)) return performPaneAction(action, sender);
  // This is the overload without a sender, brought in from the base class by the using declaration
  // in the header.
  if (performAction(action)) return true;
  if (m_comicController && m_comicController->objectClass().respondsToAction(action))
    return objectPerformAction(m_comicController.get(), action, sender);
  return false;
}

bool ZCKDocumentViewController::validateUserInterfaceItem(const QString& action, Object* item) {
  // Check marks are refreshed before any return, so an item that ends up disabled still shows the
  // right state.
  if (auto* menuItem = dynamic_cast<MenuItem*>(item)) updateMenuItemState(*menuItem);
  if (action == QLatin1String("importStyles:") || action.startsWith(QLatin1String("exportDocument")))
    return comic() != nullptr;
  if (action == QLatin1String("twoPagesDisplay:") || action == QLatin1String("singlePageDisplay:") ||
      action == QLatin1String("togglePageDisplayMode:"))
    return comic() != nullptr;
  if (action == QLatin1String("moveToZIndex:")) return validateAction(action);
  if (action == QLatin1String("updateSidebar:") || action == QLatin1String("runPageLayout:")) return true;
  if (isPaneAction(action) || action == QLatin1String("toggleSidebar:")) return validatePaneAction(action, item);
  if (isWindowCommand(action)) return validateWindowCommand(action);
  if (ZCKBaseDocumentViewController::respondsToAction(action)) return validateAction(action);
  if (m_comicController && m_comicController->objectClass().respondsToAction(action)) {
    // The comic editor gets the whole menu item when there is one; other senders are validated by
    // action name alone.
    if (auto* menuItem = dynamic_cast<MenuItem*>(item)) return m_comicController->validateMenuItem(*menuItem);
    return m_comicController->validateAction(action);
  }
  return false;
}

// Check marks that show the state a command toggles.
void ZCKDocumentViewController::updateMenuItemState(MenuItem& item) const {
  const QString& action = item.actionName();
  auto mark = [](bool on) { return on ? ControlStateValue::On : ControlStateValue::Off; };
  Comic* c = comic();
  // Without a comic this is false, so the single-page item is checked and the two-page item is
  // not. Items with other actions keep their state.
  const bool twoPages = c && c->viewSettings()->twoPagesPerRowMode();
  if (action == QLatin1String("editMasterPage:"))
    item.setState(mark(editingMasterPage()));
  else if (action == QLatin1String("singlePageDisplay:"))
    item.setState(mark(!twoPages));
  else if (action == QLatin1String("twoPagesDisplay:"))
    item.setState(mark(twoPages));
}

}  // namespace vg
