// Thumbnail items of image collections: an image above an optional label on a rounded
// plate that takes the selection colour while the item is selected.
#pragma once
#include "Platform/Graphics/GraphicsTypes.h"
#include "Platform/UI/Containers/CollectionView.h"

namespace vg {

class Color;
class ImageView;
class View;

class ZVCollectionViewItem : public CollectionViewItem {
  VG_OBJECT(ZVCollectionViewItem, CollectionViewItem)

 public:
  // The item kinds of the image collection popover.
  static inline const QString LabeledNibName = QStringLiteral("ZVLabeledThumbnailCollectionViewItem");
  static inline const QString UnLabeledNibName = QStringLiteral("ZVUnLabeledThumbnailCollectionViewItem");
  static Ref<ZVCollectionViewItem> create(bool labelled);

  ZVCollectionViewItem();
  ~ZVCollectionViewItem() override;

  // None: the accent colour; the text colour's default is the contrast of the selection colour.
  Color* selectionColor() const { return m_selectionColor.get(); }
  void setSelectionColor(Color* color);
  Color* selectionTextColor() const { return m_selectionTextColor.get(); }
  void setSelectionTextColor(Color* color);

  bool isLabelled() const { return m_labelled; }
  ImageView* imageView();
  const QString& label() const { return m_label; }
  void setLabel(const QString& label);
  // What shows now: the plate (clear when not selected) and the label's colour.
  RGBAColor plateColor() const { return m_plate; }
  RGBAColor textColor() const { return m_textColor; }

  void loadView() override;
  void viewDidLoad() override;
  void setSelected(bool selected) override;

 private:
  void applySelection();

  Ref<Color> m_selectionColor, m_selectionTextColor;
  Ref<ImageView> m_imageView;
  QString m_label;
  bool m_labelled = true;
  RGBAColor m_plate{0, 0, 0, 0};
  RGBAColor m_textColor{0, 0, 0, 1};
};

}  // namespace vg
