#include "Dozoruzidov/ZVDarevEro/Model/Text/TextModelSupport.h"

#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/ComicBase.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVFoundation/ZVCoalescingUndoManager.h"

namespace vg {

int32_t textModelPageNumber(Page* page, ComicBase* comic) {
  if (!page) return 0;
  if (Value number = textModelValueForKey(page, QStringLiteral("currentPageNumber"))) return number.toInt();
  if (ComicBase* own = page->comic()) comic = own;
  return comic ? comic->pageNumberForPage(page) : 0;
}

int64_t textModelNumberOfPages(ComicBase* comic) {
  if (auto* c = dynamic_cast<Comic*>(comic)) return int64_t(c->pages().size());
  return textModelValueForKey(comic, QStringLiteral("numberOfPages")).toInt64();
}

bool textModelComicIsOpening(ComicBase* comic) {
  if (auto* c = dynamic_cast<Comic*>(comic)) return c->isOpening();
  return textModelValueForKey(comic, QStringLiteral("isOpening")).toBool();
}

Date textModelOpeningDate(ComicBase* comic) {
  if (auto* c = dynamic_cast<Comic*>(comic)) return c->openingDate();
  return textModelValueForKey(comic, QStringLiteral("openingDate")).date();
}

Rect textModelPageRect(ComicBase* comic) {
  if (auto* c = dynamic_cast<Comic*>(comic)) return c->pageRect();
  return textModelValueForKey(comic, QStringLiteral("pageRect")).rect();
}

ZVCoalescingUndoManager* undoManagerForInverseSteps(ComicBase* comic) {
  ZVCoalescingUndoManager* undo = comic ? comic->undoManager() : nullptr;
  if (!undo || (undo->isUndoing() && !comic->redoSupported())) return nullptr;
  return undo;
}

}  // namespace vg
