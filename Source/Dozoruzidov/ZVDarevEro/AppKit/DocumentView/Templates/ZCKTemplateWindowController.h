// The template chooser's window: one shared window for File New, and fresh choosers
// shown as sheets (no "Scripts") for Start Comic and the preferences.
#pragma once
#include <functional>

#include "Platform/UI/Controllers/WindowController.h"

namespace vg {

class ZCKTemplateSplitViewController;

class ZCKTemplateWindowController : public WindowController {
  VG_OBJECT(ZCKTemplateWindowController, WindowController)
 public:
  // A new chooser window with its split view controller.
  static Ref<ZCKTemplateWindowController> create();
  static ZCKTemplateWindowController* sharedWindowController();
  ZCKTemplateSplitViewController* splitViewController() const;
  // Lists the folders again and shows the window (File New).
  void showChooser(Object* sender = nullptr);
  // A sheet-mode chooser on `parent`; `ended` gets the chosen template's path, or an
  // empty one when the sheet was cancelled.
  static void runSheet(Window* parent, std::function<void(const QString& path)> ended);

 private:
  void makeWindow();
};

}  // namespace vg
