/*
 * Turns the files of one folder into named layouts, which are read once and then held in memory.
 * The list stays unset until numberOfLayouts() first needs it, and the other readers go through
 * that call before they touch it. Merging adds another collection's layouts by reference, so both
 * collections then share the same layout objects. Deletion removes the file first and the list
 * entry after, so a failed removal leaves the list as it was.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Templates/ZCKPanelLayoutsCollection.h"

#include <QFileInfo>

#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Pasteboard/ZCKSmartCopyPaster.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Foundation/RegularFile.h"

namespace vg {

VG_DEFINE_CLASS(ZCKPanelLayout)
VG_DEFINE_CLASS(ZCKPanelLayoutsCollection)

namespace {
// A layout is a few panels; anything much larger is not one.
constexpr qint64 MaximumLayoutBytes = 4 * 1024 * 1024;
// No more panels than a paste may bring at once.
constexpr size_t MaximumLayoutCells = ZCKSmartCopyPaster::MaximumPastedElements;

// The file's layout dictionary; none when it does not read or holds too many panels.
DictionaryPtr readLayout(const QString& file) {
  std::optional<QByteArray> data = readRegularFileAtMost(QFile::encodeName(file), MaximumLayoutBytes, FinalLink::Follow);
  DictionaryPtr dict = data ? PropertyListSerialization::propertyListWithData(*data).dictionary() : nullptr;
  if (!dict) return nullptr;
  ArrayPtr cells = dict->get(QStringLiteral("Cells")).array();
  // A dictionary without a "Cells" array passes as a layout. The limit itself is still allowed;
  // one panel more is refused.
  return cells && cells->size() > MaximumLayoutCells ? nullptr : dict;
}
}  // namespace

Ref<ZCKPanelLayout> ZCKPanelLayout::initWithNameLayoutDict(const QString& name, const DictionaryPtr& layoutDict) {
  auto layout = make<ZCKPanelLayout>();
  layout->m_name = name;
  // The layout gets its own Dictionary object. A null one stays null, which is what isCorrupt()
  // reports.
  layout->m_layoutDict = layoutDict ? std::make_shared<Dictionary>(*layoutDict) : nullptr;
  return layout;
}

Ref<ZCKPanelLayoutsCollection> ZCKPanelLayoutsCollection::initWithNamePath(const QString& name, const QString& path) {
  auto collection = make<ZCKPanelLayoutsCollection>();
  collection->m_name = name;
  collection->m_path = path;
  return collection;
}

void ZCKPanelLayoutsCollection::loadLayouts() {
  std::vector<Ref<ZCKPanelLayout>> layouts;
  for (const QString& entry : FileManager::contentsOfDirectory(m_path).value_or(QStringList())) {
    const QString file = m_path + u'/' + entry;
    const QFileInfo info(file);
    if (info.isDir()) continue;
    // Cuts the last suffix and no more: "Two.Rows.xglayout" gives "Two.Rows", from which
    // deleteLayout() builds the same file name again.
    const QString name = info.completeBaseName();
    DictionaryPtr dict = readLayout(file);
    if (dict) layouts.push_back(ZCKPanelLayout::initWithNameLayoutDict(name, dict));
    // Other files are no layouts; a layout file that does not read, or holds more panels
    // than a paste may bring, is not listed either.
    else if (info.suffix() == ZCKLayoutTypeExtensionName) ZVLogWarn("layout file %@ does not read: not listed", file);
  }
  // Replaces the whole list, so layouts merged in earlier drop out on a reload. A folder that
  // cannot be listed gives an empty list, which still counts as loaded.
  m_collectionContents = std::move(layouts);
}

size_t ZCKPanelLayoutsCollection::numberOfLayouts() {
  if (!m_collectionContents) loadLayouts();
  return m_collectionContents->size();
}

ZCKPanelLayout* ZCKPanelLayoutsCollection::layoutAtIndex(size_t index) {
  return index < numberOfLayouts() ? (*m_collectionContents)[index].get() : nullptr;
}

std::vector<Ref<ZCKPanelLayout>> ZCKPanelLayoutsCollection::panelLayouts() {
  numberOfLayouts();
  return *m_collectionContents;
}

void ZCKPanelLayoutsCollection::mergeLayoutsFromCollection(ZCKPanelLayoutsCollection* other) {
  if (!other) return;
  // Loads this collection's own layouts first, as the loop needs a list to add to. panelLayouts()
  // returns a copy, so merging a collection into itself does not disturb the loop.
  numberOfLayouts();
  for (const Ref<ZCKPanelLayout>& layout : other->panelLayouts()) m_collectionContents->push_back(layout);
}

bool ZCKPanelLayoutsCollection::deleteLayout(ZCKPanelLayout* layout, Ref<Error>* error) {
  if (!layout) return false;
  // Holds the layout until the return, since the erase below may drop the last other reference to
  // it.
  Ref<ZCKPanelLayout> keep(layout);
  const QString file = m_path + u'/' + layout->name() + u'.' + ZCKLayoutTypeExtensionName;
  if (!FileManager::removeItem(file, error)) return false;
  if (m_collectionContents)
    std::erase_if(*m_collectionContents, [layout](const Ref<ZCKPanelLayout>& l) { return l.get() == layout; });
  return true;
}

}  // namespace vg
