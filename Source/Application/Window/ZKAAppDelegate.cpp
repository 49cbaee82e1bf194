#include "Application/Window/ZKAAppDelegate.h"

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/NotificationCenter.h"

namespace vg {

VG_DEFINE_CLASS(ZKAAppDelegate)

Ref<ZKAAppDelegate> ZKAAppDelegate::createWithDocumentController(Ref<ZKADocumentController> documents) {
  auto delegate = make<ZKAAppDelegate>();
  delegate->m_documents = std::move(documents);
  return delegate;
}

QStringList ZKAAppDelegate::filesInArguments(const QStringList& arguments) {
  QStringList files;
  for (int i = 1; i < arguments.size(); ++i) {
    if (arguments[i].startsWith(QLatin1Char('-')) && arguments[i].size() > 1) {
      ++i;  // a default's value
      continue;
    }
    files << arguments[i];
  }
  return files;
}

void ZKAAppDelegate::applicationDidFinishLaunching(const QStringList& files) {
  for (const QString& file : files) openFile(file);
  if (!files.isEmpty()) return;
  for (ZKADocument* doc : m_documents->reopenAutosavedDocuments()) showWindowForDocument(doc);
  if (m_windows.empty()) newDocument();
}

ZKAWindowController* ZKAAppDelegate::showWindowForDocument(ZKADocument* document) {
  for (const Ref<ZKAWindowController>& controller : m_windows)
    if (controller->zkaDocument() == document) {
      controller->showWindow();
      return controller.get();
    }
  Ref<ZKAWindowController> controller = ZKAWindowController::createForDocument(document, m_documents.get());
  m_windows.push_back(controller);
  controller->showWindow();
  controller->window()->makeKeyAndOrderFront();
  controller->comicViewController()->viewDidAppear();
  return controller.get();
}

ZKAWindowController* ZKAAppDelegate::openFile(const QString& path) {
  bool alreadyOpen = false;
  Ref<Error> error;
  ZKADocument* doc = m_documents->openDocumentWithContentsOfPath(path, &alreadyOpen, &error);
  if (!doc) {
    QString reason = error ? error->localizedDescription() : QString();
    ZVLogError("cannot open %@: %@", path, reason);
    if (!qEnvironmentVariableIsSet("VG_NO_ALERTS")) {
      auto alert = make<Alert>();
      alert->setMessageText(Bundle::localizedString(QStringLiteral("The document “%1” could not be opened.")).arg(path));
      alert->setInformativeText(reason);
      alert->addButtonWithTitle(Bundle::localizedString(QStringLiteral("OK")));
      alert->runModal();
    }
    return nullptr;
  }
  return showWindowForDocument(doc);
}

ZKAWindowController* ZKAAppDelegate::newDocument() {
  Ref<Error> error;
  ZKADocument* doc = m_documents->openUntitledDocument(&error);
  return doc ? showWindowForDocument(doc) : nullptr;
}

void ZKAAppDelegate::windowControllerClosed(ZKAWindowController* controller) {
  m_windows.erase(std::remove_if(m_windows.begin(), m_windows.end(),
                                 [&](const Ref<ZKAWindowController>& c) { return c.get() == controller; }),
                  m_windows.end());
}

TerminateReply ZKAAppDelegate::applicationShouldTerminate(Application&) {
  // Windows already closed drop out; an unsaved document asks first, with its sheet.
  m_windows.erase(std::remove_if(m_windows.begin(), m_windows.end(),
                                 [](const Ref<ZKAWindowController>& c) { return !c->isWindowLoaded() || c->window()->isClosed(); }),
                  m_windows.end());
  bool asked = false;
  for (const Ref<ZKAWindowController>& controller : std::vector<Ref<ZKAWindowController>>(m_windows))
    if (controller->zkaDocument() && controller->zkaDocument()->isDocumentEdited()) {
      controller->window()->performClose();
      asked = true;
    }
  if (asked) return TerminateReply::Cancel;
  m_documents->applicationShouldTerminate();
  return TerminateReply::Now;
}

}  // namespace vg
