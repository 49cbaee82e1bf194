// The stack of text selection controllers: the elements controller at the bottom, an
// in-place text editor's controller on top while it edits.
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Selection/ZCKBaseDocumentViewController.h"
#include "Dozoruzidov/ZVFoundation/Controllers/ZVArrayController.h"

namespace vg {

namespace {
const QString TextSelectionControllerKey = QStringLiteral("textSelectionController");
}

ZVObjectController* ZCKBaseDocumentViewController::textSelectionController() const {
  return m_textSelectionControllerStack.back().get();
}

void ZCKBaseDocumentViewController::pushTextSelectionController(ZVObjectController* controller) {
  if (!controller) return;
  willChangeValueForKey(TextSelectionControllerKey);
  m_textSelectionControllerStack.push_back(Ref<ZVObjectController>(controller));
  didChangeValueForKey(TextSelectionControllerKey);
}

// The elements controller stays: an editor that pops more than it pushed changes nothing.
void ZCKBaseDocumentViewController::popTextSelectionController() {
  if (m_textSelectionControllerStack.size() <= 1) return;
  willChangeValueForKey(TextSelectionControllerKey);
  m_textSelectionControllerStack.pop_back();
  didChangeValueForKey(TextSelectionControllerKey);
}

}  // namespace vg
