// An image well that offers collections of images: a press opens the image collection
// popover, and the item chosen there becomes the well's represented object (written back
// through its binding). The well answers the popover from its delegate; subclasses that
// serve their own collections override the answers.
#pragma once
#include "Dozoruzidov/ZVAppKit/ImageWells/ZVDroppableImageView.h"
#include "Dozoruzidov/ZVAppKit/ImageWells/ZVImageCollectionViewController.h"

namespace vg {

class Menu;
class ZVImageCollectionWell;

// The well's delegate. The counts, labels, images and represented objects are always
// asked; the last two operations are optional.
class ZVImageCollectionWellDelegate {
 public:
  virtual ~ZVImageCollectionWellDelegate() = default;
  virtual size_t countOfCollectionsForImageCollectionWell(ZVImageCollectionWell&) = 0;
  virtual QString imageCollectionWellLabelForCollectionAtIndex(ZVImageCollectionWell&, size_t collection) = 0;
  virtual Ref<RasterImage> imageCollectionWellImageForCollectionAtIndex(ZVImageCollectionWell&, size_t collection) = 0;
  virtual size_t imageCollectionWellCountOfItemsForCollectionAtIndex(ZVImageCollectionWell&, size_t collection) = 0;
  virtual QString imageCollectionWellLabelForItemAtIndex(ZVImageCollectionWell&, size_t item, size_t collection) = 0;
  virtual Ref<RasterImage> imageCollectionWellImageForItemAtIndex(ZVImageCollectionWell&, size_t item,
                                                                  size_t collection) = 0;
  virtual Value imageCollectionWellRepresentedObjectForItemAtIndex(ZVImageCollectionWell&, size_t item,
                                                                   size_t collection) = 0;
  virtual void imageCollectionWellCustomizeCollectionMenu(ZVImageCollectionWell&, Menu&) {}
  virtual void selectionChangedForImageCollectionWell(ZVImageCollectionWell&) {}
};

// How an image view frames its image; with none the well draws its own face.
enum class ImageFrameStyle { None, Photo, GrayBezel, Groove, Button };

class ZVImageCollectionWell : public ZVDroppableImageView,
                              public ZVImageCollectionViewControllerDataSource,
                              public ZVImageCollectionViewControllerDelegate {
  VG_OBJECT(ZVImageCollectionWell, ZVDroppableImageView)

 public:
  ZVImageCollectionWell();
  ~ZVImageCollectionWell() override;
  static Ref<ZVImageCollectionWell> create(const Rect& frame);
  template <class B>
  static void describe(B&) {}

  bool showLabelsInPopUp() const { return m_showLabelsInPopUp; }
  void setShowLabelsInPopUp(bool show) { m_showLabelsInPopUp = show; }
  ImageFrameStyle imageFrameStyle() const { return m_frameStyle; }
  void setImageFrameStyle(ImageFrameStyle style);

  // A new popover controller served by this well (made on every call).
  virtual Ref<ZVImageCollectionViewController> imageCollectionViewController();
  // The controller of the popover shown last, while it lives.
  ZVImageCollectionViewController* shownController() const { return m_shownController.lock().get(); }

  Rect rectForPopUp() const;
  void drawPopUpAffordance();
  void drawRect(const Rect& dirtyRect) override;
  bool acceptsFirstMouse(Event*) const override { return isEnabled(); }
  // Opens the popover; with Option held the image view's own handling runs instead.
  void mouseDown(Event& event) override;

  // The popover's questions, passed to the delegate with the well in the controller's place.
  size_t countOfCollectionsInImageCollectionViewController(ZVImageCollectionViewController&) override;
  QString imageCollectionViewControllerLabelForCollectionAtIndex(ZVImageCollectionViewController&,
                                                                 size_t collection) override;
  Ref<RasterImage> imageCollectionViewControllerImageForCollectionAtIndex(ZVImageCollectionViewController&,
                                                                          size_t collection) override;
  size_t imageCollectionViewControllerCountOfItemsForCollectionAtIndex(ZVImageCollectionViewController&,
                                                                       size_t collection) override;
  QString imageCollectionViewControllerLabelForItemAtIndex(ZVImageCollectionViewController&, size_t item,
                                                           size_t collection) override;
  Ref<RasterImage> imageCollectionViewControllerImageForItemAtIndex(ZVImageCollectionViewController&, size_t item,
                                                                    size_t collection) override;
  // The chosen item's represented object becomes the well's, then the delegate hears of it.
  void selectionChangedForImageCollectionViewController(ZVImageCollectionViewController& controller) override;
  void customizeMenuForImageCollectionViewController(Menu& menu, ZVImageCollectionViewController&) override;
  bool showLabelsForImageCollectionViewController(ZVImageCollectionViewController&) override {
    return m_showLabelsInPopUp;
  }

 protected:
  ZVImageCollectionWellDelegate* wellDelegate() const;

 private:
  bool m_showLabelsInPopUp = false;
  ImageFrameStyle m_frameStyle = ImageFrameStyle::None;
  WeakRef<ZVImageCollectionViewController> m_shownController;
};

}  // namespace vg
