// The base of every inspector: it edits the selection of one document view controller,
// mostly through bindings whose key paths start at that controller
// ("elementsController.selection.stroke_width"). A bound control's change is one undo
// step named after the control; an inspector made outside a window has no controller
// and its bindings show no selection.
#pragma once
#include <QHash>

#include "Dozoruzidov/ZVDarevEro/Model/Drawing/PreviewDrawingContext.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Platform/UI/Controllers/ViewController.h"
#include "Platform/UI/Controls/Control.h"
#include "Platform/UI/InterfaceFiles/FormBuilder.h"

namespace vg {

class Button;
class Control;
class Popover;
class TextField;
class ZCKBaseDocumentViewController;
class ZCKFormatInspectorTabViewController;

// Key-path prefixes relative to the document view controller.
inline const QString ZCKElementsSelectionPath = QStringLiteral("elementsController.selection.");
inline const QString ZCKTextSelectionPath = QStringLiteral("textSelectionController.selection.");
inline const QString ZCKPagesSelectionPath = QStringLiteral("pagesController.selection.");

class ZCKInspectorViewController : public ViewController {
  VG_OBJECT(ZCKInspectorViewController, ViewController)
 public:
  ZCKInspectorViewController();
  ~ZCKInspectorViewController() override;

  ZCKFormatInspectorTabViewController* inspectorController() const;
  void setInspectorController(ZCKFormatInspectorTabViewController* controller);
  ZCKBaseDocumentViewController* dvc() const;
  // Rebinds every control made through bindControl to the new controller.
  virtual void setDvc(ZCKBaseDocumentViewController* dvc);
  // The format inspector's document view controller, or the one given before.
  virtual ZCKBaseDocumentViewController* enclosingDocumentViewController();

  void loadView() override;
  void viewDidLoad() override;
  // Builds the controls as rows of the form; subclasses add theirs.
  virtual void buildControls(FormBuilder& form) { (void)form; }
  // The width of the inspector pane's forms.
  static constexpr double InspectorWidth = 250;

  // Binds the control to a key path of the document view controller; the user's change
  // becomes one undo step named `undoName`.
  void bindControl(Control* control, const QString& binding, const QString& keyPath, const QString& undoName,
                   const DictionaryPtr& options = nullptr);
  // A text field of lengths in the user's units, bound to the key path; negative
  // lengths are refused unless `signedLength`.
  Ref<TextField> lengthField(const QString& keyPath, const QString& undoName, bool signedLength = false);
  // A number field (no units), bound.
  Ref<TextField> numberField(const QString& keyPath, const QString& undoName, double minimum, double maximum);
  // A checkbox bound to a boolean key path.
  Ref<Button> checkbox(const QString& title, const QString& keyPath, const QString& undoName);
  // Names the next change in the document's undo manager.
  void setUndoActionName(const QString& name) const;

  // Undo names of the bound controls, for tests and the undo menu.
  QString undoNameOfControl(const Control* control) const { return m_undoNames.value(control); }

  static void describe(ClassBuilder<ZCKInspectorViewController>& b);

 protected:
  // Shows the popover below the control that sent the action.
  static void showPopover(Popover* popover, Object* sender);
  struct BoundControl {
    WeakRef<Control> control;
    QString binding, keyPath;
    DictionaryPtr options;
  };
  // Observes a key path of the document view controller while it is set; the handler
  // runs on every change.
  void observeDvcKeyPath(const QString& keyPath, std::function<void()> handler);
  void observeValueForKeyPath(const QString& keyPath, Object* object, const Change& change, void* context) override;

 private:
  void bindAll();
  void unbindAll();
  void startObserving();
  void stopObserving();

  WeakRef<ZCKFormatInspectorTabViewController> m_inspectorController;
  // Weak: the document view controller owns the inspectors through its panes.
  WeakRef<ZCKBaseDocumentViewController> m_dvc;
  std::vector<BoundControl> m_bound;
  QHash<const Control*, QString> m_undoNames;
  std::vector<std::pair<QString, std::function<void()>>> m_observed;
  bool m_observing = false;
};

// Inspectors that show elements: their previews draw them with a preview's answers.
class ZCKElementInspectorViewController : public ZCKInspectorViewController, public PreviewDrawingContext {
  VG_OBJECT(ZCKElementInspectorViewController, ZCKInspectorViewController)
 public:
  // The font panel shows the selection's font, marked multiple when the selected
  // elements' fonts differ; nothing happens when none has a font.
  void synchronizeFontDisplay();
  template <class B> static void describe(B&) {}
};

// The panel inspector: the panel's own settings.
class ZCKPanelInspectorViewController : public ZCKElementInspectorViewController {
  VG_OBJECT(ZCKPanelInspectorViewController, ZCKElementInspectorViewController)
 public:
  void buildControls(FormBuilder& form) override;
  template <class B> static void describe(B&) {}
};

// The document inspector: the comic's page size and numbering.
class ZCKDocumentInspectorViewController : public ZCKInspectorViewController {
  VG_OBJECT(ZCKDocumentInspectorViewController, ZCKInspectorViewController)
 public:
  void buildControls(FormBuilder& form) override;
  void viewDidLoad() override;
  TextField* pageSizeLabel() const { return m_pageSize.get(); }
  void updatePageSize();
  template <class B> static void describe(B&) {}

 private:
  Ref<TextField> m_pageSize;
};

}  // namespace vg
