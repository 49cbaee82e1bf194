// A script-only document gets its comic from a template: the script toolbar and the
// Format-only inspector give way to the comic toolbar, the three inspector tabs, the
// element well and the comic editor. The document keeps its script.
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Templates/ZCKTemplateWindowController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/ZCKDocumentViewController.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

// Script editing keeps only the Format tab; the others wait for a comic.
void ZCKDocumentViewController::initializeScriptInspectorTabs() {
  if (!m_inspectorTabs) return;
  for (int index : {int(InspectorTab::Document), int(InspectorTab::Images)}) {
    if (m_inspectorTabs->numberOfTabViewItems() <= index) continue;
    Ref<TabViewItem> tab(m_inspectorTabs->tabViewItemAtIndex(index));
    m_inspectorTabs->removeTabViewItem(tab.get());
    m_scriptEditingHiddenTabs.push_back(tab);
  }
}

void ZCKDocumentViewController::startComic() {
  auto start = [weak = WeakRef<ZCKDocumentViewController>(this)](const QString& path) {
    if (auto self = weak.lock(); self && !path.isEmpty()) self->startComicFromTemplate(path);
  };
  if (m_chooseTemplatePath) return start(m_chooseTemplatePath());
  // The template chooser as a sheet, without script templates.
  ZCKTemplateWindowController::runSheet(documentWindow(), start);
}

bool ZCKDocumentViewController::startComicFromTemplate(const QString& path) {
  ZCKBaseDocument* doc = document();
  if (!doc || comic()) return false;
  Ref<Error> error;
  if (!doc->readComicFromURL(path, ZCKTemplateUTIType, &error)) {
    presentError(error.get());
    return false;
  }
  doc->updateChangeCount(DocumentChangeType::Done);
  // The canvas shows the new comic; the tabs script editing took away come back.
  setDocument(doc);
  for (auto tab = m_scriptEditingHiddenTabs.rbegin(); tab != m_scriptEditingHiddenTabs.rend(); ++tab) {
    const bool images = (*tab)->identifier().string() == QLatin1String("Images");
    if (images) m_inspectorTabs->insertTabViewItem(tab->get(), 0);
    else m_inspectorTabs->addTabViewItem(tab->get());
  }
  m_scriptEditingHiddenTabs.clear();
  toggleElementWell(true);
  toggleComicEditor(true);
  prepareForComicEditing();
  startPageCleaning();
  // Once the window has settled, the new comic offers the script's styles.
  RunLoop::performAfterDelay(0.1, [weak = WeakRef<ZCKDocumentViewController>(this)] {
    if (auto self = weak.lock()) self->promptForScriptStyles();
  });
  return true;
}

}  // namespace vg
