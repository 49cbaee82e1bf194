// The one gradient panel: edits the gradient of one gradient well at a time (its kind,
// its colour stops and their positions, its angle or centre, reversed), keeps its own
// copy, and tells its target after every edit; Save… keeps it as one of the user's presets. It follows the well's "gradient" and
// its copy's "colorStops", ignoring what comes back while it tells the target.
#pragma once
#include "Dozoruzidov/ZVAppKit/Colors/ZVGradientColorEditor.h"
#include "Dozoruzidov/ZVAppKit/Colors/ZVGradientPositionEditor.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Controls/SegmentedControl.h"
#include "Platform/UI/InterfaceFiles/InterfaceBuilder.h"
#include "Platform/UI/Windows/Panel.h"

namespace vg {

class SavePanel;
class ZVGradient;
class ZVGradientPanel;

// What both gradient wells answer the panel; the well's "gradient" key is observable.
class ZVGradientWellProtocol {
 public:
  virtual ~ZVGradientWellProtocol() = default;
  virtual Ref<ZVGradient> gradient() const = 0;
  // The well stops being the panel's well.
  virtual void deactivate() = 0;
};

// Owner of the panel's interface file: keeps its objects for the whole run.
class ZVGradientPanelAnchor : public Object {
  VG_OBJECT(ZVGradientPanelAnchor, Object)

 public:
  std::vector<Ref<Object>> topLevelObjects;
  WeakRef<ZVGradientPanel> panel;
};

class ZVGradientPanel : public PanelWindow,
                        public ZVGradientColorEditorDelegate,
                        public ZVGradientPositionEditorDelegate,
                        public AwakeFromNib {
  VG_OBJECT(ZVGradientPanel, PanelWindow)

 public:
  ZVGradientPanel();
  ~ZVGradientPanel() override;
  // The shared panel, made on first use (none when its interface file cannot be built).
  static ZVGradientPanel* sharedGradientPanel();
  // The shared panel when it exists; never makes it.
  static ZVGradientPanel* existingSharedGradientPanel();
  static QString nibName() { return QStringLiteral("ZVGradientPanel"); }

  // The well edited (an object that adopts ZVGradientWellProtocol), or none.
  Object* gradientWell() const { return m_gradientWell.lock().get(); }
  void setGradientWell(Object* well);
  // Makes the well the one edited, its "gradientChanged:" the panel's action.
  void editGradientOfWell(Object* well);
  // Called by a well as it goes away: the panel stops observing it, without
  // deactivating it (no message reaches an object being destroyed).
  void gradientWellWillGoAway(Object* well);
  ZVGradient* gradient() const { return m_gradient.get(); }
  Ref<ZVGradient> gradientValue() const { return m_gradient; }
  // Takes a copy; the same object again changes nothing.
  void setGradient(ZVGradient* gradient);
  Object* target() const { return m_target.lock().get(); }
  void setTarget(Object* target) { m_target = WeakRef<Object>(target); }
  const QString& action() const { return m_action; }
  void setAction(const QString& action) { m_action = action; }
  bool isContinuous() const { return m_continuous; }
  void setContinuous(bool continuous) { m_continuous = continuous; }

  // Actions.
  void setType(Object* sender);
  void reverse(Object* sender);
  void exportGradient(Object* sender);
  void gradientColorEditorDidChangeGradient(ZVGradientColorEditor& editor) override;
  void gradientPositionEditorDidChangeGradient(ZVGradientPositionEditor& editor) override;
  // Lets the well go, then closes.
  void close() override;
  // Delete and forward delete remove the selected stop; other keys are swallowed.
  void keyDown(Event& event) override;
  void observeValueForKeyPath(const QString& keyPath, Object* object, const Change& change, void* context) override;

  // Outlets, set by the interface file.
  void setOutlets(ZVGradientColorEditor* colorEditor, ZVGradientPositionEditor* positionEditor,
                  SegmentedControl* segments, Button* reverseButton, Button* saveButton);
  ZVGradientColorEditor* colorEditor() const { return m_colorEditor.lock().get(); }
  ZVGradientPositionEditor* positionEditor() const { return m_positionEditor.lock().get(); }
  SegmentedControl* segmentCtrl() const { return m_segmentCtrl.lock().get(); }
  Button* reverseButton() const { return m_reverseButton.lock().get(); }
  Button* saveButton() const { return m_saveButton.get(); }
  void awakeFromNib() override;
  // The save panel of a preset being saved (its sheet is up), if any.
  SavePanel* presetSavePanel() const { return m_savePanel.get(); }
  // Writes the gradient as a preset file; false when the write failed.
  bool writeGradientToFile(const QString& path) const;

  static void describe(ClassBuilder<ZVGradientPanel>& b);

 private:
  static void configureToolbarForPanel(ZVGradientPanel*) {}
  void beginObservingGradient();
  void endObservingGradient();
  void updateTarget();
  void updateControlsForStopCount();

  WeakRef<ZVGradientColorEditor> m_colorEditor;
  WeakRef<ZVGradientPositionEditor> m_positionEditor;
  WeakRef<SegmentedControl> m_segmentCtrl;
  WeakRef<Button> m_reverseButton;
  Ref<Button> m_saveButton;
  Ref<SavePanel> m_savePanel;
  bool m_continuous = false;
  Ref<ZVGradient> m_gradient;
  WeakRef<Object> m_gradientWell;
  QString m_action;
  WeakRef<Object> m_target;
  bool m_notifying = false;
  Object* m_observedWell = nullptr;  // the well whose "gradient" is observed
};

}  // namespace vg
