// The window's content from before it appears until it goes: comic or script editing
// prepared (toolbar, export menu, editing layout), the panes revealed, the user defaults
// followed, the page thumbnails kept fresh and the window's frame restored. A failure
// while preparing is reported and logged; the window stays open.
#include <algorithm>
#include <exception>

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/ZCKDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/ViewSettings.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/DocumentLoading/ZCKBaseDocument.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Platform/UI/Application/Application.h"
#include "Platform/UI/Containers/ToolbarHostView.h"
#include "Platform/UI/Screens/Screen.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

namespace {

const QString DocumentFrameName = QStringLiteral("Document");

Rect constrainedToScreen(Rect frame, const Screen* screen) {
  if (!screen) return frame;
  const Rect visible = screen->visibleFrame();
  frame.size.width = std::min(frame.size.width, visible.size.width);
  frame.size.height = std::min(frame.size.height, visible.size.height);
  frame.origin.x = std::clamp(frame.origin.x, visible.origin.x, visible.origin.x + visible.size.width - frame.size.width);
  frame.origin.y = std::clamp(frame.origin.y, visible.origin.y, visible.origin.y + visible.size.height - frame.size.height);
  return frame;
}

}  // namespace

void ZCKDocumentViewController::viewWillAppear() {
  try {
    if (comic()) prepareForComicEditing();
    else prepareForScriptEditing();
  } catch (const std::exception& exception) {
    Application::shared().reportException(exception);
    ZVLogError("exception when preparing for editing: %@", QString::fromUtf8(exception.what()));
  }
}

void ZCKDocumentViewController::viewDidAppear() {
  revealInitialEditingViews();
  startPageCleaning();
  addDefaultsObserving();
  syncDefaults();
  _restoreWindowSettings();
}

void ZCKDocumentViewController::viewDidDisappear() {
  removeDefaultsObserving();
  setStyleThumbnailCache(nullptr);
  if (ZCKBaseDocument* doc = document()) {
    doc->disablePageCleaning();
    doc->setRespondingToUserInputQuery(nullptr);
  }
}

// The page thumbnails follow the edits while the window shows a comic; a tick waits
// while a tool is busy with the user's input.
void ZCKDocumentViewController::startPageCleaning() {
  ZCKBaseDocument* doc = document();
  if (!doc || !comic()) return;
  doc->setRespondingToUserInputQuery([weak = WeakRef<ZCKDocumentViewController>(this)] {
    Ref<ZCKDocumentViewController> self = weak.lock();
    return self && self->isRespondingToUserInput();
  });
  doc->enablePageCleaning();
}

void ZCKDocumentViewController::prepareForComicEditing() {
  initializeComicToolbar();
  loadExporterMenu();
  ViewSettings* settings = comic() ? comic()->viewSettings() : nullptr;
  if (!settings) return;
  if (m_comicController) {
    Ref<ZCKSmartGuideLiner> liner = ZCKSmartGuideLiner::createWithViewSettings(settings);
    liner->setGuidelinesColor(guidelinesColor());
    liner->setSpacingGuidesColor(spacingGuidesColor());
    m_comicController->setSmartGuideLiner(liner.get());
    m_comicController->setSmartGridSnapper(ZCKSmartGridSnapper::createWithViewSettings(settings).get());
  }
  setVerticalEditingLayout(settings->scriptVerticalLayout());
}

void ZCKDocumentViewController::prepareForScriptEditing() {
  initializeScriptToolbar();
  initializeScriptInspectorTabs();
}

void ZCKDocumentViewController::updateSidebar(SplitViewController* sender) {
  if (sender && !comic()) sender->toggleSidebar(this);
}

// The frame saved under "Document", else 1024 by 768 near the top left; kept on its
// screen, and saved under that name as it changes.
void ZCKDocumentViewController::_restoreWindowSettings() {
  if (ViewSettings* settings = comic() ? comic()->viewSettings() : nullptr; settings && !settings->elementsWellShown())
    if (SplitViewItem* well = elementWellSplitViewItem()) well->setCollapsed(true);
  Window* window = documentWindow();
  if (!window) return;
  if (window->frameAutosaveName() == DocumentFrameName) window->setFrameUsingName(DocumentFrameName);
  else {
    // Frames count up from the screen's bottom: near the top left is near its top.
    const Ref<Screen> screen = window->screen();
    const Rect visible = screen ? screen->visibleFrame() : makeRect(0, 0, 1124, 968);
    window->setFrame(makeRect(visible.minX() + 100, visible.maxY() - 100 - 768, 1024, 768));
  }
  // Taking the name applies the frame saved under it; another open window may hold the
  // name, and this one then opens beside it with the saved size.
  if (!window->setFrameAutosaveName(DocumentFrameName)) {
    window->setFrameUsingName(DocumentFrameName);
    const Rect f = window->frame();
    window->setFrame(makeRect(f.origin.x + 24, f.origin.y + 24, f.size.width, f.size.height));
  }
  Ref<Screen> screen = window->screen();
  window->setFrame(constrainedToScreen(window->frame(), screen.get()));
}

}  // namespace vg
