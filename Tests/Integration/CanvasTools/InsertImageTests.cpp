// Pictures inserted on the canvas from data or a file: a readable picture becomes one
// image on the editing page; anything else inserts nothing.
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>

#include "Integration/CanvasTools/ComicToolFixture.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Support/ImageFixtures.h"

namespace vg::test {

// Runs a table of inserts against one open comic, calling the controller directly, and checks both
// the returned flag and the number of images on the page. The page is not cleared between cases,
// so each one compares with a count taken just before it. The two files on disk live in a
// temporary folder that lasts as long as the test body.
class InsertImageTest : public ComicToolFixture {
 protected:
  size_t images() const {
    size_t n = 0;
    for (const auto& e : page()->elements()) n += dynamic_cast<Image*>(e.get()) ? 1 : 0;
    return n;
  }
  static QByteArray png() {
    QImage picture(40, 30, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    return encodeQImage(picture, "png");
  }
};

TEST_F(InsertImageTest, APictureFromDataOrALocalFileIsInsertedAndAnythingElseIsNot) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("red.png"));
  {
    // The inner block destroys the QFile, which closes and flushes it before any case reads the
    // path.
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(png());
  }
  // The name ends in png but the content is text, so the extension alone cannot decide the result.
  const QString notAPicture = dir.filePath(QStringLiteral("notes.png"));
  {
    QFile out(notAPicture);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("not a picture");
  }
  struct Case {
    const char* name;
    // Captures are by reference and run in the loop below, while the paths still exist.
    std::function<bool()> insert;
    bool inserted;
  } cases[] = {
      {"PNG data", [&] { return controller()->insertImageWithData(png(), QStringLiteral("png")); }, true},
      {"a type that is no extension", [&] { return controller()->insertImageWithData(png(), QStringLiteral("../png")); }, false},
      {"no data", [&] { return controller()->insertImageWithData({}, QStringLiteral("png")); }, false},
      {"data that is no picture", [&] { return controller()->insertImageWithData("garbage", QStringLiteral("png")); }, false},
      {"a picture cut short after its header", [&] { return controller()->insertImageWithData(png().left(40), QStringLiteral("png")); }, false},
      {"a local file URL", [&] { return controller()->insertImageWithURL(QUrl::fromLocalFile(file).toString()); }, true},
      {"a plain path", [&] { return controller()->insertImageWithURL(file); }, true},
      {"a file that is no picture", [&] { return controller()->insertImageWithURL(notAPicture); }, false},
      {"a remote URL", [&] { return controller()->insertImageWithURL(QStringLiteral("https://example.com/red.png")); }, false},
  };
  for (const Case& c : cases) {
    const size_t before = images();
    EXPECT_EQ(c.insert(), c.inserted) << c.name;
    settle();
    // Catches an insert that returns false but still leaves an image behind.
    EXPECT_EQ(images(), before + (c.inserted ? 1 : 0)) << c.name;
  }
}

}  // namespace vg::test
