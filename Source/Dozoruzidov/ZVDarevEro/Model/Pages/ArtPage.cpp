/*
 * Adds an artwork picture and a list of guides to a page. Both can be read and set by key and
 * announce their changes, so undo can record and restore them, and both are copied and archived
 * with the page. setArtWork() keeps use() and unuse() paired, with the destructor giving up the
 * last use. Drawing is split: fillPathWithContext() paints the white background and the artwork,
 * while letteringContentWithContext() renders the elements into a picture of their own.
 */
#include "Dozoruzidov/ZVDarevEro/Model/Pages/ArtPage.h"

#include <algorithm>

#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Drawing/ComicDrawingContext.h"
#include "Dozoruzidov/ZVDarevEro/Model/Drawing/DrawingSupport.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageHandle.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageManager.h"
#include "Dozoruzidov/ZVGraphics2DKit/Geometry/AffineTransformZVAdditions.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVLayeredBitmapImageRep.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVLayeredBitmapLayer.h"
#include "Dozoruzidov/ZVGraphics2DKit/Paths/ZVBezierPath.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Graphics/Color.h"

namespace vg {

VG_DEFINE_CLASS(ArtPage)

namespace {
const QString ArtGuidesKey = QStringLiteral("artGuides");
const QString ArtWorkKey = QStringLiteral("artWork");
}  // namespace

void ArtPage::describe(ClassBuilder<ArtPage>& b) {
  addElementClassMethods<ArtPage>(b);
}

const KeySet& ArtPage::otherUndoableProperties() {
  static const KeySet keys = Page::otherUndoableProperties() | KeySet{ArtWorkKey, ArtGuidesKey};
  return keys;
}

ArtPage::~ArtPage() {
  if (m_artWork) m_artWork->unuse();
}

void ArtPage::setArtWork(ImageHandle* handle) {
  // The reference taken here keeps the handle alive until the member holds it. use() comes before
  // unuse() so that setting the current handle again does not drop its last use on the way.
  Ref<ImageHandle> keep(handle);
  if (handle) handle->use();
  if (m_artWork) m_artWork->unuse();
  announce(ArtWorkKey, [&] { m_artWork = keep; });
}

void ArtPage::setArtGuides(const std::vector<Ref<ArtGuide>>& guides) {
  announce(ArtGuidesKey, [&] { m_artGuides = guides; });
}

// The artwork and the guide list are object-valued keys, for the undo tracking.
Value ArtPage::valueForKey(const QString& key) const {
  if (key == ArtWorkKey) return Value(m_artWork);
  if (key == ArtGuidesKey) {
    // A new array is built on each call, so a value recorded for undo is not altered by later
    // inserts or removals; the guides in it are still shared.
    auto list = makeArray();
    for (const auto& g : m_artGuides) list->push_back(Value(g));
    return Value(list);
  }
  return Page::valueForKey(key);
}

void ArtPage::setValueForKey(const Value& value, const QString& key) {
  if (key == ArtWorkKey) return setArtWork(value.as<ImageHandle>());
  // Entries that are not guides are dropped and repeats keep their first place: [A, B, A] becomes
  // [A, B]. A value that is no array empties the list.
  if (key == ArtGuidesKey) {
    std::vector<Ref<ArtGuide>> guides;
    if (ArrayPtr list = value.array())
      for (const Value& v : *list)
        if (auto* g = v.as<ArtGuide>(); g && std::find(guides.begin(), guides.end(), Ref<ArtGuide>(g)) == guides.end())
          guides.emplace_back(g);
    return setArtGuides(guides);
  }
  Page::setValueForKey(value, key);
}

ArtGuide* ArtPage::artGuideAtIndex(size_t index) const {
  return index < m_artGuides.size() ? m_artGuides[index].get() : nullptr;
}

void ArtPage::insertObjectInArtGuidesAtIndex(ArtGuide* guide, size_t index) {
  // index may equal the size, which appends: with 3 guides, 3 is accepted and 4 ignored. Null and
  // guides already in the list are ignored too, without a change notice.
  if (!guide || index > m_artGuides.size()) return;
  if (std::any_of(m_artGuides.begin(), m_artGuides.end(), [&](const Ref<ArtGuide>& g) { return g.get() == guide; }))
    return;
  willChangeValueForKey(ArtGuidesKey);
  m_artGuides.insert(m_artGuides.begin() + ptrdiff_t(index), Ref<ArtGuide>(guide));
  didChangeValueForKey(ArtGuidesKey);
}

void ArtPage::removeObjectFromArtGuidesAtIndex(size_t index) {
  if (index >= m_artGuides.size()) return;
  willChangeValueForKey(ArtGuidesKey);
  m_artGuides.erase(m_artGuides.begin() + ptrdiff_t(index));
  didChangeValueForKey(ArtGuidesKey);
}

void ArtPage::removeArtGuide(ArtGuide* guide) {
  auto it = std::find_if(m_artGuides.begin(), m_artGuides.end(), [&](const Ref<ArtGuide>& g) { return g.get() == guide; });
  // Removal goes through the index version so that the change is announced; a guide not in the
  // list changes nothing.
  if (it != m_artGuides.end()) removeObjectFromArtGuidesAtIndex(size_t(it - m_artGuides.begin()));
}

// Tags need not be unique; the first match in list order wins.
ArtGuide* ArtPage::artGuideWithTag(int32_t tag) const {
  for (const Ref<ArtGuide>& g : m_artGuides)
    if (g->tag() == tag) return g.get();
  return nullptr;
}

Ref<ZVImage> ArtPage::artWorkPicture() const { return m_artWork ? m_artWork->image() : nullptr; }

double ArtPage::artWorkDPI() const {
  Ref<ZVImage> picture = artWorkPicture();
  if (!picture || width() == 0) return 0;
  Ref<ZVImageRep> rep = picture->imageRep();
  if (!rep) return 0;
  // Page widths are in points, 72 to the inch: 2550 pixels across 612 points give 300.
  return rep->pixelSize().width / width() * 72;
}

bool ArtPage::isEmpty() const {
  if (!Page::isEmpty()) return false;
  Ref<ZVImage> picture = artWorkPicture();
  // Artwork counts as content only when it is a layered bitmap whose root holds at least one
  // sublayer.
  auto* layered = picture ? dynamic_cast<ZVLayeredBitmapImageRep*>(picture->imageRep().get()) : nullptr;
  if (!layered) return true;
  Ref<ZVLayeredBitmapLayer> root = layered->rootLayer();
  return !root || root->sublayers().empty();
}

bool ArtPage::isUsingImage(const Value& handle) const {
  if (m_artWork && Value(m_artWork).isEqual(handle)) return true;
  return Page::isUsingImage(handle);
}

ValueArray ArtPage::imageHandles() const {
  ValueArray handles;
  if (m_artWork) handles.push_back(Value(m_artWork));
  for (const Value& v : Page::imageHandles()) handles.push_back(v);
  return handles;
}

void ArtPage::reconnectImagesFromComic(ComicBase* c) {
  // The handle is swapped for the one with the same image ID in the comic's own manager; when
  // there is none, the present handle stays.
  if (m_artWork)
    if (auto* comic = dynamic_cast<Comic*>(c); comic && comic->imageManager())
      if (Ref<ImageHandle> own = comic->imageManager()->handleForID(m_artWork->imageID())) setArtWork(own.get());
  Page::reconnectImagesFromComic(c);
}

void ArtPage::fillPathWithContext(GraphicsContext& gc, const ZVBezierPath* path, ComicDrawingContext& context) {
  CurrentContextForDrawing current(gc);
  if (context.shouldDrawPageBackground()) {
    gc.saveGState();
    gc.setFillColor({1, 1, 1, 1});
    fillPathInContext(gc, path);
    gc.restoreGState();
  }
  Ref<ZVImage> picture = artWorkPicture();
  if (!picture) return;
  ZVImageDrawingOptions options;
  if (!context.highQuality()) options.interpolationQuality = 1;
  Rect r = frame();
  // The flip must not outlive this picture, so the state is saved first and restored straight
  // after.
  gc.saveGState();
  flipContextAroundRect(gc, r);
  picture->drawInRect(r, options);
  gc.restoreGState();
}

Ref<ZVImage> ArtPage::letteringContentWithContext(ComicDrawingContext& context) {
  if (elements().empty()) return nullptr;
  double s = context.scale();
  Size pageSize = size();
  Size pictureSize{pageSize.width * s, pageSize.height * s};
  Ref<ZVImage> picture = ZVImage::createWithCGSize(pictureSize);
  if (!picture) return nullptr;
  picture->lockFocus();
  if (GraphicsContext* gc = GraphicsContext::current()) {
    // The flip is set up in picture units and the page-to-picture scaling added after it, so page
    // points are scaled first and then flipped. At scale 2, a 600 by 800 page fills 1200 by 1600.
    flipContextAroundRect(*gc, {{0, 0}, pictureSize});
    gc->concatCTM(transformFromRectToRect({{0, 0}, pageSize}, {{0, 0}, pictureSize}));
    drawElementsInRectWithContext(*gc, frame(), context);
  }
  picture->unlockFocus();
  return picture;
}

Ref<Object> ArtPage::copy() const {
  Ref<ArtPage> copy = dynamicCast<ArtPage>(Page::copy());
  if (!copy) return nullptr;
  // Guides are copied one by one so that editing the new page's guides leaves the original's
  // alone.
  for (const Ref<ArtGuide>& g : m_artGuides)
    if (auto guide = dynamicCast<ArtGuide>(g->copy())) copy->addArtGuide(guide.get());
  if (m_artWork) copy->setArtWork(dynamicCast<ImageHandle>(m_artWork->copy()).get());
  return copy;
}

void ArtPage::encodeWithCoder(Coder& coder) const {
  auto guides = makeArray();
  for (const Ref<ArtGuide>& g : m_artGuides) guides->push_back(Value(g));
  coder.encodeObjectForKey(Value(guides), ArtGuidesKey);
  coder.encodeObjectForKey(Value(m_artWork), ArtWorkKey);
  Page::encodeWithCoder(coder);
}

Ref<Object> ArtPage::initWithCoder(Coder& coder) {
  Page::initWithCoder(coder);
  m_artGuides.clear();
  if (ArrayPtr guides = coder.decodeObjectForKey(ArtGuidesKey).array())
    for (const Value& v : *guides)
      if (auto guide = v.asRef<ArtGuide>()) m_artGuides.push_back(guide);
  // setArtWork() is used here, not a plain assignment, so that the destructor's unuse() has its
  // matching use().
  if (coder.containsValueForKey(ArtWorkKey)) setArtWork(coder.decodeObjectForKey(ArtWorkKey).asRef<ImageHandle>().get());
  return Ref<Object>(this);
}

}  // namespace vg
