// What a page dragged out of the pages strip carries: the page, its place in the strip
// and the directory of its pictures, so that another document can bring them along.
#pragma once
#include "Platform/Foundation/Runtime.h"
#include "Platform/UI/Containers/CollectionFlowLayout.h"

namespace vg {

class Page;
class Pasteboard;

inline const QString ZCKDraggablePageDataUTI = QStringLiteral("com.zevrant.darevero.draggablePageData");

class ZCKPagesDraggablePageData : public Object {
  VG_OBJECT(ZCKPagesDraggablePageData, Object)

 public:
  ZCKPagesDraggablePageData() = default;
  // The page at that place of the strip, with the directory of the pictures it uses
  // (made by its comic's image manager).
  static Ref<ZCKPagesDraggablePageData> initWithPage(Page* page, ItemIndexPath indexPath);

  Page* page() const { return m_page.get(); }
  ItemIndexPath indexPath() const { return m_indexPath; }
  // {"workingImageDir", "packageImageDir" (when there is one), "images": {ID: {"name", "path"}}}.
  DictionaryPtr imageDirectory() const { return m_imageDirectory; }

  // The pasteboard type is the page drag type alone, read and written.
  static bool supportsSecureCoding() { return true; }
  static QStringList readableTypesForPasteboard() { return {ZCKDraggablePageDataUTI}; }
  static QStringList writableTypesForPasteboard() { return {ZCKDraggablePageDataUTI}; }
  // A keyed archive of this item for the page drag type (the page in the document's
  // archive format); empty for other types or when archiving fails.
  QByteArray pasteboardPropertyListForType(const QString& type) const;
  // Makes the pasteboard hold this item alone.
  bool writeToPasteboard(Pasteboard& pasteboard) const;
  // The item of a pasteboard's data; none for anything but a page of ours: another
  // class, a damaged archive, a page holding more than one paste may add.
  static Ref<ZCKPagesDraggablePageData> readFromData(const QByteArray& data);
  static std::vector<Ref<ZCKPagesDraggablePageData>> readFromPasteboard(Pasteboard& pasteboard);

  bool supportsCoding() const override { return true; }
  void encodeWithCoder(Coder& coder) const override;
  Ref<Object> initWithCoder(Coder& coder) override;

 private:
  Ref<Page> m_page;
  ItemIndexPath m_indexPath;
  DictionaryPtr m_imageDirectory;
};

}  // namespace vg
