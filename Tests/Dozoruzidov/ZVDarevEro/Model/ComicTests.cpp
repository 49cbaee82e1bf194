/*
 * Covers the comic as a whole: its defaults, its archive format, its pages, its element registry
 * and its page format. Comics are built in memory from the letter format or read from small
 * hand-written archives, then checked directly or after being written to a temporary folder and
 * read back. The registry, which lists elements across pages and groups, has to stay in step with
 * the page contents through adding, removing and reading. Formats are replaced rather than edited
 * in place, and several tests depend on that.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/PageFormat.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/ViewSettings.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/GroupElement.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Shape.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageManager.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "ComicTestSupport.h"

using namespace vg;
using namespace vg::test;

namespace {

TEST(Comic, NewComicFromLetterHasTheDefaultsAndWritesTheCurrentModel) {
  auto comic = newLetterComic();
  EXPECT_EQ(comic->modelVersion(), 400u);
  EXPECT_EQ(comic->filterDPI(), 150.0f);
  EXPECT_TRUE(comic->importImages());
  ASSERT_EQ(comic->templatePages().size(), 1u);
  EXPECT_EQ(comic->templatePages()[0]->size(), (Size{612, 792}));
  ASSERT_NE(comic->masterPage(), nullptr);
  EXPECT_EQ(comic->masterPage()->size(), (Size{612, 792}));
  EXPECT_EQ(comic->pageRect(), (Rect{{0, 0}, {612, 792}}));
  // The letter format has margins of 18 points on each side, so 612 - 36 by 792 - 36 remains.
  EXPECT_EQ(comic->usableSize(), (Size{576, 756}));
  const Dictionary& styles = comic->stylesheet()->styles();
  EXPECT_EQ(styles.count(), 8u);
  // The loop visits the types present in the stylesheet, and each must have a style under the
  // default name.
  for (const auto& [type, list] : styles) EXPECT_NE(comic->stylesheet()->styleWithNameType(StyleNameDefault, type), nullptr) << type.toStdString();

  TemporaryFolder folder;
  QString file = folder.file(QStringLiteral("index.xml"));
  ASSERT_TRUE(writeComic(comic.get(), file));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Indentation between the tags is dropped so that the patterns below match however the archive
  // is laid out.
  QByteArray xml = compactXML(f.readAll());
  EXPECT_TRUE(xml.contains(R"(<xg:modelVersion><zv:number zva:number="400" zva:type="i"/></xg:modelVersion>)")) << xml.left(600).toStdString();
  EXPECT_TRUE(xml.contains(R"(<xg:pageSize><zv:size zva:w="612" zva:h="792"/></xg:pageSize>)"));
}

TEST(Comic, RoundTripKeepsPagesFormatAndSettings) {
  auto comic = newLetterComic();
  auto page = comic->newPage();
  page->setRestartPageNumber(true);
  // Without the restart the only page would be number 1, so reading back 7 proves that both the
  // flag and the number were stored.
  page->setNewPageNumber(7);
  auto shape = makeShape({100, 100}, {50, 40});
  page->addElement(shape.get());
  comic->addPage(page.get());
  comic->setFacingPages(true);
  comic->setTrimMargins({9, 9});
  comic->viewSettings()->setValueForKey(Value(QStringLiteral("x")), QStringLiteral("customKey"));
  comic->setLeftMargin(36);

  TemporaryFolder folder;
  auto warnings = makeArray();
  auto back = roundTripComic(comic.get(), folder, warnings);
  ASSERT_TRUE(back);
  EXPECT_TRUE(warnings->empty());
  EXPECT_EQ(back->modelVersion(), 400u);
  ASSERT_EQ(back->pages().size(), 1u);
  EXPECT_EQ(back->pages()[0]->currentPageNumber(), 7);
  EXPECT_EQ(back->pages()[0]->elements().size(), 1u);
  // The registry is not the page's own list: reading has to fill it again and point the element at
  // the comic just read, not at the one written.
  EXPECT_EQ(back->elements().size(), 1u);
  EXPECT_EQ(back->elements()[0]->comic(), back.get());
  EXPECT_TRUE(back->facingPages());
  EXPECT_EQ(back->trimMargins(), (Size{9, 9}));
  EXPECT_EQ(back->leftMargin(), 36.0f);
  // Only the left margin was changed, so the horizontal offset is 36 while the vertical one keeps
  // the format's 18.
  EXPECT_EQ(back->marginOffset(), (Point{36, 18}));
  EXPECT_EQ(back->pageFormat()->name(), QStringLiteral("US Letter"));
  EXPECT_EQ(back->viewSettings()->valueForKey(QStringLiteral("customKey")).string(), QStringLiteral("x"));
  // A single save leaves exactly one history entry.
  EXPECT_EQ(back->revisionHistory()->size(), 1u);
}

// Runs a table of incomplete archives. The model version is taken from its own key when present,
// otherwise from the revision history: 40 is raised to 50, 120 is kept as it is, and with neither
// source the result is 300. A filter resolution that is absent or 0 becomes 150.
TEST(Comic, ArchivesMissingPartsReadWithFallbacks) {
  struct Case {
    const char* name;
    QByteArray body;
    uint64_t version;
    float dpi;
  };
  // A bare comic: no image manager, stylesheet, master page or pages.
  const std::vector<Case> cases = {
      {"empty", "", 300, 150},
      {"history 40", R"(<xg:pages><zv:array/></xg:pages><xg:revisionHistory><zv:array><zv:property-map zva:version="3"><zv:property-key zva:value="Model"><zv:number zva:number="40" zva:type="q"/></zv:property-key></zv:property-map></zv:array></xg:revisionHistory>)", 50, 150},
      {"history 120", R"(<xg:pages><zv:array/></xg:pages><xg:revisionHistory><zv:array><zv:property-map zva:version="3"><zv:property-key zva:value="Model"><zv:number zva:number="120" zva:type="q"/></zv:property-key></zv:property-map></zv:array></xg:revisionHistory>)", 120, 150},
      {"filterDPI 300", R"(<xg:modelVersion><zv:number zva:number="400" zva:type="i"/></xg:modelVersion><xg:filterDPI><zv:number zva:number="300" zva:type="i"/></xg:filterDPI>)", 400, 300},
      {"filterDPI 0", R"(<xg:modelVersion><zv:number zva:number="401" zva:type="i"/></xg:modelVersion><xg:filterDPI><zv:number zva:number="0" zva:type="i"/></xg:filterDPI>)", 401, 150},
  };
  for (const Case& c : cases) {
    auto warnings = makeArray();
    auto comic = readComicXML(c.body, warnings);
    ASSERT_TRUE(comic) << c.name;
    EXPECT_EQ(comic->modelVersion(), c.version) << c.name;
    EXPECT_EQ(comic->filterDPI(), c.dpi) << c.name;
    // Differs from a newly created comic, where the flag is true: an archive without the key reads
    // as false.
    EXPECT_FALSE(comic->importImages()) << c.name;
    EXPECT_NE(comic->imageManager(), nullptr) << c.name;
    EXPECT_NE(comic->stylesheet(), nullptr) << c.name;
    ASSERT_NE(comic->masterPage(), nullptr) << c.name;
    // The fallbacks are not silent, as each of these archives must leave at least one warning.
    EXPECT_FALSE(warnings->empty()) << c.name;
  }
}

TEST(Comic, APageNamedInManyPlacesStandsInTheFirst) {
  // One page named twice among the pages, again among the template pages and as the
  // master page: the comic has it once, and a master page of its own.
  const QByteArray page = R"(<xg:Page zva:oid="7"><xg:frame><zv:rect zva:x="0" zva:y="0" zva:w="500" zva:h="800"/></xg:frame></xg:Page>)";
  const QByteArray ref = R"(<zv:object-ref zva:oid="7"/>)";
  auto warnings = makeArray();
  // The page is spelled out once and then referred to three more times: as the second entry of the
  // pages, among the template pages and as the master page.
  auto comic = readComicXML("<xg:pages><zv:array>" + page + ref + "</zv:array></xg:pages><xg:templatePages><zv:array>" + ref +
                                "</zv:array></xg:templatePages><xg:masterPage>" + ref + "</xg:masterPage>",
                            warnings);
  ASSERT_TRUE(comic);
  ASSERT_EQ(comic->pages().size(), 1u);
  EXPECT_TRUE(comic->templatePages().empty());
  ASSERT_TRUE(comic->masterPage());
  EXPECT_NE(comic->masterPage(), comic->pages().front().get());
  // One warning at least for each of the three repeated references. The count is a lower bound
  // because this archive also lacks other parts, such as a stylesheet, and those add warnings too.
  EXPECT_GE(warnings->size(), 3u);
}

TEST(Comic, TemplateArchiveHoldsPagesAsTemplatesAndReadsBackOneCopy) {
  auto comic = newLetterComic();
  auto page = comic->newPage();
  page->addElement(makeShape({10, 10}, {5, 5}).get());
  comic->addPage(page.get());
  // Changes what is written: the pages go out as template pages, and the keys for pages, view
  // settings and revision history are left out.
  comic->setSavingAsTemplate(true);
  TemporaryFolder folder;
  QString file = folder.file(QStringLiteral("index.xml"));
  ASSERT_TRUE(writeComic(comic.get(), file));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QByteArray xml = f.readAll();
  EXPECT_FALSE(xml.contains("<xg:pages>"));
  EXPECT_FALSE(xml.contains("<xg:viewSettings>"));
  EXPECT_FALSE(xml.contains("<xg:revisionHistory>"));
  auto back = readComicFile(file);
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->needsLocalization());
  ASSERT_EQ(back->pages().size(), 1u);
  EXPECT_EQ(back->templatePages().size(), 1u);
  // The page and its template must be separate objects, otherwise editing the page would change
  // the template as well.
  EXPECT_NE(back->pages()[0].get(), back->templatePages()[0].get());
  EXPECT_EQ(back->pages()[0]->elements().size(), 1u);
}

TEST(Comic, PageNumbersRestartAndMoves) {
  auto comic = newLetterComic();
  std::vector<Ref<Page>> pages;
  for (int i = 0; i < 5; ++i) {
    pages.push_back(comic->newPage());
    comic->addPage(pages.back().get());
  }
  // The third page restarts at 10, so the count runs 1, 2, then 10, 11, 12: pages after a restart
  // continue from its number.
  pages[2]->setRestartPageNumber(true);
  pages[2]->setNewPageNumber(10);
  std::vector<int> numbers;
  for (const auto& p : comic->pages()) numbers.push_back(p->currentPageNumber());
  EXPECT_EQ(numbers, (std::vector<int>{1, 2, 10, 11, 12}));
  EXPECT_EQ(comic->masterPage()->currentPageNumber(), 1);

  // The target index counts positions before the page is taken out. Moving 0 to 3 gives the order
  // 1, 2, 0, 3, 4, so the page lands at index 2.
  comic->movePageFromTo(0, 3);
  EXPECT_EQ(comic->indexOfPage(pages[0].get()), 2u);
  // Page 3 still stands at index 3 after the first move. Moving towards the front needs no shift,
  // so it lands exactly at 0.
  comic->movePageFromTo(3, 0);
  EXPECT_EQ(comic->indexOfPage(pages[3].get()), 0u);
  // Creating a page does not insert it. It joins the comic only through addPage, so the count
  // stays 5.
  auto loose = comic->newPage();
  EXPECT_EQ(comic->pages().size(), 5u);
}

TEST(Comic, RegistryFollowsPagesAssembliesAndDeletions) {
  auto comic = newLetterComic();
  auto page = comic->newPage();
  auto group = make<GroupElement>();
  auto a = makeShape({10, 10}, {5, 5}), b = makeShape({30, 30}, {5, 5});
  group->addElement(a.get());
  group->addElement(b.get());
  // The elements are put in before the page belongs to the comic, so it is addPage that has to
  // register them, including those nested in the group.
  page->addElement(group.get());
  comic->addPage(page.get());
  // The group counts as an element itself, next to its two members.
  EXPECT_EQ(comic->elements().size(), 3u);
  EXPECT_TRUE(comic->containsElement(a.get()));

  auto c = makeShape({50, 50}, {5, 5});
  // Installed after the page was added, so the log holds only what happens to the single element
  // below.
  NotificationLog log({ComicElementWasAddedNotification, ComicElementWillBeDeletedNotification});
  comic->addElementToAssembly(c.get(), page.get());
  comic->removeElementFromAssembly(c.get(), page.get());
  EXPECT_EQ(log.entries, (std::vector<QString>{ComicElementWasAddedNotification, ComicElementWillBeDeletedNotification}));
  comic->addElementToAssembly(c.get(), page.get());
  EXPECT_TRUE(comic->containsElement(c.get()));
  EXPECT_EQ(c->page(), page.get());

  auto stranger = makeShape({1, 1}, {1, 1});
  comic->deleteElement(stranger.get());  // logged, nothing changes
  // The group, its two shapes and c remain registered. The stranger was never part of the comic,
  // so deleting it must not disturb them.
  EXPECT_EQ(comic->elements().size(), 4u);

  comic->removeElementFromAssembly(group.get(), page.get());
  // Removing the group also unregisters both members, which leaves c alone.
  EXPECT_EQ(comic->elements().size(), 1u);
  comic->deletePage(page.get());
  EXPECT_TRUE(comic->elements().empty());
  EXPECT_TRUE(comic->pages().empty());
}

TEST(Comic, DeletingAPanelDeletesItsClippedImagesAndUnlinksTheRest) {
  auto comic = newLetterComic();
  auto page = comic->newPage();
  comic->addPage(page.get());
  auto panel = Panel::panelWithStyleSize(comic->stylesheet()->styleWithNameType(StyleNameDefault, QStringLiteral("Panel")), {100, 100});
  comic->addElementToAssembly(panel.get(), page.get());
  auto picture = makePicture({50, 50}, {20, 20});
  comic->addElementToAssembly(picture.get(), page.get());
  // Both elements are linked to the panel, but only the picture is an image with clipping switched
  // on. That decides their fate: the picture is deleted with the panel, while the caption stays on
  // the page and loses its link.
  picture->setPanel(panel.get());
  picture->setShouldClip(true);
  auto caption = makeShape({50, 50}, {10, 10});
  comic->addElementToAssembly(caption.get(), page.get());
  caption->setPanel(panel.get());

  comic->removeElementsFromOwners({panel.get()});
  EXPECT_EQ(page->elements().size(), 1u);
  EXPECT_EQ(page->elements()[0].get(), caption.get());
  EXPECT_EQ(caption->panel(), nullptr);
  EXPECT_FALSE(comic->containsElement(picture.get()));
}

TEST(Comic, MarginsInstallNewFormatsAndKeepTemplatePageSizes) {
  auto comic = newLetterComic();
  auto page = comic->newPage();
  comic->addPage(page.get());
  // An odd size that no format would produce, so a format change that touched the template pages
  // would show at the end.
  comic->templatePages()[0]->setSize({10, 10});
  // Holds a reference to the old format, which keeps it alive for the checks after the comic has
  // switched to another one.
  Ref<PageFormat> before(comic->pageFormat());
  comic->setLeftMargin(40);
  EXPECT_NE(comic->pageFormat(), before.get());
  EXPECT_EQ(before->leftMarginInPoints(), 18.0f);
  // The size is changed on a copy, which also carries over the left margin of 40 that the safe
  // area below relies on.
  auto format = dynamicCast<PageFormat>(comic->pageFormat()->copy());
  format->setSize({400, 500});
  comic->setPageFormat(format.get());
  EXPECT_EQ(page->size(), (Size{400, 500}));
  EXPECT_EQ(page->center(), (Point{200, 250}));
  EXPECT_EQ(comic->masterPage()->size(), (Size{400, 500}));
  EXPECT_EQ(comic->templatePages()[0]->size(), (Size{10, 10}));
  // The left margin is 40 and the other three are 18, so the width is 400 - 40 - 18 = 342 and the
  // height 500 - 18 - 18 = 464.
  EXPECT_EQ(comic->safeRect(), (Rect{{40, 18}, {400 - 58, 500 - 36}}));
}

TEST(Comic, ProxySharesStylesheetAndPictures) {
  auto comic = newLetterComic();
  auto proxy = ProxyComic::createWithPageSizeOriginalComic({80, 100}, comic.get());
  EXPECT_EQ(proxy->imageManager(), comic->imageManager());
  EXPECT_EQ(proxy->stylesheet(), comic->stylesheet());
  EXPECT_EQ(proxy->pageFormat()->size(), (Size{80, 100}));
  // The small page size applies to the proxy's format only, as its master page still has the
  // letter size.
  EXPECT_EQ(proxy->masterPage()->size(), (Size{612, 792}));
}

}  // namespace
