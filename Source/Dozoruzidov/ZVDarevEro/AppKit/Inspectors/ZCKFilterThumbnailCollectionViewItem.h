// One filter of the image inspector's filter list: its preview over its label, on a
// rounded highlight while selected.
#pragma once
#include "Platform/UI/Containers/CollectionView.h"

namespace vg {

class ImageView;
class TextField;

class ZCKFilterThumbnailCollectionViewItem : public CollectionViewItem {
  VG_OBJECT(ZCKFilterThumbnailCollectionViewItem, CollectionViewItem)
 public:
  static constexpr double Width = 72, Height = 88, ImageSide = 64;
  void loadView() override;
  void setSelected(bool selected) override;
  // Both load the view first.
  ImageView* imageView() {
    view();
    return m_imageView.get();
  }
  TextField* textField() {
    view();
    return m_textField.get();
  }

 private:
  Ref<ImageView> m_imageView;
  Ref<TextField> m_textField;
};

}  // namespace vg
