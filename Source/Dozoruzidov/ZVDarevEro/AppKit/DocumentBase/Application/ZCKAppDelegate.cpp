/*
 * Resolves the folders for user data, records working folders for removal at quit, and feeds the
 * image adjust panel from the current document. The first request for the panel creates one array
 * controller and starts watching for a new main window. From then on a new main window or a
 * changed selection leads to syncImageAdjustSelection, which moves the selection observation to
 * the right document view controller and refills the array controller. That observation is held
 * through a weak reference, so a closed document isn't kept alive by the panel.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Application/ZCKAppDelegate.h"

#include <QStandardPaths>

#include "Dozoruzidov/ZVDarevEro/Subsystems/DocumentLoading/Storage/WorkingStorage.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Document/ZCKDocument.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/ImageAdjust/ZVImageCorrectionPanelController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Selection/ZCKBaseDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Element.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/CorrectedPictureElement.h"
#include "Dozoruzidov/ZVGraphKit/Processors/ZVImageCorrectionProcessor.h"
#include "Platform/Foundation/Documents/Document.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/Application/Application.h"
#include "Platform/UI/Controllers/WindowController.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

VG_DEFINE_CLASS(ZCKAppDelegate)

QString ZCKAppDelegate::applicationSupportFolderForDomain(unsigned domain) {
  const QStringList folders = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
  // The user's own folder comes first, the system's after it.
  if (domain & ZCKUserDomainMask) return folders.value(0);
  // Each domain value without the user bit gets the second entry, so the local, network and system
  // domains share one folder. QStringList::value returns an empty string when the list is too
  // short, which the path methods below pass on.
  return folders.value(1);
}

QString ZCKAppDelegate::pageFormatsPathForDomain(unsigned domain) {
  const QString folder = applicationSupportFolderForDomain(domain);
  // An empty folder stays empty; appending to it would give "/PageFormats.plist", a path at the
  // file system's root.
  return folder.isEmpty() ? QString() : folder + QStringLiteral("/PageFormats.plist");
}

QString ZCKAppDelegate::applicationFolderForDomain(unsigned domain) {
  const QString folder = applicationSupportFolderForDomain(domain);
  return folder.isEmpty() ? QString() : folder + QStringLiteral("/zevrant LLC/Vignora");
}

QString ZCKAppDelegate::layoutsPathForDomain(unsigned domain) {
  // The same folder the page's save-as-layout writes to.
  const QString folder = applicationFolderForDomain(domain);
  return folder.isEmpty() ? QString() : folder + QStringLiteral("/User Layouts");
}

void ZCKAppDelegate::applicationWillFinishLaunching() {
  ZVAppDelegate::applicationWillFinishLaunching();
  Document::setAutosavingDelay(30);
}

ZCKAppDelegate::ZCKAppDelegate() {
  // The lambda captures nothing, so the observer doesn't depend on this delegate's lifetime.
  WorkingStorage::setFolderMadeObserver([](const QString& folder) { addDocumentTempPathForCleanup(folder); });
}

void ZCKAppDelegate::removeDocumentTempPaths() {
  // The recorded folders first, each failure told; then whatever is still registered.
  ZVAppDelegate::removeDocumentTempPaths();
  WorkingStorage::removeAll();
}

namespace {
// Compared by address, not by text: the same pointer has to be given when adding, removing and
// recognising the observation.
const char* const SelectionContext = "ZCKAppDelegate.imageAdjustSelection";

// Null when there is no main window, when it has no controller, or when its document isn't a
// ZCKDocument.
ZCKBaseDocumentViewController* mainDocumentViewController() {
  Window* main = Application::shared().mainWindow();
  WindowController* controller = main ? main->windowController() : nullptr;
  auto* document = controller ? dynamic_cast<ZCKDocument*>(controller->document()) : nullptr;
  return document ? document->documentViewController() : nullptr;
}
}  // namespace

ZCKAppDelegate::~ZCKAppDelegate() {
  // Following null removes the selection observation while the members it needs still exist.
  followDocumentViewController(nullptr);
  if (m_mainWindowObservation) NotificationCenter::defaultCenter().removeObserver(m_mainWindowObservation.get());
}

void ZCKAppDelegate::showImageAdjustPanel(Object*) {
  ZVImageCorrectionPanelController& panel = ZVImageCorrectionPanelController::sharedPanelController();
  // Runs once, so repeated use of the command doesn't register a second main-window observer.
  if (!m_imageAdjustController) {
    m_imageAdjustController = make<ZVArrayController>();
    m_imageAdjustController->setAvoidsEmptySelection(false);
    // A weak reference keeps the notification block from holding the delegate alive.
    WeakRef<ZCKAppDelegate> weak(this);
    m_mainWindowObservation = NotificationCenter::defaultCenter().addObserverForName(
        WindowDidBecomeMainNotification, nullptr, [weak](const Notification&) {
          if (Ref<ZCKAppDelegate> self = weak.lock()) self->syncImageAdjustSelection();
        });
  }
  // The controller is filled before the panel receives it, so the panel starts from the current
  // selection.
  syncImageAdjustSelection();
  panel.setController(m_imageAdjustController.get());
  panel.toggleShowHide();
}

void ZCKAppDelegate::followDocumentViewController(ZCKBaseDocumentViewController* controller) {
  ZCKBaseDocumentViewController* current = m_imageAdjustDocument.lock().get();
  // Returning early for the same controller keeps a single observation, however often the
  // selection is synced. If the followed controller has gone, current is null and there is nothing
  // to remove.
  if (current == controller) return;
  if (current) current->removeObserver(this, QStringLiteral("selectedElements"), (void*)SelectionContext);
  m_imageAdjustDocument = WeakRef<ZCKBaseDocumentViewController>(controller);
  if (controller) controller->addObserver(this, QStringLiteral("selectedElements"), 0, (void*)SelectionContext);
}

// The correction settings of the selected pictures, all of them selected.
void ZCKAppDelegate::syncImageAdjustSelection() {
  if (!m_imageAdjustController) return;
  ZCKBaseDocumentViewController* controller = mainDocumentViewController();
  // When the main window offers no comic document, the one followed last stays in use, so its
  // selection remains in the panel.
  if (!controller) controller = m_imageAdjustDocument.lock().get();
  followDocumentViewController(controller);
  ValueArray processors;
  if (controller)
    for (Element* element : controller->selectedElements())
      if (auto* picture = dynamic_cast<CorrectedPictureElement*>(element))
        if (ZVImageCorrectionProcessor* settings = picture->filterSettings()) processors.emplace_back(settings);
  // Content and selection get the same list. With three elements selected, two of them pictures
  // with settings, both hold two entries; with no such picture both become empty, which clears the
  // previous settings.
  m_imageAdjustController->setContent(Value(makeArray(processors)));
  m_imageAdjustController->setSelectedObjects(processors);
}

void ZCKAppDelegate::observeValueForKeyPath(const QString& keyPath, Object* object, const Change& change, void* context) {
  // Notifications with another context belong to the base class and are handed on.
  if (context == (void*)SelectionContext) return syncImageAdjustSelection();
  ZVAppDelegate::observeValueForKeyPath(keyPath, object, change, context);
}

}  // namespace vg
