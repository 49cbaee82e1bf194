// Strangers' clipboards pasted into the program's document window with Command-V and
// Edit > Paste: a file list is read only for regular picture files within the size cap
// (never a pipe, a device or a folder, so nothing waits or reads without end), and a
// copy of another document's elements brings no picture from outside that document.
// The model, the window's pixels and the saved document are checked.
#include <QClipboard>
#include <QDirIterator>
#include <QGuiApplication>
#include <QImage>
#include <QMap>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Application/ZKADocument.h"
#include "Integration/Application/DocumentWindowFixture.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/View/ZCKComicView.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Pasteboard/ZCKPasteboard.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageManager.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/ImageIO/ImageSource.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Menus/MenuItem.h"
#include "Platform/UI/Pasteboard/PasteboardTypes.h"
#include "Platform/UI/Sound/Sound.h"
#include "Platform/UI/Windows/Window.h"
#include "Support/CraftedPackage.h"
#include "Support/FileOpenWatch.h"
#include "Support/ImageFixtures.h"
#include "Support/PipeWatch.h"

namespace vg {
namespace {

QByteArray fileList(const QStringList& urls) { return (urls.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8(); }

QByteArray solidPNG(QRgb colour, int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  return test::encodeQImage(image, "png");
}

class HostilePasteTest : public test::EmptyPageWindowFixture {
 protected:
  std::vector<Image*> images() const { return onPage<Image>(); }
  static void setClipboard(const std::vector<std::pair<QString, QByteArray>>& items) {
    auto* data = new QMimeData;
    for (const auto& [type, bytes] : items) data->setData(mimeTypeForPasteboardType(type), bytes);
    QGuiApplication::clipboard()->setMimeData(data);
  }
  // Command-V, as the main menu takes it from the key window.
  bool pressCommandV() {
    Ref<Event> key = Event::keyEvent(EventType::KeyDown, ModifierCommand, m_window->window(), QStringLiteral("v"),
                                     QStringLiteral("v"), false, 1);
    const bool handled = Menu::mainMenu()->performKeyEquivalent(*key);
    RunLoop::runFor(0);
    return handled;
  }
  bool chooseEditPaste() {
    MenuItem* paste = Menu::mainMenu()->itemWithTitle(QStringLiteral("Edit"))->submenu()->itemWithTitle(QStringLiteral("Paste"));
    const bool done = paste && paste->performAction();
    RunLoop::runFor(0);
    return done;
  }
  // How many of the window's pixels have exactly the colour.
  int pixelsOf(QRgb colour) {
    m_window->comicViewController()->comicView()->displayIfNeeded();
    const QImage shot = m_window->window()->widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    shot.save(m_folder.file(QStringLiteral("hostile-paste.png")));
    int count = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) count += (shot.pixel(x, y) & 0xffffff) == (colour & 0xffffff);
    return count;
  }
};

// A stranger's file list as the clipboard holds it, with the items it may name: a pipe
// and a link to a device named as pictures, a folder, text, a picture with more bytes
// after it than the cap allows, and a picture.
class FileListPasteTest : public HostilePasteTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    HostilePasteTest::SetUp();
    ASSERT_EQ(::mkfifo(QFile::encodeName(file("fifo.png")).constData(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(file("zero.png")).constData()), 0);
    ASSERT_TRUE(QDir().mkpath(file("folder.png")));
    ASSERT_TRUE(test::writeBytes(file("notes.png"), "not a picture at all"));
    ASSERT_TRUE(test::writeBytes(file("big.png"), solidPNG(qRgb(0, 0, 255), 8, 8) + QByteArray(3 << 20, '\0')));
    ASSERT_TRUE(test::writeBytes(file("Kitten.png"), solidPNG(KittenColour, 40, 30)));
    // The cap: 2 MB.
    m_limit = ImageSource::allocationLimitMB();
    ImageSource::setAllocationLimitMB(2);
  }
  void TearDown() override {
    ImageSource::setAllocationLimitMB(m_limit);
    HostilePasteTest::TearDown();
  }
  QString file(const char* name) const { return m_folder.file(QString::fromUtf8(name)); }
  QString url(const char* name) const { return QUrl::fromLocalFile(file(name)).toString(); }

  static constexpr QRgb KittenColour = qRgb(13, 201, 77);
  int m_limit = 0;
};

// None is read but a regular picture file within the cap: before the checks, the
// device's read() held the window without end, and so did the pipe's open() but for
// the watch that lets it go.
TEST_P(FileListPasteTest, ReadsNothingButARegularPictureFileWithinTheCap) {
  const QString name = QString::fromUtf8(GetParam());
  const QMap<QString, QStringList> lists{
      {QStringLiteral("ZeroDevice"), {QStringLiteral("file:///dev/zero")}},
      {QStringLiteral("LinkToZeroDevice"), {url("zero.png")}},
      {QStringLiteral("Pipe"), {url("fifo.png"), url("Kitten.png")}},
      {QStringLiteral("Folder"), {url("folder.png")}},
      {QStringLiteral("Text"), {url("notes.png")}},
      {QStringLiteral("OverTheCap"), {url("big.png")}},
      {QStringLiteral("OtherHost"), {QStringLiteral("file://elsewhere") + file("Kitten.png")}},
      {QStringLiteral("OtherScheme"), {QStringLiteral("http://example.com/Kitten.png")}},
  };
  ASSERT_TRUE(lists.contains(name));
  test::PipeWatch pipe({file("fifo.png")});
  setClipboard({{PasteboardTypeFileURL, fileList(lists[name])}});
  const uint64_t beeps = Sound::beepCount();
  ASSERT_TRUE(pressCommandV());
  EXPECT_TRUE(images().empty());
  EXPECT_TRUE(comic()->imageManager()->imageIDs().empty());
  EXPECT_EQ(Sound::beepCount(), beeps + 1) << "nothing was pasted";
  EXPECT_EQ(pipe.opened(), 0) << "the pipe was opened";
}

INSTANTIATE_TEST_SUITE_P(HostileLists, FileListPasteTest,
                         ::testing::Values("ZeroDevice", "LinkToZeroDevice", "Pipe", "Folder", "Text", "OverTheCap",
                                           "OtherHost", "OtherScheme"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// A picture file named first is pasted, through the Edit menu, and shows.
TEST_F(FileListPasteTest, APictureFileNamedFirstIsPastedThroughTheEditMenu) {
  setClipboard({{PasteboardTypeFileURL, fileList({url("Kitten.png"), url("fifo.png")})}});
  ASSERT_TRUE(chooseEditPaste());
  ASSERT_EQ(images().size(), 1u);
  EXPECT_NEAR(images()[0]->size().width, 40, 0.5);
  EXPECT_NEAR(images()[0]->size().height, 30, 0.5);
  EXPECT_GT(pixelsOf(KittenColour), 100);
}

// A package lying anywhere records a picture outside itself (a private file); a copy
// of its page names the package. The pasted elements come, the private picture does
// not: it is neither shown nor saved, and the message says why.
TEST_F(HostilePasteTest, ACopyFromACraftedPackageBringsNoPictureFromOutsideIt) {
  const QString privateFolder = m_folder.file(QStringLiteral("private"));
  ASSERT_TRUE(QDir().mkpath(privateFolder));
  ASSERT_EQ(::chmod(QFile::encodeName(privateFolder).constData(), 0700), 0);
  const QRgb secretColour = qRgb(13, 201, 77);
  const QByteArray secret = solidPNG(secretColour, 300, 200);
  const QString secretFile = privateFolder + QStringLiteral("/secret.png");
  ASSERT_TRUE(test::writeBytes(secretFile, secret));
  const test::CraftedPackage crafted =
      test::writePackageWithOutsidePicture(m_folder.file(QStringLiteral("Crafted.vignora")), secretFile);
  ASSERT_FALSE(crafted.elements.isEmpty());
  test::FileOpenWatch watch({secretFile});
  ASSERT_TRUE(watch.isWatching(1));

  setClipboard({{ZCKElementPboardType, crafted.elements}, {ZCKImagePboardType, crafted.pictures}});
  ASSERT_TRUE(pressCommandV());
  ASSERT_EQ(images().size(), 1u) << "the elements are pasted";
  EXPECT_FALSE(comic()->imageManager()->documentImageFileForID(crafted.imageID));
  EXPECT_EQ(m_window->lastPresentedError(),
            QStringLiteral("The picture “secret.png” couldn’t be pasted: it lies outside the document it was copied from."));
  EXPECT_EQ(pixelsOf(secretColour), 0);

  // Saved and read again: no copy of the private picture, no record naming it.
  const QString saved = m_folder.file(QStringLiteral("Saved.vignora"));
  ASSERT_TRUE(m_window->zkaDocument()->saveToPath(saved, ZCKDocumentUTIType, SaveOperationType::SaveAs));
  QDirIterator files(saved, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (files.hasNext()) EXPECT_NE(FileManager::readFile(files.next()), secret) << files.filePath().toStdString();
  auto reread = make<ZKADocument>();
  ASSERT_TRUE(reread->readFromPath(saved, ZCKDocumentUTIType));
  EXPECT_FALSE(reread->comic()->imageManager()->documentImageFileForID(crafted.imageID));
  reread->close();
  EXPECT_EQ(watch.opened(), 0) << "the private picture was opened";

  // A list naming a folder that is no document: the message says so.
  setClipboard({{ZCKElementPboardType, crafted.elements},
                {ZCKImagePboardType, PropertyListSerialization::dataWithPropertyList(
                                         Value(makeDictionary({{QStringLiteral("workingImageDir"), Value(privateFolder)},
                                                               {QStringLiteral("images"),
                                                                Value(makeDictionary({{crafted.imageID, Value(makeDictionary({}))}}))}})),
                                         PropertyListFormat::Binary)}});
  ASSERT_TRUE(chooseEditPaste());
  EXPECT_EQ(images().size(), 2u);
  EXPECT_EQ(m_window->lastPresentedError(),
            QStringLiteral("The pictures of this paste couldn’t be brought along: they come from no document open here "
                           "and from no document package."));
  EXPECT_FALSE(comic()->imageManager()->documentImageFileForID(crafted.imageID));
}

}  // namespace
}  // namespace vg
