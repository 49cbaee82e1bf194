// A node of the photos browser's source list, and the row that shows one.
#pragma once
#include <optional>
#include <vector>

#include "Platform/UI/Containers/OutlineView.h"
#include "Platform/UI/Images/RasterImage.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Browsers/PhotoLibrary.h"

namespace vg {

class ZCKPhotosCategory : public Object {
  VG_OBJECT(ZCKPhotosCategory, Object)

 public:
  static Ref<ZCKPhotosCategory> create(const QString& name, RasterImage* icon, bool isRoot,
                                       std::optional<PhotoCollection> collection = std::nullopt);
  QString name;
  Ref<RasterImage> icon;
  // The album whose photos the grid shows; none for groups.
  std::optional<PhotoCollection> collection;
  bool isRoot = false;
  std::vector<Ref<ZCKPhotosCategory>> subcategories;
};

// The source list's row (identifier "cell1"): an image before a title. The outline draws
// rows itself; this says what one shows.
class ZCKPhotosCategoryView {
 public:
  Ref<RasterImage> imageView;
  QString titleView;
  bool boldTitle = false;
  bool grayTitle = false;
  double imageWidth = 22;  // 0 hides the image
  OutlineRowCell cell() const { return {titleView, imageView, imageWidth, boldTitle, grayTitle}; }
};

}  // namespace vg
