/*
 * Tests how a document keeps its pictures. The ImageManager takes in tracked files and pasted
 * data, copies them into a working folder under free names, records them by ID and hands out
 * counted handles. Later steps work from those records: loading by ID, saving into a package,
 * discarding what is not in use and bringing in outside pictures. The tests work on real folders
 * and compare names and bytes afterwards, also for documents whose records name files outside
 * their own folders. The working folder is set before files are copied in, as it is where the
 * copies go.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Stamp.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageManager.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImagePaths.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "ComicTestSupport.h"
#include "Support/ImageFixtures.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UnifiedLog.h"

using namespace vg;
using namespace vg::test;

namespace {

QString samplePicture() { return Bundle::resourcePath() + QStringLiteral("/question-mark.png"); }

// ASSERT_TRUE returns from this helper only, so after a failed open the calling test carries on
// without the file. The file is closed, and so flushed, when the QFile goes out of scope.
void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// A file that cannot be opened reads as empty, so this alone does not tell a missing file from an
// empty one.
QByteArray readBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A folder that cannot be listed gives an empty list, the same as an empty folder.
QStringList filesIn(const QString& folder) { return FileManager::contentsOfDirectory(folder).value_or(QStringList{}); }

TEST(ImagePaths, NamesAndFoldersAreComparedWhole) {
  for (const char* bad : {"", ".", "..", "a/b", "../x", "/etc/passwd"}) EXPECT_FALSE(isSafeImageFileName(QString::fromUtf8(bad))) << bad;
  // A null character ends a name early in C file functions, so a name holding one could mean a
  // different file there.
  EXPECT_FALSE(isSafeImageFileName(QStringLiteral("a") + QChar(0) + QStringLiteral("b")));
  EXPECT_TRUE(isSafeImageFileName(QStringLiteral("x y.jpg")));
  EXPECT_FALSE(isSafeImageIdentifier(QStringLiteral("a\\b")));
  EXPECT_TRUE(pathIsInsideFolder(QStringLiteral("/d/Images/x.png"), QStringLiteral("/d/Images")));
  EXPECT_TRUE(pathIsInsideFolder(QStringLiteral("/d/Images/"), QStringLiteral("/d/Images")));
  // "/d/Images2" begins with the text "/d/Images", so a plain prefix test would accept it; the
  // folder's name has to end at a separator. In the next line the prefix fits, but the dots lead
  // out again.
  EXPECT_FALSE(pathIsInsideFolder(QStringLiteral("/d/Images2/x.png"), QStringLiteral("/d/Images")));
  EXPECT_FALSE(pathIsInsideFolder(QStringLiteral("/d/Images/../x.png"), QStringLiteral("/d/Images")));
}

TEST(ImageHandle, EqualityHashCountsAndCopies) {
  registerModelClasses();
  auto comic = newLetterComic();
  auto other = newLetterComic();
  auto mine = ImageHandle::createWithManager(comic->imageManager(), QStringLiteral("ID"));
  auto theirs = ImageHandle::createWithManager(other->imageManager(), QStringLiteral("ID"));
  auto loose = ImageHandle::createWithManager(nullptr, QStringLiteral("ID"));
  EXPECT_TRUE(mine->isEqual(loose.get()));
  // A handle without a manager equals one that has a manager and the same ID, and equal handles
  // must hash alike, so the manager cannot take part in the hash. It does separate handles when
  // both have one and the two differ.
  EXPECT_EQ(mine->hash(), loose->hash());
  EXPECT_FALSE(mine->isEqual(theirs.get()));
  mine->unuse();
  // The count is not held at zero: an unmatched unuse() leaves -1, which counts as not used.
  EXPECT_EQ(mine->users(), -1);
  EXPECT_FALSE(mine->isUsed());
  mine->setBundledImage(true);
  // A copy takes over the identity but not the state: it starts with no users and without the
  // bundled mark. As it still equals the original, neither of the two takes part in equality.
  auto copy = dynamicCast<ImageHandle>(mine->copy());
  EXPECT_FALSE(copy->isBundledImage());
  EXPECT_EQ(copy->users(), 0);
  EXPECT_TRUE(copy->isEqual(mine.get()));
}

TEST(ImageHandle, HandlesDoNotKeepAClosedComicsManagerAlive) {
  auto comic = newLetterComic();
  TemporaryFolder work;
  comic->imageManager()->setWorkingImageDir(work.file("Images"));
  Ref<ImageHandle> handle = comic->imageManager()->trackImageAtLocation(samplePicture());
  ASSERT_TRUE(handle);
  // Weak, so that the test itself does not keep the manager alive. `handle` outlives the comic on
  // purpose: a strong reference from it would let lock() succeed. Once the manager is gone, the
  // handle answers no picture.
  WeakRef<ImageManager> manager(comic->imageManager());
  comic->close();
  comic = nullptr;
  EXPECT_FALSE(manager.lock());
  EXPECT_FALSE(handle->image());
}

TEST(ImageManager, TrackedAndPastedFilesGetFreeNames) {
  auto comic = newLetterComic();
  ImageManager* m = comic->imageManager();
  TemporaryFolder work, a, b, c;
  m->setWorkingImageDir(work.file("Images"));
  QStringList names;
  for (const TemporaryFolder* f : {&a, &b, &c}) {
    // Three folders hold a file of the same name. The bytes are no real picture: tracking these
    // files does not depend on decoding them.
    writeFile(f->file("x.jpg"), QByteArray("picture"));
    auto h = m->trackImageAtLocation(f->file("x.jpg"));
    ASSERT_TRUE(h);
    names << h->name();
    EXPECT_TRUE(m->imageFileForID(h->imageID())->inPackage());
  }
  EXPECT_EQ(names, (QStringList{"x.jpg", "x-1.jpg", "x-2.jpg"}));
  // Names are compared without regard to case, so X.JPG clashes with x.jpg and takes the next free
  // number, 3, while keeping its own spelling and suffix.
  writeFile(a.file("X.JPG"), QByteArray("picture"));
  EXPECT_EQ(m->trackImageAtLocation(a.file("X.JPG"))->name(), QStringLiteral("X-3.JPG"));

  QStringList pasted;
  // Pasted data brings no file name, so a fixed base name is used with the given suffix and
  // numbered in the same way from the second one on.
  for (int i = 0; i < 3; ++i) pasted << m->cacheImageData(QByteArray("data"), QStringLiteral("png"))->name();
  EXPECT_EQ(pasted, (QStringList{"pastedImage.png", "pastedImage-1.png", "pastedImage-2.png"}));

  // A file already in the working folder is recorded, not copied.
  size_t before = filesIn(work.file("Images")).size();
  auto inside = m->trackImageAtLocation(work.file("Images/x.jpg"));
  EXPECT_TRUE(m->imageFileForID(inside->imageID())->inPackage());
  EXPECT_EQ(filesIn(work.file("Images")).size(), before);

  auto builtIn = m->trackImageAtLocation(samplePicture());
  ASSERT_TRUE(builtIn);
  EXPECT_TRUE(builtIn->isBundledImage());
  // An empty ID gives no handle and an unknown ID no path, yet asking for the picture of an
  // unknown ID still answers an image, so a caller has something to draw.
  EXPECT_FALSE(m->handleForID(QString()));
  EXPECT_EQ(m->imagePathForID(QStringLiteral("nothing")), QString());
  EXPECT_TRUE(m->imageForID(QStringLiteral("nothing")));
}

// A later document whose working folder has the name of a closed one's (the same display
// name) reuses the file names there: each name shows the new document's own picture.
TEST(ImageManager, APictureWrittenAtAFormerDocumentsPathIsTheNewPicture) {
  TemporaryFolder work, outside;
  auto picture = [](QColor colour, int width) {
    QImage image(width, 3, QImage::Format_ARGB32);
    image.fill(colour);
    return encodeQImage(image, "png");
  };
  // A null handle, picture or bitmap gives a null QImage of width 0, so a missing picture fails
  // the width check instead of crashing the test.
  auto shown = [](ImageHandle* h) {
    Ref<ZVImage> image = h ? h->image() : nullptr;
    return image && image->CGImage() ? image->CGImage()->image().convertToFormat(QImage::Format_ARGB32) : QImage();
  };
  // Both passes write to the same paths, so a cache that went by path alone would show the first
  // pass's red picture, 4 wide, where the blue one, 6 wide, is expected.
  for (QColor colour : {QColor(Qt::red), QColor(Qt::blue)}) {
    const int width = colour == Qt::red ? 4 : 6;
    auto comic = newLetterComic();
    ImageManager* m = comic->imageManager();
    m->setWorkingImageDir(work.file("Images"));
    writeFile(outside.file("tracked.png"), picture(colour, width));
    for (Ref<ImageHandle> h : {m->cacheImageData(picture(colour, width), QStringLiteral("png")),
                               m->trackImageAtLocation(outside.file("tracked.png"))}) {
      ASSERT_TRUE(h);
      const QImage image = shown(h.get());
      EXPECT_EQ(image.width(), width) << h->name().toStdString();
      EXPECT_EQ(image.pixelColor(1, 1), colour) << h->name().toStdString();
    }
    // The document closes: its working folder goes.
    comic = nullptr;
    // Frees the names for the second pass. With the old files still there its pictures would be
    // numbered, and the paths would no longer coincide.
    FileManager::removeItem(work.file("Images"));
  }
}

// A converted picture is taken into the working folder and its conversion removed from
// the temporary folder; the original file stays the picture's origin.
TEST(ImageManager, ConvertedPicturesLeaveNoCopyInTheTemporaryFolder) {
  auto comic = newLetterComic();
  ImageManager* m = comic->imageManager();
  TemporaryFolder work, temp;
  // Original paths in the temporary folder are not kept, so the original lies elsewhere.
  QTemporaryDir source(QDir::homePath() + QStringLiteral("/.vignora-convert-XXXXXX"));
  ASSERT_TRUE(source.isValid());
  const QByteArray previous = qgetenv("TMPDIR");
  // Temporary files made from here on land in `temp`, where a leftover conversion can be seen.
  // `work` was created before the change and so does not lie in it, which the check for an empty
  // folder needs.
  qputenv("TMPDIR", QFile::encodeName(temp.path()));
  m->setWorkingImageDir(work.file("Images"));
  const QString eps = source.filePath(QStringLiteral("box.eps"));
  writeFile(eps, "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 20 10\n"
                                    "newpath 0 0 moveto 20 0 lineto 20 10 lineto closepath fill\nshowpage\n");
  auto handle = m->trackImageAtLocation(eps);
  ASSERT_TRUE(handle);
  EXPECT_EQ(handle->name(), QStringLiteral("box.pdf"));
  // The signature shows that the content was converted; the name alone would also fit an EPS file
  // that was merely renamed.
  EXPECT_TRUE(readBytes(work.file("Images/box.pdf")).startsWith("%PDF-"));
  EXPECT_EQ(m->imageFileForID(handle->imageID())->originalPath(), eps);
  EXPECT_EQ(filesIn(temp.path()), QStringList());
  // A null value means that the variable was not set before, so it is removed again rather than
  // set to an empty string.
  if (previous.isNull()) qunsetenv("TMPDIR");
  else qputenv("TMPDIR", previous);
}

TEST(ImageManager, ReconnectedPictureIsCopiedBackAndAnnouncedOnce) {
  auto comic = newLetterComic();
  ImageManager* m = comic->imageManager();
  TemporaryFolder work;
  // Original paths in the temporary folder are not kept, so the original lies elsewhere.
  QTemporaryDir home(QDir::homePath() + QStringLiteral("/.vignora-reconnect-XXXXXX"));
  ASSERT_TRUE(home.isValid());
  m->setWorkingImageDir(work.file("Images"));
  QString original = home.filePath(QStringLiteral("photo.png"));
  ASSERT_TRUE(FileManager::copyItem(samplePicture(), original));
  std::vector<QString> ids;
  for (int i = 0; i < 3; ++i) {
    auto h = m->cacheImageData(readBytes(original), QStringLiteral("png"));
    // Pasted data has no origin, so one is set by hand. The three records share this original but
    // have an ID and a working file each.
    m->imageFileForID(h->imageID())->setOriginalPath(original);
    ids.push_back(h->imageID());
  }
  // With the working copies gone, loading has to fall back on the original path.
  for (const QString& name : filesIn(work.file("Images"))) FileManager::removeItem(work.file("Images/" + name));
  int posted = 0;
  auto token = NotificationCenter::defaultCenter().addObserverForName(CKImageFileReplacedNotification, nullptr, nullptr,
                                                                       [&](const Notification&) { ++posted; });
  for (const QString& id : ids) {
    // Loading by ID does the repair: it copies the original back into the working folder, so three
    // calls bring back three files.
    Ref<ZVImage> image = m->imageForID(id);
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->isValid());
  }
  EXPECT_EQ(filesIn(work.file("Images")).size(), 3u);
  // The notice comes after a short delay; a loaded machine may take longer.
  EXPECT_TRUE(RunLoop::runUntil([&] { return posted > 0; }, 10000));
  // Runs on after the first notice, so that a second one would arrive and be counted before the
  // check: three repairs are gathered into one notice.
  RunLoop::runFor(300);
  EXPECT_EQ(posted, 1);
  // The observer's lambda refers to the local `posted`, so it has to go before the test returns.
  NotificationCenter::defaultCenter().removeObserver(token.get());
}

// A crafted document names files outside its folders; none of them is read, copied,
// overwritten or deleted, and the records show as missing.
TEST(ImageManager, HostileNamesNeverReachOutsideTheDocument) {
  TemporaryFolder outside, package, work, saved;
  QString sentinel = outside.file("sentinel.png");
  ASSERT_TRUE(FileManager::copyItem(samplePicture(), sentinel));
  QByteArray sentinelBytes = readBytes(sentinel);
  ASSERT_TRUE(FileManager::createDirectory(package.file("Images"), true));
  ASSERT_TRUE(FileManager::copyItem(samplePicture(), package.file("Images/good.png")));
  // The link has an ordinary name and lies inside the package; only following it leads out.
  ASSERT_TRUE(QFile::link(sentinel, package.file("Images/link.png")));

  // Build the records as a crafted document would hold them.
  auto crafted = make<ImageManager>();
  QDir up(package.file("Images"));
  // Names that climb out, start at the root, enter a subfolder, are empty, mean the parent folder
  // or belong to a link. The relative path is worked out from the package's Images folder, so it
  // would really reach the sentinel from there.
  const QStringList hostile = {"../../x", up.relativeFilePath(sentinel), sentinel, "a/b", "", "..", "link.png"};
  auto source = newLetterComic();
  TemporaryFolder scratch;
  source->imageManager()->setWorkingImageDir(scratch.file("Images"));
  ASSERT_TRUE(FileManager::copyItem(samplePicture(), scratch.file("Images/good.png")));
  source->imageManager()->trackImageAtLocationWithID(scratch.file("Images/good.png"), QStringLiteral("GOOD"));
  for (int i = 0; i < hostile.size(); ++i) {
    // Each record starts as an ordinary tracked file and is altered afterwards, because tracking
    // gives a record a proper name. The path points at the sentinel too, so relying on either
    // field after reading would reach it.
    auto h = source->imageManager()->trackImageAtLocationWithID(scratch.file("Images/good.png"), QStringLiteral("BAD%1").arg(i));
    Ref<ImageFile> file = source->imageManager()->imageFileForID(h->imageID());
    file->setName(hostile[i]);
    file->setPath(sentinel);
  }
  auto warnings = makeArray();
  auto comic = roundTripComic(source.get(), package, warnings);
  ASSERT_TRUE(comic);
  EXPECT_GE(warnings->size(), 1u);

  ImageManager* m = comic->imageManager();
  // Both folders have to be known before preservePackagedImages() can bring the packaged pictures
  // into the working folder.
  m->setPackagedImageDir(package.file("Images"));
  m->setWorkingImageDir(work.file("Images"));
  EXPECT_TRUE(m->preservePackagedImages());
  for (const QString& id : m->imageIDs()) {
    EXPECT_TRUE(m->imageForID(id)) << id.toStdString();
    if (id != QStringLiteral("GOOD")) {
      EXPECT_TRUE(m->imageFileForID(id)->isMissing()) << id.toStdString();
      // The same object as the shared substitute, so the picture shown cannot have come from the
      // sentinel, which holds a valid picture and would load without complaint.
      EXPECT_EQ(m->imageForID(id).get(), ImageFile::substituteImageFile()->image().get());
    }
    // Marks the records as used, so that saving and discarding have to deal with the bad ones too
    // instead of passing over them as unused.
    m->handleForID(id)->use();
  }
  EXPECT_TRUE(m->copyImagesToPath(saved.path()));
  m->discardUnusedImagesAndDelete(true, {});
  // Closing comes before the file checks, so whatever it does to the folders is covered by them as
  // well.
  comic->close();
  comic = nullptr;

  EXPECT_EQ(readBytes(sentinel), sentinelBytes);
  EXPECT_EQ(filesIn(outside.path()), QStringList{"sentinel.png"});
  EXPECT_EQ(filesIn(work.file("Images")), QStringList{"good.png"});
  EXPECT_EQ(filesIn(saved.file("Images")), QStringList{"good.png"});
  EXPECT_TRUE(QFileInfo(package.file("Images/link.png")).isSymLink());
}

// A file already in the package is kept only when its bytes are the picture's; discarding
// removes unused files of the working folder and strays, never a file outside it.
TEST(ImageManager, SavingComparesContentAndDiscardingStaysInside) {
  auto comic = newLetterComic();
  ImageManager* m = comic->imageManager();
  TemporaryFolder work, source, stale, same;
  QTemporaryDir home(QDir::homePath() + QStringLiteral("/.vignora-discard-XXXXXX"));
  ASSERT_TRUE(home.isValid());
  m->setWorkingImageDir(work.file("Images"));
  writeFile(source.file("x.png"), QByteArray("new!"));
  auto kept = m->trackImageAtLocation(source.file("x.png"));
  kept->use();

  // Same name, other bytes of the same size: replaced. Same bytes: left as it is.
  for (const TemporaryFolder* package : {&stale, &same}) {
    ASSERT_TRUE(FileManager::createDirectory(package->file("Images"), false));
    // Both contents are four bytes long, so comparing sizes would leave the outdated file in the
    // package.
    writeFile(package->file("Images/x.png"), package == &stale ? QByteArray("old!") : QByteArray("new!"));
  }
  // An old modification time serves as a mark. The bytes would be equal either way, but writing
  // the file again would reset its time.
  QDateTime sameTime(QDate(2001, 2, 3), QTime(4, 5, 6));
  {
    // The inner scope closes the file before the copying below looks at it.
    QFile file(same.file("Images/x.png"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(sameTime, QFileDevice::FileModificationTime));
  }
  EXPECT_TRUE(m->copyImagesToPath(stale.path()));
  EXPECT_TRUE(m->copyImagesToPath(same.path()));
  EXPECT_EQ(readBytes(stale.file("Images/x.png")), QByteArray("new!"));
  EXPECT_EQ(QFileInfo(same.file("Images/x.png")).lastModified(), sameTime);

  // Unused: a picture of the document, and one outside it in the home folder.
  writeFile(source.file("y.png"), QByteArray("unused"));
  // Not followed by use(), unlike x.png, so its copy in the working folder is due to be removed.
  m->trackImageAtLocation(source.file("y.png"));
  QString outside = QDir(home.path()).filePath(QStringLiteral("z.png"));
  writeFile(outside, QByteArray("outside"));
  // With importing off, the outside file is referred to where it lies, as the check on inPackage()
  // confirms. Discarding then drops its record but must leave the file.
  comic->setImportImages(false);
  ASSERT_FALSE(m->imageFileForID(m->trackImageAtLocation(outside)->imageID())->inPackage());
  // The stray file has no record and goes for that reason. The next one lies in the parent of the
  // working folder, which the sweep must not touch.
  writeFile(work.file("Images/stray.png"), QByteArray("stray"));
  writeFile(work.file("beside.png"), QByteArray("beside"));
  EXPECT_TRUE(m->discardUnusedImagesAndDelete(true, {}));
  EXPECT_EQ(filesIn(work.file("Images")), QStringList{"x.png"});
  EXPECT_EQ(readBytes(outside), QByteArray("outside"));
  EXPECT_EQ(readBytes(work.file("beside.png")), QByteArray("beside"));
  EXPECT_EQ(m->imageIDs(), std::vector<QString>{kept->imageID()});
}

TEST(ImageManager, IdentifiersWithSeparatorsAreRefusedOnReading) {
  auto source = newLetterComic();
  TemporaryFolder scratch, folder;
  source->imageManager()->setWorkingImageDir(scratch.file("Images"));
  ASSERT_TRUE(FileManager::copyItem(samplePicture(), scratch.file("Images/good.png")));
  source->imageManager()->trackImageAtLocationWithID(scratch.file("Images/good.png"), QStringLiteral("OK"));
  QString file = folder.file("index.xml");
  ASSERT_TRUE(writeComic(source.get(), file));
  // Alters the ID in the written text, because the rule under test applies on reading. If the text
  // were not found, the record would keep its ID and the check for an empty list would fail.
  QByteArray xml = readBytes(file).replace("zva:value=\"OK\"", "zva:value=\"../OK\"");
  writeFile(file, xml);
  auto warnings = makeArray();
  auto comic = readComicFile(file, warnings);
  // A refused record costs the document that picture, not the whole reading; a warning is left
  // instead.
  ASSERT_TRUE(comic);
  EXPECT_TRUE(comic->imageManager()->imageIDs().empty());
  EXPECT_FALSE(warnings->empty());
}

// A stamp refers to its built-in picture by a path inside the resources: a saved
// document keeps it; a path that would leave the resources is still refused.
TEST(ImageManager, BuiltInPictureReferencesSurviveReadingAndHostileOnesDoNot) {
  const QString builtIn = QStringLiteral("Stamps/Bundled/Stamps_01.png");
  struct Case {
    const char* written;
    bool kept;
  };
  // The null case leaves the written document as it is. The others climb out at once or after a
  // first folder, start at the root, or hold an empty path part or a backslash.
  for (const Case& c : {Case{nullptr, true}, Case{"../Stamps_01.png", false}, Case{"Stamps/../../x.png", false},
                        Case{"/etc/passwd", false}, Case{"Stamps//Stamps_01.png", false}, Case{"Stamps\\x.png", false}}) {
    SCOPED_TRACE(c.written ? c.written : "built-in");
    auto source = newLetterComic();
    Ref<ImageHandle> handle = source->imageManager()->imageWithName(builtIn);
    ASSERT_TRUE(handle);
    auto stamp = Stamp::createWithImageHandleSizeStyle(handle.get(), {40, 40}, defaultStyleForType(QStringLiteral("Stamp")).get());
    Ref<Page> page = source->newPage();
    page->addElement(stamp.get());
    stamp->setPage(page.get());
    source->addPage(page.get());
    TemporaryFolder folder;
    const QString file = folder.file("index.xml");
    ASSERT_TRUE(writeComic(source.get(), file));
    if (c.written) {
      QByteArray xml = readBytes(file);
      // Makes sure there is something to replace; otherwise the document would be read back
      // unaltered and the case would test nothing.
      ASSERT_TRUE(xml.contains(builtIn.toUtf8()));
      writeFile(file, xml.replace(builtIn.toUtf8(), QByteArray(c.written)));
    }
    auto warnings = makeArray();
    auto comic = readComicFile(file, warnings);
    ASSERT_TRUE(comic);
    ASSERT_FALSE(comic->pages().empty());
    ASSERT_FALSE(comic->pages().front()->elements().empty());
    auto* read = dynamic_cast<Stamp*>(comic->pages().front()->elements().back().get());
    // The stamp itself is read in every case. A refused path leaves it without a handle and adds a
    // warning, so both checks below follow `kept`.
    ASSERT_TRUE(read);
    EXPECT_EQ(read->imageHandle() != nullptr, c.kept);
    EXPECT_EQ(warnings->empty(), c.kept);
    if (c.kept && read->imageHandle()) {
      // For a built-in picture the ID is its path inside the resources, so separators in such an
      // ID have to be accepted on reading.
      EXPECT_EQ(read->imageHandle()->imageID(), builtIn);
      Ref<ZVImage> image = comic->imageManager()->imageForID(builtIn);
      ASSERT_TRUE(image);
      // A picture that is missing comes back as the substitute, so a result that is not null does
      // not yet show that the right one was loaded.
      EXPECT_NE(image.get(), ImageFile::substituteImageFile()->image().get());
    }
  }
}

TEST(ImageManager, ConsolidationCopiesOutsidePicturesInUnderFreeNames) {
  auto comic = newLetterComic();
  ImageManager* m = comic->imageManager();
  TemporaryFolder work, outside;
  m->setWorkingImageDir(work.file("Images"));
  QString photo = outside.file("photo.png"), notes = outside.file("notes.png");
  ASSERT_TRUE(FileManager::copyItem(samplePicture(), photo));
  writeFile(notes, QByteArray("private words, not a picture"));
  // Records as a document holds them: outside pictures referred to by path. The
  // working folder already has a "photo.png".
  QString taken = work.file("Images/photo.png");
  ASSERT_TRUE(FileManager::copyItem(samplePicture(), taken));
  // Tracks the file that already lies in the folder to get a record, then turns it into an outside
  // one. No copy is made on the way, so the consolidation below is what brings files in. An empty
  // path gives a record without a file, named "gone.png".
  auto outsideRecord = [&](const char* id, const QString& path) {
    auto h = m->trackImageAtLocationWithID(taken, QString::fromLatin1(id));
    Ref<ImageFile> file = m->imageFileForID(h->imageID());
    file->setInPackage(false);
    file->setName(path.isEmpty() ? QStringLiteral("gone.png") : QFileInfo(path).fileName());
    file->setPath(path);
    // Keeps the record through the sweep of unused pictures further down.
    h->use();
    return file;
  };
  Ref<ImageFile> good = outsideRecord("GOOD", photo);
  Ref<ImageFile> text = outsideRecord("TEXT", notes);
  Ref<ImageFile> gone = outsideRecord("GONE", QString());
  QStringList lines;
  // The sink writes to the local `lines`, so it is taken off again as soon as the calls under test
  // are done.
  UnifiedLog::setCaptureSink([&](const LogEntry& e) { lines << e.text; });
  EXPECT_FALSE(m->canConsolidateAllExternalImages());
  // False because two of the three could not be brought in. The good picture is copied all the
  // same: one failure does not stop the rest.
  EXPECT_FALSE(m->consolidateExternalImages());
  UnifiedLog::setCaptureSink(nullptr);
  EXPECT_TRUE(lines.join('\n').contains(QStringLiteral("Missing image: ")));
  EXPECT_TRUE(lines.join('\n').contains(QStringLiteral("failed to copy path: ") + notes));

  EXPECT_TRUE(good->inPackage());
  // The file already in the folder holds the name "photo.png", so the copy takes the first free
  // number.
  EXPECT_EQ(good->name(), QStringLiteral("photo-1.png"));
  EXPECT_EQ(readBytes(work.file("Images/photo-1.png")), readBytes(photo));
  // Asked in other letter case on purpose: packaged names are compared without regard to it.
  EXPECT_TRUE(m->hasPackagedFilename(QStringLiteral("PHOTO-1.png")));
  EXPECT_TRUE(m->consolidateImageFile(good.get()));  // already the document's
  // The text file and the record without a file stay outside; nothing else was copied.
  EXPECT_FALSE(text->inPackage());
  EXPECT_FALSE(gone->inPackage());
  EXPECT_EQ(filesIn(work.file("Images")), (QStringList{"photo-1.png", "photo.png"}));

  // The copy is the record's file at once: sweeping the working folder keeps it, and
  // saving carries it into the package.
  m->discardUnusedImagesAndDelete(true, {});
  EXPECT_TRUE(FileManager::fileExists(work.file("Images/photo-1.png")));
  TemporaryFolder saved;
  EXPECT_TRUE(m->copyImagesToPath(saved.path()));
  EXPECT_TRUE(FileManager::fileExists(saved.file("Images/photo-1.png")));
  EXPECT_FALSE(FileManager::fileExists(saved.file("Images/notes.png")));
  // Without pictures there is nothing that could fail, so the answer is true.
  EXPECT_TRUE(make<ImageManager>()->canConsolidateAllExternalImages());
}

TEST(ImageManager, CataloguePicturesAreFoundAndLoadedByName) {
  auto comic = newLetterComic();
  ImageManager* m = comic->imageManager();
  // "placeholder.png" is a catalogue picture, not a resource file at the top.
  Ref<ImageHandle> handle = m->imageWithName(QStringLiteral("placeholder.png"));
  ASSERT_TRUE(handle);
  // The record's path is no file path here: the prefix marks a picture that is looked up by name
  // in the catalogue.
  EXPECT_EQ(m->imageFileWithName(QStringLiteral("placeholder.png"))->path(), QStringLiteral("assets://placeholder.png"));
  Ref<ZVImage> expected = ZVImage::imageNamed(QStringLiteral("placeholder.png"));
  Ref<ZVImage> loaded = m->imageForID(handle->imageID());
  ASSERT_TRUE(loaded && expected);
  EXPECT_EQ(loaded->size(), expected->size());
  // The substitute could have the same size, so the object is compared as well.
  EXPECT_NE(loaded.get(), ImageFile::substituteImageFile()->image().get());
  EXPECT_FALSE(m->imageFileWithName(QStringLiteral("no-such-picture.png")));
}

}  // namespace
