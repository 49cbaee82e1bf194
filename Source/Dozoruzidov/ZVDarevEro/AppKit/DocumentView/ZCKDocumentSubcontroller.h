// A controller that builds the interface file named after its class and works for one
// document: in a window beside a reference view, or inside a container view that takes
// the file's inner container view.
#pragma once
#include "Dozoruzidov/ZVAppKit/NibControllers/ZVNibController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Document/ZCKDocument.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

class ZCKDocumentSubcontroller : public ZVNibController {
  VG_OBJECT(ZCKDocumentSubcontroller, ZVNibController)

 public:
  ZCKDocumentSubcontroller() = default;
  // Keeps the document and builds the interface file.
  void initWithDocument(ZCKDocument* document);
  void initWithWindow(Window* window, View* referenceView, ZCKDocument* document);
  // The file's inner container view goes into `containerView`, filling it.
  void initWithContainerView(View* containerView, ZCKDocument* document);

  ZCKDocument* document() const { return m_document.get(); }
  Ref<Window> window() const { return m_window.lock(); }
  View* referenceView() const { return m_referenceView.get(); }
  View* outerContainerView() const { return m_outerContainerView.get(); }
  View* innerContainerView() const { return m_innerContainerView.get(); }
  // The interface file's outlet.
  void setInnerContainerView(View* view) { m_innerContainerView = Ref<View>(view); }

  // The class's own name.
  QString nibName() const override { return objectClass().name(); }
  // Unbinds the inner container's views and lets go of the document and the views.
  void close() override;

 private:
  Ref<ZCKDocument> m_document;
  WeakRef<Window> m_window;
  Ref<View> m_referenceView;
  Ref<View> m_outerContainerView;
  Ref<View> m_innerContainerView;
};

}  // namespace vg
