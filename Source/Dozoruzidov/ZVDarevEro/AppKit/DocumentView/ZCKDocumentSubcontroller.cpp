/*
 * Ties a nib-based controller to one document and, if asked, to a window or a container view. The
 * other two initialisers end up in initWithDocument(), which stores the document and loads the
 * nib; close() undoes the setup.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/ZCKDocumentSubcontroller.h"

#include "Dozoruzidov/ZVAppKit/Additions/ZVAppKitAdditions.h"

namespace vg {

VG_DEFINE_CLASS(ZCKDocumentSubcontroller)

void ZCKDocumentSubcontroller::initWithDocument(ZCKDocument* document) {
  m_document = Ref<ZCKDocument>(document);
  loadNib();
}

void ZCKDocumentSubcontroller::initWithWindow(Window* window, View* referenceView, ZCKDocument* document) {
  // Stored before initWithDocument() loads the nib, so code that runs during loading can already
  // read the window and reference view.
  m_window = WeakRef<Window>(window);
  m_referenceView = Ref<View>(referenceView);
  initWithDocument(document);
}

void ZCKDocumentSubcontroller::initWithContainerView(View* containerView, ZCKDocument* document) {
  m_outerContainerView = Ref<View>(containerView);
  initWithDocument(document);
  // The inner container is an outlet, so it is tested after the nib has been loaded.
  if (containerView && m_innerContainerView) {
    m_innerContainerView->setFrame(containerView->bounds());
    m_innerContainerView->setAutoresizingMask(ViewWidthSizable | ViewHeightSizable);
    containerView->addSubview(m_innerContainerView.get());
  }
}

void ZCKDocumentSubcontroller::close() {
  // Bindings go first, while the document and views are still held.
  if (m_innerContainerView) removeSubviewBindings(m_innerContainerView.get());
  m_document = nullptr;
  m_window = nullptr;
  m_referenceView = nullptr;
  m_outerContainerView = nullptr;
  ZVNibController::close();
}

}  // namespace vg
