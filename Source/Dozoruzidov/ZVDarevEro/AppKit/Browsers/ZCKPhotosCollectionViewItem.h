// The grid item of the photos and files browsers ("Thumbnail"): a picture over its name,
// an accent background when selected; a double click sends "photosItemDoubleClick:" up
// the responder chain with the item as sender.
#pragma once
#include <optional>

#include "Platform/Graphics/GraphicsTypes.h"
#include "Platform/UI/Containers/CollectionView.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Controls/ImageView.h"
#include "Platform/UI/Controls/TextField.h"
#include "Platform/UI/Menus/Menu.h"  // the button's menu item refers to it

namespace vg {

class ZCKPhotoImageView : public ImageView {
  VG_OBJECT(ZCKPhotoImageView, ImageView)
};

class ZCKPhotosCollectionViewItem : public CollectionViewItem {
  VG_OBJECT(ZCKPhotosCollectionViewItem, CollectionViewItem)

 public:
  void loadView() override;
  void viewDidLoad() override;
  void setSelected(bool selected) override;
  void mouseDown(Event& event) override;

  ImageView* imageView() const { return m_thumbnail.get(); }
  TextField* textField() const { return m_label.get(); }
  // The label's colour when not selected.
  const std::optional<RGBAColor>& defaultTextColor() const { return m_defaultTextColor; }
  // The request filling the picture, cancelled when the item shows another file.
  uint64_t thumbnailRequest = 0;
  // What the item shows, to match late thumbnails against.
  QString shownPath;

  static constexpr double CornerRadius = 6;
  static constexpr double LabelHeight = 18;

 private:
  Ref<ZCKPhotoImageView> m_thumbnail;
  Ref<TextField> m_label;
  std::optional<RGBAColor> m_defaultTextColor;
};

// The strip above a browser's grid: a title and a back button over the separator colour.
class ZCKPhotosHeaderView : public View {
  VG_OBJECT(ZCKPhotosHeaderView, View)

 public:
  static Ref<ZCKPhotosHeaderView> create(const Rect& frame);
  bool isFlipped() const override { return true; }
  void drawRect(const Rect& dirtyRect) override;
  TextField* title() const { return m_title.get(); }
  Button* backButton() const { return m_backButton.get(); }

 private:
  Ref<TextField> m_title;
  Ref<Button> m_backButton;
};

}  // namespace vg
