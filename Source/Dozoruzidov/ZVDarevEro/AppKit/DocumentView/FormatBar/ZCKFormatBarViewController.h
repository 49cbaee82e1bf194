// The strip of formatting controls above the canvas: the fill gradient well (the
// selected elements' fill, or the selected page's when nothing is selected), the text
// alignment, bold-italic-underline-strike-through, the font size and the stroke width,
// all bound to the selection of its document view controller while the bar shows.
// The wells are re-bound a moment after every change of the selection.
#pragma once
#include "Platform/UI/Controllers/ViewController.h"

namespace vg {

class SegmentedControl;
class TextField;
class ZCKBIUSControl;
class ZCKBaseDocumentViewController;
class ZCKFormatBarImageFilterWell;
class ZVGradientComboWell;

class ZCKFormatBarViewController : public ViewController {
  VG_OBJECT(ZCKFormatBarViewController, ViewController)

 public:
  static constexpr double Height = 24;

  ZCKFormatBarViewController();
  ~ZCKFormatBarViewController() override;

  static QString selectionKeyPath() { return QStringLiteral("elementsController.selection"); }
  static QString selectionKeyPathWithKey(const QString& key) { return selectionKeyPath() + u'.' + key; }

  // Set by the document view controller; held weakly, as it holds the bar.
  ZCKBaseDocumentViewController* dvc() const { return m_dvc.lock().get(); }
  void setDvc(ZCKBaseDocumentViewController* dvc);

  ZVGradientComboWell* gradientWell() const { return m_gradientWell.get(); }
  ZCKFormatBarImageFilterWell* imageFilterWell() const { return m_imageFilterWell.get(); }
  SegmentedControl* horizontalAlignmentControl() const { return m_alignment.get(); }
  ZCKBIUSControl* biusControl() const { return m_bius.get(); }
  TextField* fontSizeField() const { return m_fontSize.get(); }
  TextField* strokeWidthField() const { return m_strokeWidth.get(); }

  void loadView() override;
  // Binds while the bar shows (not while it is hidden), unbinds when it goes.
  void viewWillAppear() override;
  void viewDidAppear() override;
  void viewWillDisappear() override;
  bool isBound() const { return m_observing; }

  // Segment 1 gets tag 2 and segment 2 tag 1 (left 0, centre 2, right 1).
  void updateHorizontalAlignmentTags();
  void synchronizeBindings();
  // Binds the filter well to the selected images' filter, enabled for images only.
  void synchronizeImageWell();
  void synchronizeFillGradientWell();
  void observeValueForKeyPath(const QString& keyPath, Object* object, const Change& change, void* context) override;

  static void describe(ClassBuilder<ZCKFormatBarViewController>& b);

 private:
  Value dvcValue() const;
  void bindTextControls();

  WeakRef<ZCKBaseDocumentViewController> m_dvc;
  Ref<ZVGradientComboWell> m_gradientWell;
  Ref<ZCKFormatBarImageFilterWell> m_imageFilterWell;
  Ref<SegmentedControl> m_alignment;
  Ref<ZCKBIUSControl> m_bius;
  Ref<TextField> m_fontSize;
  Ref<TextField> m_strokeWidth;
  ZCKBaseDocumentViewController* m_observed = nullptr;
  bool m_observing = false;
};

}  // namespace vg
