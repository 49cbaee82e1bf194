#include "Application/Window/ZKAWindowController.h"

#include <QFileInfo>

#include "Application/Window/ZKASystemPasteboard.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"
#include "Dozoruzidov/ZVAppKit/ScrollViews/ZVScrollView.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/ViewSettings.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UI/Application/Application.h"
#include "Platform/UI/Containers/ToolbarHostView.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Menus/MenuBuilder.h"
#include "Platform/UI/Windows/Panel.h"
#include "Platform/UI/Panels/SavePanel.h"
#include "Platform/UI/Sound/Sound.h"

namespace vg {

VG_DEFINE_CLASS(ZKAWindowController)

namespace {

QString localized(const char* text) { return Bundle::localizedString(QString::fromUtf8(text)); }

bool isWindowAction(const QString& action) {
  return action == QLatin1String("saveDocument:") || action == QLatin1String("revertDocumentToSaved:") ||
         action == QLatin1String("performClose:");
}

Point nextCascadePoint() {
  static int count = 0;
  double offset = 24.0 * (count++ % 8);
  return {80 + offset, 80 + offset};
}

}  // namespace

ZKAWindowController::ZKAWindowController() = default;

ZKAWindowController::~ZKAWindowController() {
  if (m_updateTimer) m_updateTimer->invalidate();
}

Ref<ZKAWindowController> ZKAWindowController::createForDocument(ZKADocument* document, ZKADocumentController* documents) {
  auto controller = make<ZKAWindowController>();
  controller->m_document = Ref<ZKADocument>(document);
  controller->m_documents = WeakRef<ZKADocumentController>(documents);
  controller->setDocument(document);

  controller->m_viewController = make<ZKADocumentViewController>();
  controller->m_viewController->setDocument(document);
  controller->m_viewController->setGeneralPasteboard(ZKASystemPasteboard::shared());
  WeakRef<ZKAWindowController> weak(controller.get());
  controller->m_viewController->setBeepHandler([] { Sound::beep(); });
  controller->m_viewController->setErrorPresenter([weak](Error* error) {
    if (auto self = weak.lock()) self->presentError(error);
  });

  const Rect frame{{0, 0}, {1000, 760}};
  ZKADocumentViewController* content = controller->m_viewController.get();
  content->loadView(frame);
  Ref<ToolbarHostView> host = ToolbarHostView::create(frame, content->toolbar(), content->mainSplitViewController()->view());

  Ref<Window> window = Window::create(Rect{nextCascadePoint(), frame.size},
                                      WindowStyleTitled | WindowStyleClosable | WindowStyleMiniaturizable | WindowStyleResizable);
  controller->m_host = host;
  controller->installMenuBar(Menu::mainMenu());
  window->setContentView(host.get());
  window->setDelegate(controller.get());
  controller->setWindow(window.get());
  controller->synchronizeWindowWithDocument();
  content->revealInitialEditingViews();
  controller->restoreWindowSettings();
  ZCKDocumentViewController::loadExporterMenu();
  content->syncDefaults();
  content->addDefaultsObserving();
  controller->m_updateTimer = Timer::scheduledTimer(0.25, true, [weak](Timer&) {
    if (auto self = weak.lock()) {
      self->synchronizeWindowWithDocument();
      if (Toolbar* toolbar = self->toolbar()) toolbar->windowDidUpdate();
    }
  });
  return controller;
}

ZCKComicViewController* ZKAWindowController::comicViewController() const {
  return m_viewController ? m_viewController->comicViewController() : nullptr;
}

Toolbar* ZKAWindowController::toolbar() const { return m_viewController ? m_viewController->toolbar() : nullptr; }

void ZKAWindowController::installMenuBar(Menu* mainMenu) {
  if (m_host) m_host->setMenuBar(makeMenuBar(mainMenu));
}

QMenuBar* ZKAWindowController::menuBar() const { return m_host ? m_host->menuBar() : nullptr; }

void ZKAWindowController::synchronizeWindowWithDocument() {
  Window* w = isWindowLoaded() ? window() : nullptr;
  if (!w || !m_document) return;
  w->setTitle(m_document->displayName());
  w->setDocumentEdited(m_document->isDocumentEdited());
}

bool ZKAWindowController::startSaving(std::function<void(bool, Error*)> completion) {
  if (!m_document) return false;
  QString path = m_document->filePath();
  QString type = m_document->fileType();
  if (path.isEmpty() || type == ZCKTemplateUTIType || type.isEmpty()) {
    if (m_chooseSavePath) {
      path = m_chooseSavePath();
    } else {
      Ref<SavePanel> panel = SavePanel::savePanel();
      panel->setNameFieldStringValue(m_document->displayName() + QStringLiteral(".vignora"));
      if (panel->runModal() == ModalResponseOK) path = panel->path();
    }
    if (path.isEmpty()) return false;  // the user cancelled
    type = ZKADocument::preferredSaveType();
  }
  WeakRef<ZKAWindowController> weak(this);
  m_document->saveToPathAsynchronously(path, type, SaveOperationType::Save,
                                       [weak, completion = std::move(completion)](bool saved, Error* error) {
                                         if (auto self = weak.lock()) self->synchronizeWindowWithDocument();
                                         if (completion) completion(saved, error);
                                       });
  return true;
}

bool ZKAWindowController::saveDocument(Ref<Error>* error) {
  bool result = false;
  bool started = startSaving([&result, error](bool saved, Error* failure) {
    result = saved;
    if (!saved) setError(error, Ref<Error>(failure));
  });
  if (started && m_document) m_document->waitForSaveToFinish();
  return started && result;
}

void ZKAWindowController::presentError(Error* error) {
  m_lastError = error ? error->localizedDescription() : QString();
  ZVLogError("%@", m_lastError);
  if (!error || qEnvironmentVariableIsSet("VG_NO_ALERTS")) return;
  auto alert = make<Alert>();
  alert->setMessageText(m_lastError);
  alert->addButtonWithTitle(localized("OK"));
  if (isWindowLoaded()) alert->beginSheetModalForWindow(window(), [alert](ModalResponse) {});
}

bool ZKAWindowController::windowShouldClose(Window&) {
  // A running save ends first: its outcome decides whether there are changes to ask about,
  // and its completion may already close the window.
  if (m_document && m_document->isSaving()) {
    m_document->waitForSaveToFinish();
    if (window()->isClosed()) return false;
  }
  if (m_closing || !m_document || !m_document->isDocumentEdited()) return true;
  if (m_saveSheet) return false;
  m_saveSheet = make<Alert>();
  m_saveSheet->setMessageText(
      localized("Do you want to save the changes made to the document “%1”?").arg(m_document->displayName()));
  m_saveSheet->setInformativeText(localized("Your changes will be lost if you don't save them."));
  m_saveSheet->addButtonWithTitle(localized("Save"));
  m_saveSheet->addButtonWithTitle(localized("Cancel"));
  m_saveSheet->addButtonWithTitle(localized("Don't Save"));
  WeakRef<ZKAWindowController> weak(this);
  m_saveSheet->beginSheetModalForWindow(window(), [weak](ModalResponse response) {
    if (auto self = weak.lock()) self->saveSheetEnded(response);
  });
  return false;
}

void ZKAWindowController::saveSheetEnded(ModalResponse response) {
  m_saveSheet = nullptr;
  if (response == AlertFirstButtonReturn) {
    WeakRef<ZKAWindowController> weak(this);
    startSaving([weak](bool saved, Error* error) {
      auto self = weak.lock();
      if (!self) return;
      // A failed save keeps the window open and the previous file as it was.
      if (!saved) return self->presentError(error);
      // Changes made while the save ran ask again.
      if (self->m_document && self->m_document->isDocumentEdited()) return (void)self->window()->performClose();
      self->closeWithoutAsking();
    });
    return;
  }
  if (response == AlertThirdButtonReturn) closeWithoutAsking();
}

void ZKAWindowController::closeWithoutAsking() {
  m_closing = true;
  if (isWindowLoaded()) window()->close();
}

void ZKAWindowController::showDocumentWarnings() {
  if (!m_document || m_document->loadWarnings().empty()) return;
  if (!m_warningsController) m_warningsController = ZVDocumentWarningsController::create(m_document->loadWarnings());
  if (!m_warningsController->isVisible()) m_warningsController->toggleVisibility();
}

void ZKAWindowController::windowWillClose(Window&) {
  if (m_viewController) m_viewController->removeDefaultsObserving();
  if (m_updateTimer) m_updateTimer->invalidate();
  m_updateTimer = nullptr;
  Ref<ZKAWindowController> hold(this);
  if (m_warningsController) m_warningsController->close();
  m_warningsController = nullptr;
  if (m_viewController) m_viewController->setDocument(nullptr);
  if (auto documents = m_documents.lock(); documents && m_document) documents->closeDocument(m_document.get());
}

bool ZKAWindowController::respondsToAction(const QString& action) const {
  return isWindowAction(action) || (m_viewController && m_viewController->handlesAction(action)) ||
         WindowController::respondsToAction(action);
}

bool ZKAWindowController::performAction(const QString& action, Object* sender) {
  if (action == QLatin1String("saveDocument:")) {
    WeakRef<ZKAWindowController> weak(this);
    startSaving([weak](bool saved, Error* error) {
      if (auto self = weak.lock(); self && !saved && error) self->presentError(error);
    });
    return true;
  }
  if (action == QLatin1String("revertDocumentToSaved:")) {
    Ref<Error> error;
    if (m_document && !m_document->filePath().isEmpty() && !m_document->revertToSaved(&error) && error)
      presentError(error.get());
    return true;
  }
  if (action == QLatin1String("performClose:")) {
    if (isWindowLoaded()) window()->performClose(sender);
    return true;
  }
  if (m_viewController && m_viewController->performAction(action, sender)) {
    synchronizeWindowWithDocument();
    return true;
  }
  return WindowController::performAction(action, sender);
}

bool ZKAWindowController::validateUserInterfaceItem(const QString& action, Object* item) {
  if (action == QLatin1String("revertDocumentToSaved:"))
    return m_document && !m_document->filePath().isEmpty() && m_document->isDocumentEdited();
  if (isWindowAction(action)) return true;
  if (m_viewController && m_viewController->handlesAction(action))
    return m_viewController->validateUserInterfaceItem(action, item);
  return WindowController::validateUserInterfaceItem(action, item);
}

}  // namespace vg
