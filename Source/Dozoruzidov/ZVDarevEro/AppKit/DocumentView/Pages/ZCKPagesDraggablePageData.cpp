/*
 * Carries a dragged page between strips as pasteboard data. On the way out, initWithPage collects
 * the page, its place and its picture directory, and writeToPasteboard archives the item, which
 * brings in encodeWithCoder. On the way in, readFromPasteboard hands the bytes to readFromData,
 * which unarchives through initWithCoder and then checks the result. Both coder methods must agree
 * on the three keys and on the form of their values.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Pages/ZCKPagesDraggablePageData.h"

#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Pasteboard/ZCKSmartCopyPaster.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageManager.h"
#include "Platform/Foundation/KeyedArchiver.h"
#include "Platform/UI/Pasteboard/Pasteboard.h"

namespace vg {

VG_DEFINE_CLASS(ZCKPagesDraggablePageData)

namespace {
const QString ImageDirectoryKey = QStringLiteral("imageDirectory");
const QString PageKey = QStringLiteral("page");
const QString IndexPathKey = QStringLiteral("indexPath");
}  // namespace

Ref<ZCKPagesDraggablePageData> ZCKPagesDraggablePageData::initWithPage(Page* page, ItemIndexPath indexPath) {
  auto data = make<ZCKPagesDraggablePageData>();
  data->m_page = Ref<Page>(page);
  data->m_indexPath = indexPath;
  Comic* comic = page ? dynamic_cast<Comic*>(page->comic()) : nullptr;
  // Without a page, a comic or an image manager the directory stays null.
  if (ImageManager* manager = comic ? comic->imageManager() : nullptr)
    data->m_imageDirectory = manager->imageDirectoryForHandles(manager->handlesOfImagesUsedByElements({page}));
  return data;
}

void ZCKPagesDraggablePageData::encodeWithCoder(Coder& coder) const {
  // A null directory is written as an empty dictionary, since readFromData rejects an item that
  // has none.
  coder.encodeObjectForKey(m_imageDirectory ? Value(m_imageDirectory) : Value(makeDictionary({})), ImageDirectoryKey);
  if (m_page) {
    // The page is archived on its own into bytes and nested as data, so reading must unwrap it
    // with the same paster. If that archive comes out empty the key is left out, and the item is
    // read back without a page.
    const QByteArray page = ZCKSmartCopyPaster::archiveRootObject(Value(m_page));
    if (!page.isEmpty()) coder.encodeObjectForKey(Value::data(page), PageKey);
  }
  coder.encodeObjectForKey(Value(makeArray({Value(int64_t(m_indexPath.section)), Value(int64_t(m_indexPath.item))})),
                           IndexPathKey);
}

Ref<Object> ZCKPagesDraggablePageData::initWithCoder(Coder& coder) {
  m_imageDirectory = coder.decodeObjectForKey(ImageDirectoryKey).dictionary();
  if (coder.containsValueForKey(PageKey))
    m_page = ZCKSmartCopyPaster::unarchiveRootObject(coder.decodeObjectForKey(PageKey).dataValue()).asRef<Page>();
  if (coder.containsValueForKey(IndexPathKey)) {
    ArrayPtr path = coder.decodeObjectForKey(IndexPathKey).array();
    // The order is section, then item, as encoded. An array of another length leaves the index
    // path as it was.
    if (path && path->size() == 2) m_indexPath = {int((*path)[0].toInt()), int((*path)[1].toInt())};
  }
  return Ref<Object>(this);
}

QByteArray ZCKPagesDraggablePageData::pasteboardPropertyListForType(const QString& type) const {
  if (type != ZCKDraggablePageDataUTI) return {};
  return KeyedArchiver::archivedDataWithRootObject(Value(Ref<Object>(const_cast<ZCKPagesDraggablePageData*>(this))));
}

bool ZCKPagesDraggablePageData::writeToPasteboard(Pasteboard& pasteboard) const {
  // Archiving comes before clearing, so a failure leaves the pasteboard's earlier contents in
  // place.
  const QByteArray data = pasteboardPropertyListForType(ZCKDraggablePageDataUTI);
  if (data.isEmpty()) return false;
  pasteboard.clearContents();
  return pasteboard.setData(data, ZCKDraggablePageDataUTI);
}

Ref<ZCKPagesDraggablePageData> ZCKPagesDraggablePageData::readFromData(const QByteArray& data) {
  if (data.isEmpty()) return nullptr;
  Ref<ZCKPagesDraggablePageData> item =
      KeyedUnarchiver::unarchivedObjectOfClasses({QStringLiteral("ZCKPagesDraggablePageData")}, data)
          .asRef<ZCKPagesDraggablePageData>();
  if (!item || !item->m_imageDirectory) return nullptr;
  // The page is optional here, so callers must be ready for page() to be null. A page that is
  // present has its elements held to the same size limit as a paste, and going over it drops the
  // whole item.
  if (item->m_page) {
    std::vector<Ref<Element>> elements;
    for (const Ref<Element>& e : item->m_page->elements()) elements.push_back(e);
    if (ZCKSmartCopyPaster::errorForOversizedPaste(elements)) return nullptr;
  }
  return item;
}

// Gives one item at most, and an empty list when the type is absent or readFromData turns the data
// down.
std::vector<Ref<ZCKPagesDraggablePageData>> ZCKPagesDraggablePageData::readFromPasteboard(Pasteboard& pasteboard) {
  if (pasteboard.availableTypeFromArray(readableTypesForPasteboard()).isEmpty()) return {};
  Ref<ZCKPagesDraggablePageData> item = readFromData(pasteboard.dataForType(ZCKDraggablePageDataUTI));
  if (!item) return {};
  return {item};
}

}  // namespace vg
