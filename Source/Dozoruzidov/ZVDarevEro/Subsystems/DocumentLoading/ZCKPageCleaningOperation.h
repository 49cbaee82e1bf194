// Renders one stale page thumbnail at half the page's scale and hands it to the
// document on the main thread. A cancelled operation renders and delivers nothing, and
// neither does one whose document has gone: the operation does not keep it.
#pragma once
#include "Platform/Foundation/OperationQueue.h"

namespace vg {

class Page;
class ZCKBaseDocument;
class ZVImage;

inline const QString ZCKPageCleanedNotification = QStringLiteral("ZCKPageCleanedNotification");
inline const QString ZCKPageKey = QStringLiteral("ZCKPageKey");

class ZCKPageCleaningOperation : public Operation {
  VG_OBJECT(ZCKPageCleaningOperation, Operation)
 public:
  ZCKPageCleaningOperation() = default;
  static Ref<ZCKPageCleaningOperation> initWithDocumentAndPage(ZCKBaseDocument* document, Page* page);
  ~ZCKPageCleaningOperation() override;

  void main() override;
  Page* page() const { return m_page.get(); }
  // The rendered image; none before rendering or when the page could not be drawn.
  Ref<ZVImage> thumbnail() const;

 private:
  WeakRef<ZCKBaseDocument> m_document;
  Ref<Page> m_page;
  Ref<Object> m_thumbnail;
};

}  // namespace vg
