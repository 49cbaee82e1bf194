// The grid settings sheet: the major grid spacing in points and the number of minor
// steps between major lines, stored in the view settings on OK.
#pragma once
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Sheets/ZCKComicSheetViewController.h"
#include "Platform/UI/Controls/Slider.h"
#include "Platform/UI/Controls/TextField.h"

namespace vg {

class ZCKGridSettingsViewController : public ZCKComicSheetViewController {
  VG_OBJECT(ZCKGridSettingsViewController, ZCKComicSheetViewController)

 public:
  static Ref<ZCKGridSettingsViewController> createWithController(ZCKComicViewController* controller);
  TextField* majorGridSpacing() const { return m_majorGridSpacing.lock().get(); }
  TextField* minorGridSteps() const { return m_minorGridSteps.lock().get(); }
  Stepper* minorGridStepper() const { return m_minorGridStepper.lock().get(); }

  void loadView() override;
  void viewWillAppear() override;
  void ok(Object* sender);
  // The stepper and the steps field follow each other.
  void takeMinorGridSteps(Object* sender);

  template <class B> static void describe(B& b) {
    b.action("ok:", &ZCKGridSettingsViewController::ok);
    b.action("takeMinorGridSteps:", &ZCKGridSettingsViewController::takeMinorGridSteps);
  }

 private:
  WeakRef<TextField> m_majorGridSpacing;
  WeakRef<TextField> m_minorGridSteps;
  WeakRef<Stepper> m_minorGridStepper;
};

}  // namespace vg
