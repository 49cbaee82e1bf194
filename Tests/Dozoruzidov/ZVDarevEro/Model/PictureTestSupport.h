// Helpers of the picture tests: a comic with a working image folder and picture
// files written for it.
#pragma once
#include <QImage>

#include "ComicTestSupport.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageHandle.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageManager.h"

namespace vg::test {

// A new page added to the comic.
inline Page* addedPage(Comic& comic) {
  Ref<Page> page = comic.newPage();
  comic.addPage(page.get());
  return page.get();
}

struct PictureComic {
  PictureComic() {
    comic = newLetterComic();
    comic->imageManager()->setWorkingImageDir(folder.file(QStringLiteral("Working/Images")));
  }
  // A picture file of the size in the given format ("PNG" or "JPEG"), left half red,
  // right half blue; with `clearRight` the right half is transparent instead.
  QString writePicture(const QString& name, int width, int height, const char* format = "PNG",
                       bool clearRight = false) {
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        image.setPixel(x, y, x < width / 2 ? qRgba(255, 0, 0, 255) : clearRight ? qRgba(0, 0, 0, 0) : qRgba(0, 0, 255, 255));
    QString path = folder.file(name);
    image.save(path, format);
    return path;
  }
  Ref<ImageHandle> track(const QString& path) { return comic->imageManager()->trackImageAtLocation(path); }
  Ref<ImageHandle> picture(const QString& name, int width, int height, const char* format = "PNG") {
    return track(writePicture(name, width, height, format));
  }

  TemporaryFolder folder;
  Ref<Comic> comic;
};

}  // namespace vg::test
