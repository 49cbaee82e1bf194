/*
 * Builds a document's window around its view controller and carries its commands, saves and
 * closing. performAction handles the window's own actions and hands the others to the view
 * controller, naming the undo step they leave. Saves pass through startSaving, which reports to a
 * completion; saveDocument waits for it, and the close sheet closes the window from it. A close
 * goes through windowShouldClose, with saveSheetEnded when there are changes to ask about, then
 * windowWillClose, which takes the window apart and answers a waiting review. Callbacks that may
 * outlive the window hold the controller weakly.
 */
#include "Application/Window/ZKAWindowController.h"

#include "Application/ZKADocumentController.h"

#include <QFileInfo>

#include "Application/Window/ZKASystemPasteboard.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Pages/ZCKPagesCollectionViewAppKitController.h"
#include "Dozoruzidov/ZVAppKit/Additions/ZVAppKitAdditions.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentWindow/Document/ZCKDocumentWarningsController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageManager.h"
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
#include "Platform/UI/Menus/MenuItem.h"
#include "Platform/UI/Windows/Panel.h"
#include "Platform/UI/Panels/SavePanel.h"
#include "Platform/UI/Sound/Sound.h"

namespace vg {

VG_DEFINE_CLASS(ZKAWindowController)

namespace {

// The text is read as UTF-8, since the messages here contain curly quotes.
QString localized(const char* text) { return Bundle::localizedString(QString::fromUtf8(text)); }

// The actions the window answers itself. performAction has a branch for each; a name added here
// without one would be claimed by respondsToAction and then fall through to the view controller
// and the base class.
bool isWindowAction(const QString& action) {
  return action == QLatin1String("saveDocument:") || action == QLatin1String("saveDocumentAs:") ||
         action == QLatin1String("revertDocumentToSaved:") || action == QLatin1String("performClose:") ||
         action == QLatin1String("printDocument:") || action == QLatin1String("runToolbarCustomizationPalette:");
}

// The count is shared by the windows of the run and wraps after eight: 80, 104, 128 and so on up
// to 248, then 80 again.
Point nextCascadePoint() {
  static int count = 0;
  double offset = 24.0 * (count++ % 8);
  return {80 + offset, 80 + offset};
}

}  // namespace

// Each new document window opens offset from the one before.
ZKAWindowController::ZKAWindowController() { setShouldCascadeWindows(true); }

// windowWillClose clears both observations, so this removes something only when the controller
// goes without its window having closed.
ZKAWindowController::~ZKAWindowController() {
  for (const Ref<Object>& observation : {m_documentObservation, m_updateObservation})
    if (observation) NotificationCenter::defaultCenter().removeObserver(observation.get());
}

Ref<ZKAWindowController> ZKAWindowController::createForDocument(ZKADocument* document, ZKADocumentController* documents) {
  auto controller = make<ZKAWindowController>();
  controller->m_document = Ref<ZKADocument>(document);
  controller->m_documents = WeakRef<ZKADocumentController>(documents);
  controller->setDocument(document);

  controller->m_viewController = make<ZKADocumentViewController>();
  controller->m_viewController->setDocument(document);
  controller->m_viewController->setGeneralPasteboard(ZKASystemPasteboard::shared());
  // The view controller is owned by this controller and keeps the handler below, so a strong
  // reference in it would be a cycle that never frees either.
  WeakRef<ZKAWindowController> weak(controller.get());
  controller->m_viewController->setBeepHandler([] { Sound::beep(); });
  controller->m_viewController->setErrorPresenter([weak](Error* error) {
    if (auto self = weak.lock()) self->presentError(error);
  });

  const Rect frame{{0, 0}, {1000, 760}};
  ZKADocumentViewController* content = controller->m_viewController.get();
  content->loadView(frame);
  // The toolbar of comic or script editing, before the window shows it.
  content->viewWillAppear();
  // The pages strip beside the document's panes; a script-only document hides it, and a
  // new one (a single page) opens without it, as its first appearance toggles it away.
  controller->m_split = ZCKPagesCollectionViewAppKitController::makeDocumentSplit(content, frame, document->filePath().isEmpty());
  Ref<ToolbarHostView> host = ToolbarHostView::create(frame, content->toolbar(), controller->m_split->view());

  Ref<Window> window = Window::create(Rect{nextCascadePoint(), frame.size},
                                      WindowStyleTitled | WindowStyleClosable | WindowStyleMiniaturizable | WindowStyleResizable);
  // Stored before installMenuBar, which does nothing while there is no host.
  controller->m_host = host;
  controller->installMenuBar(Menu::mainMenu());
  window->setContentView(host.get());
  window->setDelegate(controller.get());
  controller->setWindow(window.get());
  // Needs the window set above; before that it returns at once and the title would stay empty
  // until the document's first change.
  controller->synchronizeWindowWithDocument();
  content->viewDidAppear();
  // The title and edited mark follow the document's changes, the toolbar's items the
  // window's updates: nothing runs while the window is idle.
  controller->m_documentObservation = NotificationCenter::defaultCenter().addObserverForName(
      DocumentDidChangeStateNotification, document, [weak](const Notification&) {
        if (auto self = weak.lock()) self->synchronizeWindowWithDocument();
      });
  controller->m_updateObservation = NotificationCenter::defaultCenter().addObserverForName(
      WindowDidUpdateNotification, window.get(), [weak](const Notification&) {
        if (auto self = weak.lock())
          if (Toolbar* toolbar = self->toolbar()) toolbar->windowDidUpdate();
      });
  return controller;
}

ZCKComicViewController* ZKAWindowController::comicViewController() const {
  return m_viewController ? m_viewController->comicViewController() : nullptr;
}

// The strip's controller has no field here; it is looked up through the split each time.
ZCKPagesCollectionViewAppKitController* ZKAWindowController::pagesController() const {
  return ZCKPagesCollectionViewAppKitController::stripOfSplit(m_split.get());
}

Toolbar* ZKAWindowController::toolbar() const { return m_viewController ? m_viewController->toolbar() : nullptr; }

void ZKAWindowController::installMenuBar(Menu* mainMenu) {
  if (m_host) m_host->setMenuBar(makeMenuBar(mainMenu));
}

QMenuBar* ZKAWindowController::menuBar() const { return m_host ? m_host->menuBar() : nullptr; }

// Safe to call at any stage of the window's life: without a window or a document it changes
// nothing.
void ZKAWindowController::synchronizeWindowWithDocument() {
  Window* w = isWindowLoaded() ? window() : nullptr;
  if (!w || !m_document) return;
  w->setTitle(m_document->displayName());
  w->setDocumentEdited(m_document->isDocumentEdited());
}

// False means that no save began and the completion will not be called, so the caller has to deal
// with a cancelled panel itself. True means that the outcome comes through the completion.
bool ZKAWindowController::startSaving(std::function<void(bool, Error*)> completion, bool saveAs) {
  if (!m_document) return false;
  QString path = m_document->filePath();
  QString type = m_document->fileType();
  // A plain Save becomes Save As when the document has no path or no type, or when it is a
  // template, whose own file would otherwise be written over.
  if (saveAs || path.isEmpty() || type == ZCKTemplateUTIType || type.isEmpty()) {
    path = chooseSavePath(&type);
    if (path.isEmpty()) return false;  // the user cancelled
    // From here a first Save counts as Save As: it selects the operation below and puts the file
    // among the recent documents.
    saveAs = true;
  }
  WeakRef<ZKAWindowController> weak(this);
  // The display name is read now, so a failure names the document as it was called when the save
  // began. The completion is moved in because the save can outlast this call.
  m_document->saveToPathAsynchronously(
      path, type, saveAs ? SaveOperationType::SaveAs : SaveOperationType::Save,
      [weak, path, saveAs, name = m_document->displayName(), completion = std::move(completion)](bool saved, Error* error) {
        if (auto self = weak.lock()) {
          self->synchronizeWindowWithDocument();
          // A document saved under a new name is a recent document there.
          if (saved && saveAs && self->m_document && self->m_document->documentController())
            self->m_document->documentController()->noteNewRecentDocument(self->m_document.get());
        }
        // The message names the document and the file it was to be saved as.
        Ref<Error> named;
        // On success the error stays null. On failure the original error's text becomes the
        // reason, and its domain and code carry over; when none was given, the code is 0 and there
        // is no reason.
        if (!saved) {
          auto info = makeDictionary(
              {{LocalizedDescriptionKey, Value(localized("The document “%1” could not be saved as “%2”.")
                                                   .arg(name, QFileInfo(path).fileName()))},
               {FilePathErrorKey, Value(path)}});
          if (error) {
            info->set(LocalizedFailureReasonErrorKey, Value(error->localizedDescription()));
            info->set(UnderlyingErrorKey, Value(static_cast<Object*>(error)));
          }
          named = Error::create(error ? error->domain() : QStringLiteral("NSCocoaErrorDomain"), error ? error->code() : 0,
                                info);
        }
        // The error lives only until this call returns, so a receiver that keeps it takes its own
        // reference, as saveDocument does.
        if (completion) completion(saved, named.get());
      });
  return true;
}

// An empty path means that the user cancelled; the caller then must not use the type.
QString ZKAWindowController::chooseSavePath(QString* type) {
  const QStringList types = ZKADocument::documentTypes();
  // The document's own type when it has one of them, else the preferred one.
  const QString current = types.contains(m_document->fileType()) ? m_document->fileType() : ZKADocument::preferredSaveType();
  // When this function is set it replaces the panel, and the extension of its path selects the
  // type; an extension of no listed type keeps the current one.
  if (m_chooseSavePath) {
    const QString path = m_chooseSavePath();
    const QString typed = ZKADocument::typeForFileExtension(QFileInfo(path).suffix());
    *type = types.contains(typed) ? typed : current;
    return path;
  }
  Ref<SavePanel> panel = SavePanel::savePanel();
  QStringList extensions, names;
  // Both lists run parallel to the types, because the panel answers with an index that is turned
  // back into a type below.
  for (const QString& t : types) {
    extensions << ZKADocument::fileExtensionForType(t);
    names << ZKADocument::displayNameForType(t);
  }
  panel->setAllowedFileTypes(extensions);
  panel->setAllowedFileTypeNames(names);
  panel->setSelectedFileTypeIndex(int(types.indexOf(current)));
  panel->setTitle(localized("Save As"));
  if (!m_document->filePath().isEmpty()) panel->setDirectory(QFileInfo(m_document->filePath()).absolutePath());
  panel->setNameFieldStringValue(m_document->displayName());
  if (panel->runModal() != ModalResponseOK) return {};
  *type = types.value(panel->selectedFileTypeIndex(), current);
  return panel->path();
}

// The save as one blocking call. A cancelled panel returns false and leaves the error untouched,
// which tells it apart from a save that failed with one.
bool ZKAWindowController::saveDocument(Ref<Error>* error) {
  bool result = false;
  bool started = startSaving([&result, error](bool saved, Error* failure) {
    result = saved;
    if (!saved) setError(error, Ref<Error>(failure));
  });
  // The completion writes into this call's local result through a reference, so the save has to
  // end before the function returns.
  if (started && m_document) m_document->waitForSaveToFinish();
  return started && result;
}

// The text is recorded and logged even when no alert follows. A null error leaves the recorded
// text empty and shows nothing.
void ZKAWindowController::presentError(Error* error) {
  const QString message = error ? error->localizedDescription() : QString();
  const QString reason = error ? error->userInfo()->get(LocalizedFailureReasonErrorKey).string() : QString();
  // Message and reason go on two lines, so a failed save reads as the document and file names,
  // then what went wrong.
  m_lastError = reason.isEmpty() ? message : message + QLatin1Char('\n') + reason;
  ZVLogError("%@", m_lastError);
  if (!error || qEnvironmentVariableIsSet("VG_NO_ALERTS")) return;
  Ref<Alert> alert = Alert::alertWithError(error);
  // The handler captures the alert to keep it alive while the sheet is up.
  if (isWindowLoaded()) alert->beginSheetModalForWindow(window(), [alert](ModalResponse) {});
}

// True lets the window close now. False means either that it is closed already or that the sheet's
// answer will decide, in which case saveSheetEnded closes it later.
bool ZKAWindowController::windowShouldClose(Window&) {
  // A running save ends first: its outcome decides whether there are changes to ask about,
  // and its completion may already close the window.
  if (m_document && m_document->isSaving()) {
    m_document->waitForSaveToFinish();
    // The window is closed already, and answering true would close it a second time.
    if (window()->isClosed()) return false;
  }
  // m_closing is set once the user has decided, so a document that still has changes is not asked
  // about again.
  if (m_closing || !m_document || !m_document->isDocumentEdited()) return true;
  // Another attempt to close while the question is showing neither closes the window nor puts up a
  // second sheet.
  if (m_saveSheet) return false;
  m_saveSheet = make<Alert>();
  m_saveSheet->setMessageText(
      localized("Do you want to save the changes made to the document “%1”?").arg(m_document->displayName()));
  m_saveSheet->setInformativeText(localized("Your changes will be lost if you don't save them."));
  // The order of the buttons is what saveSheetEnded relies on: first Save, second Cancel, third
  // Don't Save.
  m_saveSheet->addButtonWithTitle(localized("Save"));
  m_saveSheet->addButtonWithTitle(localized("Cancel"));
  m_saveSheet->addButtonWithTitle(localized("Don't Save"));
  WeakRef<ZKAWindowController> weak(this);
  m_saveSheet->beginSheetModalForWindow(window(), [weak](ModalResponse response) {
    if (auto self = weak.lock()) self->saveSheetEnded(response);
  });
  return false;
}

void ZKAWindowController::reviewChangesBeforeClosing(std::function<void(bool closed)> done) {
  // Stored before performClose, because an unchanged document can close within that call, and
  // windowWillClose then answers true.
  m_closeReview = std::move(done);
  if (isWindowLoaded()) window()->performClose();
  else endCloseReview(true);
}

void ZKAWindowController::endCloseReview(bool closed) {
  if (!m_closeReview) return;
  // Taken out and cleared before the call, so the review is answered once and a callback that
  // starts another review does not have it wiped afterwards.
  auto done = std::move(m_closeReview);
  m_closeReview = nullptr;
  done(closed);
}

void ZKAWindowController::saveSheetEnded(ModalResponse response) {
  // Cleared first: while it is set windowShouldClose refuses without asking, and the second
  // question after a save would not appear.
  m_saveSheet = nullptr;
  if (response == AlertSecondButtonReturn) return endCloseReview(false);
  if (response == AlertFirstButtonReturn) {
    WeakRef<ZKAWindowController> weak(this);
    const bool started = startSaving([weak](bool saved, Error* error) {
      auto self = weak.lock();
      if (!self) return;
      // A failed save keeps the window open and the previous file as it was.
      if (!saved) {
        self->presentError(error);
        return self->endCloseReview(false);
      }
      // Changes made while the save ran ask again.
      if (self->m_document && self->m_document->isDocumentEdited()) return (void)self->window()->performClose();
      // No review is answered here; windowWillClose does that as the window closes.
      self->closeWithoutAsking();
    });
    if (!started) endCloseReview(false);  // the save panel was cancelled
    return;
  }
  if (response == AlertThirdButtonReturn) closeWithoutAsking();
}

void ZKAWindowController::closeWithoutAsking() {
  // Set before the close, so windowShouldClose, if asked, lets the window go even with unsaved
  // changes.
  m_closing = true;
  if (isWindowLoaded()) window()->close();
}

// Shows the panel when loading left warnings or when linked pictures are missing, and does nothing
// otherwise.
void ZKAWindowController::showDocumentWarnings() {
  if (!m_document) return;
  Comic* comic = m_document->comic();
  const bool missingPictures = comic && comic->imageManager() && !comic->imageManager()->missingExternalImages().empty();
  if (m_document->loadWarnings().empty() && !missingPictures) return;
  // Made once and reused by later calls, with the warnings known at that time; windowWillClose
  // drops it.
  if (!m_warningsController) m_warningsController = ZCKDocumentWarningsController::create(m_document->loadWarnings(), comic);
  // In front of the document's window and kept with it.
  if (PanelWindow* panel = m_warningsController->panel(); panel && !panel->isVisible())
    panel->orderFrontAboveWindow(window());
}

// Takes the window apart from the outside in: notifications stop, the views let go of their
// objects, the warnings panel closes, and only then is the document closed.
void ZKAWindowController::windowWillClose(Window&) {
  if (m_viewController) m_viewController->viewDidDisappear();
  // Goes over pointers to the fields so that they can be emptied, which leaves the destructor
  // nothing to remove twice.
  for (Ref<Object>* observation : {&m_documentObservation, &m_updateObservation}) {
    if (*observation) NotificationCenter::defaultCenter().removeObserver(observation->get());
    *observation = nullptr;
  }
  // Closing the document or answering the review may drop the last other reference to this
  // controller, while the lines below still use its fields.
  Ref<ZKAWindowController> hold(this);
  // The controls let go of the document's objects before they go.
  if (isWindowLoaded()) removeSubviewBindings(window()->contentView());
  if (m_warningsController) m_warningsController->close();
  m_warningsController = nullptr;
  // The view controller lets go of the document before the document controller closes it.
  if (m_viewController) m_viewController->setDocument(nullptr);
  if (auto documents = m_documents.lock(); documents && m_document) documents->closeDocument(m_document.get());
  // Comes last, so whoever waits for the review finds the document closed already. Without a
  // waiting review it does nothing.
  endCloseReview(true);
}

// Asks in the order performAction uses: the window, the view controller, then the base class.
bool ZKAWindowController::respondsToAction(const QString& action) const {
  return isWindowAction(action) || (m_viewController && m_viewController->handlesAction(action)) ||
         WindowController::respondsToAction(action);
}

// The window's own actions return true even when there was nothing to act on, such as no loaded
// window, so they are not passed on to another handler.
bool ZKAWindowController::performAction(const QString& action, Object* sender) {
  if (action == QLatin1String("saveDocument:") || action == QLatin1String("saveDocumentAs:")) {
    WeakRef<ZKAWindowController> weak(this);
    startSaving(
        [weak](bool saved, Error* error) {
          if (auto self = weak.lock(); self && !saved && error) self->presentError(error);
        },
        action == QLatin1String("saveDocumentAs:"));
    return true;
  }
  if (action == QLatin1String("revertDocumentToSaved:")) {
    Ref<Error> error;
    // A document without a file has nothing to go back to, and a revert that fails without giving
    // an error stays silent.
    if (m_document && !m_document->filePath().isEmpty() && !m_document->revertToSaved(&error) && error)
      presentError(error.get());
    return true;
  }
  if (action == QLatin1String("performClose:")) {
    if (isWindowLoaded()) window()->performClose(sender);
    return true;
  }
  if (action == QLatin1String("runToolbarCustomizationPalette:")) {
    if (Toolbar* bar = toolbar(); bar && isWindowLoaded()) bar->runCustomizationPalette(window());
    return true;
  }
  if (action == QLatin1String("printDocument:")) {
    WeakRef<ZKAWindowController> weak(this);
    if (m_document && isWindowLoaded())
      m_document->printDocument(window(), [weak](Error* error) {
        if (auto self = weak.lock()) self->presentError(error);
      });
    return true;
  }
  // An action the view controller does not carry out goes on to the base class below.
  if (m_viewController &&
      performNamingUndo(action, sender, [&] { return m_viewController->performAction(action, sender); })) {
    // Updates the title and edited mark at once, without waiting for the document's notification.
    synchronizeWindowWithDocument();
    return true;
  }
  return WindowController::performAction(action, sender);
}

// A command that left an unnamed change to undo names it after the menu item or
// toolbar item that sent it, so that Undo reads "Undo New Page".
bool ZKAWindowController::performNamingUndo(const QString& action, Object* sender, const std::function<bool()>& perform) {
  UndoManager* undo = m_document ? m_document->undoManager() : nullptr;
  // Both numbers are taken before the command, since only a comparison shows whether it left
  // something to undo.
  const uint64_t before = undo ? undo->doneGroupCount() : 0;
  const size_t openBefore = undo ? undo->groupingLevel() : 0;
  const bool performed = perform();
  // Undo and redo move the groups themselves, and naming after them would label another change
  // "Undo".
  if (!performed || !undo || action == QLatin1String("undo:") || action == QLatin1String("redo:")) return performed;
  // A change shows as a different number of finished groups, say 3 becoming 4, or as a group still
  // open, the level going from 0 to 1.
  const bool changed = undo->doneGroupCount() != before || undo->groupingLevel() > openBefore;
  // A name the command gave its change itself is kept.
  if (!changed || !undo->undoActionName().isEmpty()) return performed;
  QString name;
  if (auto* item = dynamic_cast<MenuItem*>(sender)) name = item->title();
  else if (auto* toolbarItem = dynamic_cast<ToolbarItem*>(sender)) name = toolbarItem->paletteLabel();
  // A title such as "New Page..." gives "New Page". A sender that is neither kind of item leaves
  // the name empty, and the change stays unnamed.
  name.remove(QStringLiteral("…")).remove(QStringLiteral("..."));
  if (!name.isEmpty()) undo->setActionName(name.trimmed());
  return performed;
}

// Decides whether an item is enabled, and for Undo and Redo also rewrites the menu item's title to
// name the change concerned.
bool ZKAWindowController::validateUserInterfaceItem(const QString& action, Object* item) {
  if (action == QLatin1String("undo:") || action == QLatin1String("redo:")) {
    UndoManager* undo = m_document ? m_document->undoManager() : nullptr;
    const bool isUndo = action == QLatin1String("undo:");
    // Without an undo manager the title goes back to the plain word, so it does not keep the name
    // of an earlier change.
    if (auto* menuItem = dynamic_cast<MenuItem*>(item))
      menuItem->setTitle(undo ? (isUndo ? undo->undoMenuItemTitle() : undo->redoMenuItemTitle())
                              : localized(isUndo ? "Undo" : "Redo"));
    return undo && (isUndo ? undo->canUndo() : undo->canRedo());
  }
  if (action == QLatin1String("revertDocumentToSaved:"))
    return m_document && !m_document->filePath().isEmpty() && m_document->isDocumentEdited();
  // Disabled while the customization sheet is already open.
  if (action == QLatin1String("runToolbarCustomizationPalette:")) {
    Toolbar* bar = toolbar();
    return bar && isWindowLoaded() && bar->allowsUserCustomization() && !bar->customizationSheet();
  }
  // Has to follow the cases for reverting and customizing, which isWindowAction accepts too and
  // would enable unconditionally.
  if (isWindowAction(action)) return true;
  if (m_viewController && m_viewController->handlesAction(action))
    return m_viewController->validateUserInterfaceItem(action, item);
  return WindowController::validateUserInterfaceItem(action, item);
}

}  // namespace vg
