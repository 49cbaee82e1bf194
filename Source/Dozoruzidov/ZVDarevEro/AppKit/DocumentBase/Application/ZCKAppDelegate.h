// The comic kit's delegate: the documents' autosaving delay, where the user's page
// formats and panel layouts live, and the comics' working folders removed at quit.
#pragma once
#include "Dozoruzidov/ZVAppKit/Application/ZVAppDelegate.h"
#include "Dozoruzidov/ZVFoundation/Controllers/ZVArrayController.h"

namespace vg {

class ZCKBaseDocumentViewController;

// Domains of the data search path, as the platform numbers them.
enum ZCKSearchPathDomain : unsigned { ZCKUserDomainMask = 1, ZCKLocalDomainMask = 2, ZCKNetworkDomainMask = 4,
                                      ZCKSystemDomainMask = 8 };

class ZCKAppDelegate : public ZVAppDelegate {
  VG_OBJECT(ZCKAppDelegate, ZVAppDelegate)

 public:
  // Records the documents' working folders, as they are made, for the clean-up at quit.
  ZCKAppDelegate();
  ~ZCKAppDelegate() override;
  template <class B>
  static void describe(B& b) {
    b.action("showImageAdjustPanel:", &ZCKAppDelegate::showImageAdjustPanel);
  }

  // The first folder of the data search path for the domain ($XDG_DATA_HOME for the user,
  // the first of $XDG_DATA_DIRS for the others); empty when there is none.
  static QString applicationSupportFolderForDomain(unsigned domain);
  // "PageFormats.plist" in that folder: the page setup's user sizes.
  static QString pageFormatsPathForDomain(unsigned domain);
  // The program's own folder in it ("zevrant LLC/Vignora"); empty when there is none.
  static QString applicationFolderForDomain(unsigned domain);
  // "User Layouts" in the program's folder: the user's panel layouts.
  static QString layoutsPathForDomain(unsigned domain);

  // Base first, then the documents' autosaving delay of 30 seconds.
  void applicationWillFinishLaunching() override;
  // The recorded working folders, then the comics' working folders still registered.
  void removeDocumentTempPaths() override;

  // Shows or hides the image adjust panel, which then edits the correction settings of
  // the pictures selected in the main window (the controller's content and selection).
  void showImageAdjustPanel(Object* sender);
  ZVArrayController* imageAdjustController() const { return m_imageAdjustController.get(); }
  // The main window's selection again (a new main window, a new selection).
  void syncImageAdjustSelection();
  void observeValueForKeyPath(const QString& keyPath, Object* object, const Change& change, void* context) override;

 private:
  void followDocumentViewController(ZCKBaseDocumentViewController* controller);

  Ref<ZVArrayController> m_imageAdjustController;
  WeakRef<ZCKBaseDocumentViewController> m_imageAdjustDocument;
  Ref<Object> m_mainWindowObservation;
};

}  // namespace vg
