// The assign-styles sheet: for balloons, captions or lettering, a grid of the default item
// and one item per character (balloons) or keyword tag (captions, lettering) of the
// script, each showing the thumbnail of the style it is mapped to. A click on an item
// offers the kind's styles in a menu; the chosen style is mapped in the script's settings,
// one undo step.
#pragma once
#include <optional>

#include "Dozoruzidov/ZVAppKit/ImageWells/ZVCollectionView.h"
#include "Platform/UI/Controllers/WindowController.h"

namespace vg {

class Button;
class ImageView;
class Notification;
class ScriptMetaData;
class SegmentedControl;
class TextField;
class ZCKBaseDocumentViewController;
class ZCKNSScriptViewController;
class ZVSolidColorView;

// A grid item: the item's label above the thumbnail of its style.
class ZCKAssignStyleCollectionViewItem : public CollectionViewItem {
  VG_OBJECT(ZCKAssignStyleCollectionViewItem, CollectionViewItem)
 public:
  static constexpr double Width = 120, Height = 140;
  void loadView() override;
  TextField* textField() const { return m_textField.get(); }
  ImageView* imageView() const { return m_imageView.get(); }
  void setOutlets(TextField* textField, ImageView* imageView);
  void setSelected(bool selected) override;

 private:
  Ref<TextField> m_textField;
  Ref<ImageView> m_imageView;
};

class ZCKAssignStyleWindowController : public WindowController,
                                       public CollectionViewDataSource,
                                       public CollectionViewDelegate,
                                       public ZVCollectionViewMenuDelegate {
  VG_OBJECT(ZCKAssignStyleWindowController, WindowController)

 public:
  enum ElementKind : int64_t { BalloonKind = 0, CaptionKind = 1, LetteringKind = 2 };
  static inline const QString ItemIdentifier = QStringLiteral("ElementThumbnail");

  ZCKAssignStyleWindowController() = default;
  ~ZCKAssignStyleWindowController() override;
  static void describe(ClassBuilder<ZCKAssignStyleWindowController>& b);
  static Ref<ZCKAssignStyleWindowController> assignStyleWindowControllerForDocumentViewController(
      ZCKBaseDocumentViewController* dvc);

  ZCKBaseDocumentViewController* dvc() const { return m_dvc.lock().get(); }
  int64_t selectedElementType() const { return m_selectedElementType; }
  int64_t selectedElementTag() const { return m_selectedElementTag; }
  Button* doneButton() const { return m_doneButton.get(); }
  SegmentedControl* elementSegmentedControl() const { return m_elementSegmentedControl.get(); }
  ZVSolidColorView* backgroundView() const { return m_backgroundView.get(); }
  ZVCollectionView* elementsCollectionView() const { return m_elementsCollectionView.get(); }
  Menu* styleMenu() const { return m_styleMenu.get(); }
  void setOutlets(Button* done, SegmentedControl* kinds, ZVSolidColorView* background, ZVCollectionView* grid);

  void loadWindow() override;
  void windowDidLoad() override;
  // The Done button: ends the sheet (or closes a window shown on its own).
  void closeWindow(Object* sender);
  // The segmented control: its selected segment becomes the kind shown.
  void selectElementType(Object* sender);
  // The style type of the kind shown; empty for an unknown kind.
  QString selectedStyleType() const;
  static QString localizedDefaultStyleName();

  // Per kind: "Default", then the script's characters or tags, case-insensitively sorted.
  QStringList balloonItems() const;
  int64_t numberOfBalloonItems() const;
  QString labelForBalloonItemAtIndex(int64_t index) const;
  Ref<RasterImage> imageForBalloonItemAtIndex(int64_t index) const;
  QStringList captionItems() const;
  int64_t numberOfCaptionItems() const;
  QString labelForCaptionItemAtIndex(int64_t index) const;
  Ref<RasterImage> imageForCaptionItemAtIndex(int64_t index) const;
  QStringList letteringItems() const;
  int64_t numberOfLetteringItems() const;
  QString labelForLetteringItemAtIndex(int64_t index) const;
  Ref<RasterImage> imageForLetteringItemAtIndex(int64_t index) const;

  int numberOfItemsInSection(CollectionView& view, int section) override;
  Ref<CollectionViewItem> itemForIndexPath(CollectionView& view, ItemIndexPath path) override;
  // Every click on an item asks: rebuilds the style menu for the kind shown and remembers
  // the item; true, and the grid pops the menu up. A click between items shows none.
  bool collectionViewShouldPresentMenuForIndexPath(ZVCollectionView& view, std::optional<ItemIndexPath> path) override;
  // A style menu item: maps the remembered item to the item's style name.
  void selectStyle(Object* sender);

 private:
  QStringList itemsForKind(int64_t kind) const;
  Ref<RasterImage> imageForItem(int64_t kind, int64_t index) const;
  ZCKNSScriptViewController* scriptViewController() const;
  void thumbnailsDidUpdate(const Notification& notification);
  void observeThumbnails();
  void reloadItem(int64_t index);

  WeakRef<ZCKBaseDocumentViewController> m_dvc;
  int64_t m_selectedElementType = BalloonKind;
  int64_t m_selectedElementTag = 0;
  Ref<Button> m_doneButton;
  Ref<SegmentedControl> m_elementSegmentedControl;
  Ref<ZVSolidColorView> m_backgroundView;
  Ref<ZVCollectionView> m_elementsCollectionView;
  Ref<Menu> m_styleMenu;
  Ref<Object> m_cacheObservation;
};

}  // namespace vg
