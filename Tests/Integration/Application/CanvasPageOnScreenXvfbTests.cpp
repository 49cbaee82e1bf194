// One page is on screen, selected and edited, in a real X server: insertions after
// another page is chosen in the pages land on that page and Delete takes the last away; ending
// master-page editing shows the page again and new pages follow it; the editing page's
// outline moves with a click; a page number dragged to the next page shows its number.
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include "Application/ZKADocumentController.h"
#include "Dozoruzidov/ZVAppKit/ImageWells/ZVCollectionView.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Pages/ZCKPagesCollectionViewAppKitController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/ViewSettings.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/Caption.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/TextElement.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVAttributedStringAdditions.h"
#include "Dozoruzidov/ZVFoundation/Controllers/ZVArrayController.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/UI/Views/ClipView.h"
#include "Support/ImageFixtures.h"
#include "Support/PageRowInXServer.h"
#include "TestSupport.h"

namespace vg {
namespace {

// X keysyms, without the X headers: their macros would break the headers of the sources
// compiled with this one.
constexpr unsigned long KeyDelete = 0xffff, KeyZ = 0x7a, KeyControl = 0xffe3;

bool inside(const Rect& outer, const Rect& inner) {
  return RectGetMinX(inner) >= RectGetMinX(outer) && RectGetMinY(inner) >= RectGetMinY(outer) &&
         RectGetMaxX(inner) <= RectGetMaxX(outer) && RectGetMaxY(inner) <= RectGetMaxY(outer);
}

class PageOnScreenInXServer : public test::PageRowInXServer {
 protected:
  // The three pages on screen at once.
  float zoom() const override { return 0.4f; }
  void SetUp() override {
    PageRowInXServer::SetUp();
    controller()->revealPage(pageAt(0));
    settle();
  }
  // Reads the saved file back as another window would.
  Ref<ZKADocument> saveAndReadBack(const QString& name) {
    const QString path = m_folder.file(name);
    m_window->setSavePathChooser([path] { return path; });
    EXPECT_TRUE(m_window->saveDocument());
    auto document = make<ZKADocument>();
    EXPECT_TRUE(document->readFromPath(path, ZKADocumentController::typeForContentsOfPath(path)));
    return document;
  }
  // The pixels of the shot, a screen pixel either side of the top edge of the page's safe
  // area where the editing page's outline runs, that are not the page's white.
  int outlinePixels(const QImage& image, Page* page) const {
    const Rect safe = comic()->safeRect();
    const double pixel = 1 / zoom();
    int count = 0;
    for (double x = RectGetMinX(safe) + 10; x < RectGetMaxX(safe) - 10; x += pixel)
      for (int dy = -1; dy <= 1; ++dy) count += shownAt(image, page, {x, RectGetMinY(safe) + dy * pixel}) != QColor(Qt::white);
    return count;
  }
  // Whether the page's slot on the canvas is in the visible area.
  bool isShown(Page* page) const {
    const long index = controller()->indexOfPage(page);
    return index >= 0 &&
           RectIntersectsRect(controller()->clipView()->documentVisibleRect(), controller()->drawableRectForPageAtIndex(size_t(index)));
  }
};

TEST_F(PageOnScreenInXServer, InsertionsLandOnThePageChosenInThePagesAndDeleteTakesTheLastAway) {
  Page* first = pageAt(0);
  Page* third = pageAt(2);
  dvc()->selectPage(first);
  settle();
  // A picture inserted on page 1 leaves its insertion point behind.
  QImage picture(80, 60, QImage::Format_RGB32);
  picture.fill(qRgb(30, 160, 60));
  const QString file = m_folder.file(QStringLiteral("Green.png"));
  ASSERT_TRUE(test::writeBytes(file, test::encodeQImage(picture, "png")));
  controller()->setImageFileChooser([file] { return QStringList{file}; });
  ASSERT_TRUE(choose({QStringLiteral("Insert"), QStringLiteral("Image…")}));
  ASSERT_EQ(elementsOf(first, Image::staticClass()).size(), 1u);

  // Page 3 chosen in the pages beside the canvas.
  ASSERT_TRUE(choose({QStringLiteral("View"), QStringLiteral("Show or Hide Pages")}));
  ASSERT_TRUE(m_window->pagesController()->isShown());
  ZVCollectionView* strip = m_window->pagesController()->collectionView();
  ASSERT_TRUE(strip && strip->window());
  strip->scrollToItem({0, 2});
  settle();
  const Rect cell = strip->frameForItemAtIndexPath({0, 2});
  const Point pixel = PointApplyAffineTransform(ZVCenterOfRect(cell), strip->transformToWindowPixels());
  const double ratio = m_window->window()->backingScaleFactor();
  click(m_window->window()->widget()->mapToGlobal(QPoint(int(std::lround(pixel.x / ratio)), int(std::lround(pixel.y / ratio)))));
  ASSERT_EQ(dvc()->selectedPage(), third);

  const Rect pageRect = comic()->pageRect();
  ASSERT_TRUE(choose({QStringLiteral("Insert"), QStringLiteral("Caption")}));
  ASSERT_EQ(elementsOf(third, Caption::staticClass()).size(), 1u);
  EXPECT_TRUE(inside(pageRect, third->elements().back()->frame()));
  for (const char* shape : {"Star", "Oval", "Polygon", "Diamond", "Triangle"}) {
    ASSERT_TRUE(choose({QStringLiteral("Insert"), QStringLiteral("Shape"), QString::fromLatin1(shape)})) << shape;
    ASSERT_FALSE(third->elements().empty());
    Element* inserted = third->elements().back().get();
    EXPECT_TRUE(inside(pageRect, inserted->frame())) << shape;
    EXPECT_EQ(dvc()->selectedElements(), std::vector<Element*>{inserted}) << shape;
  }
  shot(QStringLiteral("inserted-on-page-3.png"));

  // Delete at once: the triangle goes, the rest stays.
  Element* triangle = third->elements().back().get();
  typeKey(KeyDelete);
  EXPECT_EQ(elementsOf(third, Shape::staticClass()).size(), 4u);
  EXPECT_EQ(std::find_if(third->elements().begin(), third->elements().end(),
                         [&](const Ref<Element>& e) { return e.get() == triangle; }),
            third->elements().end());

  Ref<ZKADocument> saved = saveAndReadBack(QStringLiteral("Inserted.vignora"));
  ASSERT_TRUE(saved->comic());
  Page* savedThird = saved->comic()->pages()[2].get();
  ASSERT_EQ(savedThird->elements().size(), 5u);
  for (const Ref<Element>& e : savedThird->elements()) EXPECT_TRUE(inside(pageRect, e->frame()));
  saved->close();
}

TEST_F(PageOnScreenInXServer, EndingMasterPageEditingShowsThePageAgainAndNewPagesFollowIt) {
  Page* third = pageAt(2);
  click(onPage(third, {150, 150}));
  ASSERT_EQ(dvc()->selectedPage(), third);
  // Twice, from the menu.
  ASSERT_TRUE(choose({QStringLiteral("Page"), QStringLiteral("Edit Master Page")}));
  ASSERT_TRUE(dvc()->editingMasterPage());
  ASSERT_TRUE(choose({QStringLiteral("Page"), QStringLiteral("Edit Master Page")}));
  ASSERT_FALSE(dvc()->editingMasterPage());
  EXPECT_EQ(dvc()->selectedPage(), third);
  EXPECT_EQ(controller()->editingPage(), third);
  EXPECT_EQ(dvc()->pagesController()->selectionIndex(), 2u);
  EXPECT_TRUE(isShown(third));
  ASSERT_TRUE(choose({QStringLiteral("Page"), QStringLiteral("Duplicate Page")}));
  ASSERT_EQ(comic()->pages().size(), 4u);
  EXPECT_EQ(dvc()->selectedPage(), pageAt(3));

  // Once, and undone.
  Page* copy = pageAt(3);
  ASSERT_TRUE(choose({QStringLiteral("Page"), QStringLiteral("Edit Master Page")}));
  typeKey(KeyZ, {KeyControl});
  ASSERT_FALSE(dvc()->editingMasterPage());
  EXPECT_EQ(dvc()->selectedPage(), copy);
  ASSERT_TRUE(choose({QStringLiteral("Page"), QStringLiteral("New Page")}));
  ASSERT_EQ(comic()->pages().size(), 5u);
  EXPECT_EQ(pageAt(3), copy);
  EXPECT_EQ(dvc()->selectedPage(), pageAt(4));
}

TEST_F(PageOnScreenInXServer, AClickOnAnotherPagesCanvasMovesTheOutlineThere) {
  Page* first = pageAt(0);
  Page* second = pageAt(1);
  dvc()->selectPage(first);
  settle();
  const QImage before = screenShot(QStringLiteral("outline-on-page-1.png"));
  EXPECT_GT(outlinePixels(before, first), 20);
  EXPECT_EQ(outlinePixels(before, second), 0);

  click(onPage(second, {150, 150}));
  ASSERT_EQ(dvc()->selectedPage(), second);
  const QImage after = screenShot(QStringLiteral("outline-on-page-2.png"));
  EXPECT_GT(outlinePixels(after, second), 20);
  EXPECT_EQ(outlinePixels(after, first), 0);
}

TEST_F(PageOnScreenInXServer, APageNumberDraggedToTheNextPageShowsThatPagesNumber) {
  Page* first = pageAt(0);
  Page* second = pageAt(1);
  dvc()->selectPage(first);
  StyleDef* style = comic()->stylesheet()->styleWithNameType(StyleNameDefault, QStringLiteral("Caption"));
  Ref<Caption> caption = Caption::captionWithStyleAndText(style, QStringLiteral("Page ?"));
  Ref<MutableAttributedString> text = caption->string()->mutableAttributedStringCopy();
  text->addAttribute(ZVTokenAttributeName, Value(makeDictionary({{ZVTokenKindKey, Value(ZCKTokenPageNumberKindKey)}})), {5, 1});
  caption->setString(text.get());
  caption->setVirgin(false);
  caption->resizeToSize({160, 60});
  comic()->addElementToAssembly(caption.get(), first);
  caption->moveToPoint({300, 200});
  first->updateAllTokensForPage(first);
  settle();
  ASSERT_EQ(caption->string()->string(), QStringLiteral("Page 1"));

  // Across the gutter into the page on the right.
  std::vector<QPoint> path;
  for (int i = 0; i <= 10; ++i) path.push_back(onPage(first, {300.0 + 60 * i, 200}));
  drag(path);
  ASSERT_EQ(caption->page(), second);
  EXPECT_EQ(caption->string()->string(), QStringLiteral("Page 2"));
  shot(QStringLiteral("page-number-dragged.png"));

  Ref<ZKADocument> saved = saveAndReadBack(QStringLiteral("Numbered.vignora"));
  ASSERT_TRUE(saved->comic());
  std::vector<QString> texts;
  for (const Ref<Element>& e : saved->comic()->pages()[1]->elements())
    if (auto* c = dynamic_cast<Caption*>(e.get())) texts.push_back(c->string()->string());
  EXPECT_EQ(texts, std::vector<QString>{QStringLiteral("Page 2")});
  saved->close();
}

}  // namespace
}  // namespace vg
