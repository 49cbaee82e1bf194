// The image inspector: the picture's file (a path control that can replace it), the
// replace, reset and adjust commands, the colour and opacity settings of the picture,
// and the filter list: the built-in filters of one collection as previews, the
// selection's filter selected, a click giving the selection that filter.
#pragma once
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/Assets/ZCKAssetCollectionWell.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ZCKInspectorViewController.h"
#include "Platform/UI/Containers/CollectionView.h"

namespace vg {

class PathControl;
class PopUpButton;
class RasterImage;

class ZCKImageInspectorViewController : public ZCKElementInspectorViewController,
                                        public CollectionViewDataSource,
                                        public CollectionViewDelegate,
                                        public ZCKAssetCollectionWellDelegate {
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

  // The filter well: the selection's filter, chosen from a pop-up of the built-in ones.
  ZCKAssetCollectionWell* imageWell() const { return m_imageWell.get(); }
  // Names the undo step of the well's choice.
  void selectionChangedForImageCollectionWell(ZCKAssetCollectionWell& well) override;

  // The filter list.
  static constexpr size_t NotFound = size_t(-1);
  static inline const QString FilterItemID = QStringLiteral("FilterItemID");
  PopUpButton* filterCollectionPopUpButton() const { return m_filterCollectionPopUpButton.get(); }
  CollectionView* filterCollectionView() const { return m_filterCollectionView.get(); }
  size_t currentFilterCollection() const { return m_currentFilterCollection; }
  void configureFilterCollectionView();
  // Shows the collection of the selection's filter with that filter selected.
  void updateFilterControls();
  // Marks the item in the list shown (none: no item).
  void selectFilterInShownCollection(size_t item);
  void filterCollectionDidChange(Object* sender);
  QString labelForCollectionAtIndex(size_t collection, size_t item);
  // The preview when it is ready; none while a worker draws it (the item is updated then).
  Ref<RasterImage> imageForCollectionAtIndex(size_t collection, size_t item);
  Value representedObjectForCollectionAtIndex(size_t collection, size_t item);
  size_t countOfItemsForCollectionAtIndex(size_t collection);

  int numberOfItemsInSection(CollectionView&, int) override;
  Ref<CollectionViewItem> itemForIndexPath(CollectionView& view, ItemIndexPath path) override;
  void didChangeSelection(CollectionView& view) override;
  Menu* menuForItemAtIndexPath(CollectionView&, std::optional<ItemIndexPath>) override { return nullptr; }

  static void describe(ClassBuilder<ZCKImageInspectorViewController>& b);

 private:
  Ref<PathControl> m_pathControl;
  Ref<ZCKAssetCollectionWell> m_imageWell;
  Ref<PopUpButton> m_filterCollectionPopUpButton;
  Ref<CollectionView> m_filterCollectionView;
  size_t m_currentFilterCollection = NotFound;
  std::function<QString()> m_chooseImage;
};

}  // namespace vg
