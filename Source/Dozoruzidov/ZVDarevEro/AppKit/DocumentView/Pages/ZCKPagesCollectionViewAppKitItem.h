// One page of the pages strip: its thumbnail with a soft shadow over its number, on a
// rounded background in the accent colour while the page is the selected one.
#pragma once
#include "Platform/UI/Containers/CollectionView.h"

namespace vg {

class Color;
class ImageView;
class TextField;

class ZCKPagesCollectionViewAppKitItem : public CollectionViewItem {
  VG_OBJECT(ZCKPagesCollectionViewAppKitItem, CollectionViewItem)

 public:
  ZCKPagesCollectionViewAppKitItem() = default;
  ~ZCKPagesCollectionViewAppKitItem() override;
  static Ref<ZCKPagesCollectionViewAppKitItem> create();

  ImageView* imageView() const { return m_imageView.get(); }
  TextField* textField() const { return m_textField.get(); }
  // The label's colour while the item is not selected (the system's text colour unless set).
  Color* defaultTextColor() const { return m_defaultTextColor.get(); }
  void setDefaultTextColor(Color* color);

  // The item's view, its thumbnail and its label; then the look of the selection state.
  void loadView() override;
  void viewDidLoad() override;
  void setSelected(bool selected) override;
  // The selected item's background and label colours.
  static Ref<Color> selectedBackgroundColor();
  static Ref<Color> selectedTextColor();

 private:
  void applyLook();
  Ref<ImageView> m_imageView;
  Ref<TextField> m_textField;
  Ref<Color> m_defaultTextColor;
};

}  // namespace vg
