// The Images tab of the document window's inspector: its own tabs hold the photos
// browser, the files browser, the shapes browser and the stamps browser, switched by a
// tab control over a tabless tab view as in the other inspector tabs.
#pragma once
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ZCKFormatInspectorTabViewController.h"

namespace vg {

class ZCKImagesInspectorTabViewController : public ViewController {
  VG_OBJECT(ZCKImagesInspectorTabViewController, ViewController)
 public:
  static Ref<ZCKImagesInspectorTabViewController> create(ZCKBaseDocumentViewController* dvc);
  ZCKBaseDocumentViewController* documentViewController() const { return m_dvc.lock().get(); }
  ZVTabControl* tabControl() const { return m_strip.tabControl(); }
  TabView* tabView() { view(); return m_strip.tabView(); }
  // The browser of the tab with the identifier ("Photos", "Files", "Shapes", "Stamps").
  ViewController* browserWithIdentifier(const QString& identifier);

  void loadView() override;
  void takeSelectedTabViewItemFromSender(Object* sender);
  template <class B> static void describe(B& b) {
    b.action("takeSelectedTabViewItemFromSender:", &ZCKImagesInspectorTabViewController::takeSelectedTabViewItemFromSender);
  }

 private:
  WeakRef<ZCKBaseDocumentViewController> m_dvc;
  ZCKInspectorTabStrip m_strip;
};

}  // namespace vg
