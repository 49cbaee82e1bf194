// Image wells whose pop-up shows one kind of built-in asset (the well's tag: 0 textures,
// 1 fills, 2 filters). A chosen item becomes the value the document stores (a picture
// handle of `comic`, or a filter name), written back through the well's binding.
#pragma once
#include "Dozoruzidov/ZVAppKit/ImageWells/ZVImageCollectionWell.h"

namespace vg {

class Comic;
class ZCKAssetCollectionWell;

// What a well's owner hears when the user chose a value (from the pop-up, a file or a
// drop); a delegate that is a full ZVImageCollectionWellDelegate hears it as well.
class ZCKAssetCollectionWellDelegate {
 public:
  virtual ~ZCKAssetCollectionWellDelegate() = default;
  virtual void selectionChangedForImageCollectionWell(ZCKAssetCollectionWell&) = 0;
};

class ZCKAssetCollectionWell : public ZVImageCollectionWell {
  VG_OBJECT(ZCKAssetCollectionWell, ZVImageCollectionWell)

 public:
  static Ref<ZCKAssetCollectionWell> create(const Rect& frame, int assetType);
  static void describe(ClassBuilder<ZCKAssetCollectionWell>& b);

  Comic* comic() const;
  void setComic(Comic* comic);
  // The "comic" key (bindings).
  Ref<Comic> comicValue() const;
  void setComicValue(Ref<Comic> comic);
  int assetType() const { return int(tag()); }

  // The pop-up opens on the collection and item of the well's value when it is built in.
  Ref<ZVImageCollectionViewController> imageCollectionViewController() override;
  // The represented object's item, when it is in that collection.
  size_t itemOfChoiceInCollection(ZVImageCollectionViewController&, size_t collection) override;
  // The thumbnail of the built-in asset the value denotes; none for any other value.
  Ref<RasterImage> imageForRepresentedObject() override;

  size_t countOfCollectionsInImageCollectionViewController(ZVImageCollectionViewController&) override;
  QString imageCollectionViewControllerLabelForCollectionAtIndex(ZVImageCollectionViewController&,
                                                                 size_t collection) override;
  Ref<RasterImage> imageCollectionViewControllerImageForCollectionAtIndex(ZVImageCollectionViewController&,
                                                                          size_t collection) override;
  size_t imageCollectionViewControllerCountOfItemsForCollectionAtIndex(ZVImageCollectionViewController&,
                                                                       size_t collection) override;
  QString imageCollectionViewControllerLabelForItemAtIndex(ZVImageCollectionViewController&, size_t item,
                                                           size_t collection) override;
  // Ready thumbnails at once; others are drawn by a worker and put in the shown pop-up.
  Ref<RasterImage> imageCollectionViewControllerImageForItemAtIndex(ZVImageCollectionViewController& controller,
                                                                    size_t item, size_t collection) override;
  void selectionChangedForImageCollectionViewController(ZVImageCollectionViewController& controller) override;
  bool showLabelsForImageCollectionViewController(ZVImageCollectionViewController&) override {
    return assetType() == 2;
  }

 protected:
  // Tells the delegate that the value changed by the user's choice.
  void tellDelegateOfSelectionChange();

 private:
  WeakRef<Comic> m_comic;
};

// Also takes any picture: chosen from a file ("Choose..." in the pop-up's menu) or
// dropped, it goes into the comic's pictures and its handle becomes the value.
class ZCKImageAssetCollectionWell : public ZCKAssetCollectionWell {
  VG_OBJECT(ZCKImageAssetCollectionWell, ZCKAssetCollectionWell)

 public:
  static Ref<ZCKImageAssetCollectionWell> create(const Rect& frame, int assetType);
  static void describe(ClassBuilder<ZCKImageAssetCollectionWell>& b);

  void customizeMenuForImageCollectionViewController(Menu& menu, ZVImageCollectionViewController& controller) override;
  // An open panel for one picture (the chooser instead, in tests).
  void chooseImage(Object* sender);
  void setImageChooser(std::function<QString()> chooser) { m_chooser = std::move(chooser); }
  // The picture file's handle (none: the well empties), told to the delegate.
  void takePictureFile(const QString& path);

  unsigned draggingEntered(DraggingInfo& info) override;
  bool performDragOperation(DraggingInfo& info) override;
  Ref<RasterImage> imageForRepresentedObject() override;

 private:
  std::function<QString()> m_chooser;
};

}  // namespace vg
