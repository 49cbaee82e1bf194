// The template chooser's category list: one row per category, icon and name; choosing
// a row shows its templates in the grid.
#pragma once
#include "Platform/UI/Containers/CollectionView.h"

namespace vg {

class ImageView;
class TextField;
class ZCKTemplateSplitViewController;

class ZCKTemplateCategoryViewItem : public CollectionViewItem {
  VG_OBJECT(ZCKTemplateCategoryViewItem, CollectionViewItem)
 public:
  void loadView() override;
  void setSelected(bool selected) override;
  ImageView* imageView() const { return m_imageView.get(); }
  TextField* textField() const { return m_textField.get(); }

 private:
  Ref<ImageView> m_imageView;
  Ref<TextField> m_textField;
};

class ZCKTemplateCategoryViewController : public ViewController,
                                          public CollectionViewDataSource,
                                          public CollectionViewDelegate {
  VG_OBJECT(ZCKTemplateCategoryViewController, ViewController)
 public:
  static inline const QString ItemIdentifier = QStringLiteral("Category");

  ZCKTemplateSplitViewController* splitViewController() const;
  void setSplitViewController(ZCKTemplateSplitViewController* split);
  CollectionView* collectionView() const { return m_collectionView.get(); }

  void loadView() override;
  // Reloads, selects the first row and shows its category.
  void reloadAndSelectFirst();

  int numberOfItemsInSection(CollectionView&, int) override;
  Ref<CollectionViewItem> itemForIndexPath(CollectionView& view, ItemIndexPath path) override;
  void didChangeSelection(CollectionView& view) override;
  Menu* menuForItemAtIndexPath(CollectionView&, std::optional<ItemIndexPath>) override { return nullptr; }

 private:
  WeakRef<Object> m_split;
  Ref<CollectionView> m_collectionView;
};

}  // namespace vg
