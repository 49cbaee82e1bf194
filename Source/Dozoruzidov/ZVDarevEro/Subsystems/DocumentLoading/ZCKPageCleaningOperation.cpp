/*
 * The factory fills in the operation, and main() draws the page into m_thumbnail and then queues a
 * main-thread block that passes the operation to the document. The page is held strongly so that
 * it lasts through the drawing, the document only weakly.
 */
#include "Dozoruzidov/ZVDarevEro/Subsystems/DocumentLoading/ZCKPageCleaningOperation.h"

#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/DocumentLoading/ZCKBaseDocument.h"
#include "Dozoruzidov/ZVDarevEro/Logic/Imaging/ZCKComicImager.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Platform/Foundation/RunLoop.h"

namespace vg {

VG_DEFINE_CLASS(ZCKPageCleaningOperation)

namespace {
constexpr double PageCleaningScale = 0.5;
}

Ref<ZCKPageCleaningOperation> ZCKPageCleaningOperation::initWithDocumentAndPage(ZCKBaseDocument* document, Page* page) {
  auto operation = make<ZCKPageCleaningOperation>();
  operation->m_document = WeakRef<ZCKBaseDocument>(document);
  operation->m_page = page;
  return operation;
}

ZCKPageCleaningOperation::~ZCKPageCleaningOperation() = default;

Ref<ZVImage> ZCKPageCleaningOperation::thumbnail() const {
  return Ref<ZVImage>(static_cast<ZVImage*>(m_thumbnail.get()));
}

void ZCKPageCleaningOperation::main() {
  if (isCancelled() || !m_page) return;
  {
    ZCKComicImager imager;
    m_thumbnail = imager.imageOfPageScaleTrim(m_page.get(), PageCleaningScale, false);
  }
  // A cancel may arrive while the page is being drawn, so the flag is read again before delivery.
  if (isCancelled()) return;
  // The queued block holds its own reference, which keeps the operation and its image alive after
  // main() returns.
  Ref<ZCKPageCleaningOperation> self(this);
  RunLoop::performOnMainThread(
      [self] {
        if (Ref<ZCKBaseDocument> document = self->m_document.lock())
          document->updatePageThumbnailFromCleaningOperation(self.get());
      },
      false);
}

}  // namespace vg
