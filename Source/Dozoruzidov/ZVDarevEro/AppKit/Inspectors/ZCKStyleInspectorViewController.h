// The Style tab: a strip of the stylesheet's styles for the selection's style type (six
// cells a bank, the last cell adding a style), the style commands (apply, add, revert,
// redefine, delete, each one undo step with its name), and the fill, stroke and shadow
// controls bound to the selection. The page inspector is its subclass for pages.
#pragma once
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ZCKInspectorViewController.h"

namespace vg {

class ZCKImageAssetCollectionWell;

class Button;
class Comic;
class Menu;
class MenuItem;
class Notification;
class PopUpButton;
class Stylesheet;
class StyleDef;
class TextField;
class View;
class ZVColorWell;
class ZVGradientComboWell;
class ZVHalftonePreview;
class ZVPageControl;
class ZVXYOffsetView;
class ZCKStyleThumbnailCache;
class ZCKStyleInspectorViewController;
class ZCKStylesScrollView;

// The strip's document view: every bank's cells; a right-click on a style's cell
// offers the style menu.
class ZCKStyleStripView : public View {
  VG_OBJECT(ZCKStyleStripView, View)
 public:
  void rightMouseDown(Event& event) override;
  WeakRef<ZCKStyleInspectorViewController> inspector;
};

class ZCKStyleInspectorViewController : public ZCKElementInspectorViewController {
  VG_OBJECT(ZCKStyleInspectorViewController, ZCKElementInspectorViewController)
 public:
  static constexpr int CellsPerBank = 6;
  static constexpr double BankWidth = 210;

  ZCKStyleInspectorViewController();
  ~ZCKStyleInspectorViewController() override;

  // "elementsController.selection" here; the page inspector moves the fill area to the pages.
  virtual QString selectionKeyPath() const { return QStringLiteral("elementsController.selection"); }
  QString selectionKeyPathWithKey(const QString& key) const { return selectionKeyPath() + QLatin1Char('.') + key; }

  // The cell the user chose last (-1: none).
  int selectedStyleIndexPath() const { return m_selectedStyleIndex; }
  void setSelectedStyleIndexPath(int index) { m_selectedStyleIndex = index; }
  // The type whose styles the strip shows; empty when the selection has no common type.
  const QString& currentStyleType() const { return m_currentStyleType; }
  unsigned stylesBankCount() const { return m_stylesBankCount; }
  unsigned stylesVisibleBank() const { return m_stylesVisibleBank; }

  // The strip.
  void stylesheetChanged(Stylesheet* stylesheet);
  // The document's style thumbnail cache (none before a document is set).
  ZCKStyleThumbnailCache* styleThumbnailCache() const;
  void thumbnailsDidUpdate(const Notification& notification);
  void styleAdded(const Notification& notification);
  void styleRemoved(const Notification& notification);
  void styleChanged(const Notification& notification);
  void styleWasRedefined(StyleDef* style, const QString& type);
  void synchronizeStyles();
  // The styles of the current type: the default first, then by name.
  std::vector<StyleDef*> stylesOfCurrentType() const;
  StyleDef* styleDefForStyleAtIndex(int index) const;
  int countOfStyles() const { return int(stylesOfCurrentType().size()); }
  // What the cell at a position of the strip shows: a style's name, "+" to add, or nothing.
  enum class CellKind { Style, Add, Placeholder };
  CellKind cellKindAtPosition(int position) const;
  // A click on a cell: the add cell adds, a style cell applies, placeholders do nothing.
  void chooseCellAtPosition(int position);
  // The context menu over a style cell: the cell becomes the chosen one.
  bool shouldPresentMenuForPosition(int position);
  void scrollNextStylesBank(Object* sender);
  void scrollPreviousStylesBank(Object* sender);
  void scrollToStylesBank(Object* sender);
  void scrollPageDown(Object* sender) { scrollNextStylesBank(sender); }
  void scrollPageUp(Object* sender) { scrollPreviousStylesBank(sender); }
  // The cell at a position of the strip (every bank's cells exist).
  Button* cellButtonAtIndex(int index) const;
  ZCKStylesScrollView* stylesScrollView() const { return m_stylesScrollView.get(); }
  ZVPageControl* stylesPageControl() const { return m_pageControl.get(); }
  // The strip's first state: one bank, the first in view, the comic's stylesheet followed.
  void configureStylesArea();
  // The menu a right-click on a style's cell offers.
  Menu* styleMenu() const { return m_styleMenu.get(); }

  // The commands, each naming its undo step.
  void addStyle(Object* sender);
  void applyStyle(Object* sender);
  void revertStyle(Object* sender);
  void redefineStyle(Object* sender);
  void deleteStyle(Object* sender);
  virtual void doAddStyle();
  virtual void doApplyStyle();
  virtual void doRevertStyle();
  virtual void doRedefineStyle();
  virtual void doDeleteStyle();
  bool validateMenuItem(const MenuItem& item) const;
  bool validateUserInterfaceItem(const QString& action, Object* item) override;
  // A cell of the strip (its tag: the place in the bank) was clicked.
  void chooseStyleCell(Object* sender);

  // The fill, stroke and shadow area.
  virtual void configureFillArea(FormBuilder& form);
  virtual void configureStrokingArea(FormBuilder& form);
  virtual void configureShadowArea(FormBuilder& form);
  void _updateStrokingPreview();
  void synchronizeStrokeDisplay();
  ZVGradientComboWell* gradientWell() const { return m_gradientWell.get(); }
  ZVGradientComboWell* halftoneForegroundGradient() const { return m_halftoneForegroundGradient.get(); }
  ZVHalftonePreview* halftonePreview() const { return m_halftonePreview.get(); }
  // The picture of picture fills: a built-in fill from its pop-up, or a picture of the user's.
  ZCKImageAssetCollectionWell* imageFill() const { return m_imageFill.get(); }
  PopUpButton* fillTypePopUpButton() const { return m_fillTypePopUp.get(); }
  ZVColorWell* strokeColorWell() const { return m_strokeColorWell.get(); }
  TextField* strokeWidthField() const { return m_strokeWidthField.get(); }
  PopUpButton* strokePopUpButton() const { return m_strokePopUp.get(); }
  PopUpButton* startPointPopUpButton() const { return m_startPointPopUp.get(); }
  PopUpButton* endPointPopUpButton() const { return m_endPointPopUp.get(); }
  View* endPointContainerView() const { return m_endPointContainer.get(); }
  double strokeHeight() const { return m_strokeHeight; }
  ZVXYOffsetView* xyOffsetView() const { return m_xyOffsetView.get(); }

  void buildControls(FormBuilder& form) override;
  void viewDidLoad() override;
  void viewDidAppear() override;
  void viewDidDisappear() override;

  static void describe(ClassBuilder<ZCKStyleInspectorViewController>& b);

 protected:
  Comic* comic() const;
  std::vector<Element*> selectedMainElements() const;
  virtual QString styleTypeWhenNothingIsSelected() const;
  // Observes the selection that the fill area shows.
  virtual void observeSelection();

 private:
  void reloadStrip();
  void layOutCells();
  void showBank(unsigned bank, bool animated);
  void runStyleCommand(const char* undoName, void (ZCKStyleInspectorViewController::*operation)());

  int m_selectedStyleIndex = -1;
  QString m_currentStyleType;
  bool m_hasStyleType = false;
  unsigned m_stylesBankCount = 1, m_stylesVisibleBank = 0;
  WeakRef<Stylesheet> m_observedStylesheet;
  bool m_onScreen = false;
  std::vector<Ref<Button>> m_cells;
  Ref<ZCKStylesScrollView> m_stylesScrollView;
  Ref<ZCKStyleStripView> m_stripView;
  Ref<ZVPageControl> m_pageControl;
  Ref<Menu> m_styleMenu;
  Ref<ZVGradientComboWell> m_gradientWell, m_halftoneForegroundGradient;
  Ref<ZVHalftonePreview> m_halftonePreview;
  Ref<ZCKImageAssetCollectionWell> m_imageFill;
  Ref<PopUpButton> m_fillTypePopUp;
  Ref<ZVColorWell> m_strokeColorWell;
  Ref<TextField> m_strokeWidthField;
  Ref<PopUpButton> m_strokePopUp, m_startPointPopUp, m_endPointPopUp;
  Ref<View> m_endPointContainer, m_endPointLabel;
  double m_strokeHeight = 92;
  Ref<ZVXYOffsetView> m_xyOffsetView;
};

}  // namespace vg
