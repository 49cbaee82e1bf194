// The image inspector: the picture's file (a path control that can replace it), the
// replace, reset and adjust commands, the colour and opacity settings of the picture.
#pragma once
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ZCKInspectorViewController.h"

namespace vg {

class PathControl;

class ZCKImageInspectorViewController : public ZCKElementInspectorViewController {
  VG_OBJECT(ZCKImageInspectorViewController, ZCKElementInspectorViewController)
 public:
  void buildControls(FormBuilder& form) override;
  void viewDidLoad() override;

  PathControl* pathControl() const { return m_pathControl.get(); }
  // Enabled, showing the selection's file, when there is one file; else disabled.
  void updatePathControl();
  // The one selected unlocked image takes the picture at the path; nothing otherwise.
  void updateSelectionImageWithURL(const QString& path);
  void updateImageURL(Object* sender);
  // Asks for a picture with an open panel (the chooser in tests).
  void replaceImage(Object* sender);
  void setImageChooser(std::function<QString()> chooser) { m_chooseImage = std::move(chooser); }
  // Every unlocked selected element's picture corrections go back to none.
  void reset(Object* sender);
  // The image adjust panel, through the application's delegate.
  void showAdvancedOptions(Object* sender);

  static void describe(ClassBuilder<ZCKImageInspectorViewController>& b);

 private:
  Ref<PathControl> m_pathControl;
  std::function<QString()> m_chooseImage;
};

}  // namespace vg
