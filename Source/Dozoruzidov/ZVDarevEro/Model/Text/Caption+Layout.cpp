// Caption layout: capitals left out of the laid-out text, and the caption's container
// moving between its own layout manager and its thread's, each move undoable.
#include <algorithm>

#include "Dozoruzidov/ZVDarevEro/Model/Elements/ComicBase.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/Caption.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/CaptionThread.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/TextModelSupport.h"
#include "Dozoruzidov/ZVFoundation/ZVCoalescingUndoManager.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVShapeTextContainer.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVVerticalLayoutManager.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/Text/TextStorage.h"

namespace vg {

namespace {

// Keeps the caption's text storage and text container in step as capitals are switched on and as
// the caption enters or leaves a thread. Alone, the caption lays out its text in its own layout
// manager, less the capitals, which are drawn separately. In a thread, the thread's manager and
// storage hold the text and the caption contributes its container. Joining and leaving are built
// from container moves that each register the opposite move for undo.
size_t indexOfContainer(const LayoutManager& manager, const TextContainer* container) {
  const auto& containers = manager.textContainers();
  auto it = std::find_if(containers.begin(), containers.end(), [&](const Ref<TextContainer>& c) { return c.get() == container; });
  // A container that is not found gives the number of containers, which callers can compare with
  // the size.
  return size_t(it - containers.begin());
}

}  // namespace

LayoutManager* Caption::layoutManager() const {
  if (CaptionThread* t = thread()) return t->layoutManager();
  return TextElement::layoutManager();
}

void Caption::relayoutText() {
  TextElement::relayoutText();
  if (!effectiveStyleValue(StyleDecorativeCapsEnabled).toBool()) return;
  // Marks a new layout only when there is no storage or its text differs, so unchanged text is not
  // laid out a second time.
  syncTextStorageWithDecorativeCaps();
  // The storage lost the capitals: lay out what remains.
  if (needsToRelayout()) relayoutTextIfNeeded();
}

void Caption::syncTextStorage() {
  // A threaded caption's text lives in the thread's storage, which one caption must not overwrite.
  if (thread()) return;
  // While being edited, the text goes to the base class whole, capitals included.
  if (!textIsBeingEdited() && effectiveStyleValue(StyleDecorativeCapsEnabled).toBool()) syncTextStorageWithDecorativeCaps();
  else TextElement::syncTextStorage();
}

void Caption::syncTextStorageWithDecorativeCaps() {
  TextStorage* storage = textStorage();
  if (!storage) {
    setNeedsRelayout();
    return;
  }
  Ref<MutableAttributedString> rest;
  if (emptyString()) {
    rest = defaultEmptyAttributedString();
  } else {
    Ref<MutableAttributedString> text = string();
    size_t n = lengthAvailableForDecorativeCaps();
    // With one capital, "Once" leaves "nce"; when the capitals take the whole text, the range is
    // empty.
    rest = text->attributedSubstringFromRange({n, text->length() - n})->mutableAttributedStringCopy();
  }
  // Equal contents end the call here, which keeps relayoutText from asking for layout again and
  // again.
  if (storage->isEqualToAttributedString(*rest)) return;
  setNeedsRelayout();
  replaceTextStorageContents(*rest);
}

std::vector<GraphicsPath> Caption::textExclusionPaths() const {
  std::vector<GraphicsPath> paths = TextElement::textExclusionPaths();
  if (!RectIsEmpty(decorativeCapsRect()))
    if (Ref<ZVBezierPath> caps = decorativeCapsExclusionPath()) paths.push_back(caps->nativeBezierPath());
  return paths;
}

// Joining and leaving a thread.

void Caption::joinThread(CaptionThread* t) {
  if (!t) return;
  // A caption that was never laid out may have no container yet, and the thread needs one to flow
  // text into.
  if (!textContainer()) _configureLayoutManager();
  removeTextContainerFromLocalLayoutManager();
  // The thread has taken the text.
  TextElement::setString(MutableAttributedString::withString().get());
  setThread(t);
  const auto& captions = t->captions();
  auto it = std::find_if(captions.begin(), captions.end(), [&](const Ref<Caption>& c) { return c.get() == this; });
  // The container's place in the flow follows the caption's place in the thread, so the thread
  // should list the caption before this call; otherwise its container goes in at the index after
  // the last caption.
  addTextContainerToThreadLayoutManagerAtIndex(size_t(it - captions.begin()));
}

void Caption::leaveThread(CaptionThread*) {
  CaptionThread* t = thread();
  if (!t) return;
  // Holds the thread until the end, as clearing the caption's reference could otherwise release it
  // midway.
  Ref<CaptionThread> keep(t);
  LayoutManager* manager = t->layoutManager();
  // The container goes first, so that the test below sees only the other captions' containers:
  // with one caption in the thread, none are left and the text moves out.
  if (textContainer()) removeTextContainerFromThreadLayoutManagerAtIndex(indexOfContainer(*manager, textContainer()));
  Ref<MutableAttributedString> text;
  if (!manager->textContainers().empty()) {
    setThread(nullptr);
    text = MutableAttributedString::withString();
  } else {
    // The last caption takes the whole text with it.
    text = manager->textStorage() ? manager->textStorage()->mutableAttributedStringCopy() : MutableAttributedString::withString();
    setThread(nullptr);
  }
  TextElement::setString(text.get());
  addTextContainerToLocalLayoutManager();
  // Has an effect only once the thread is cleared, because syncTextStorage returns early while one
  // is set.
  syncTextStorage();
}

// Container moves.

void Caption::registerContainerUndo(std::function<void(Caption&)> inverse) {
  if (ZVCoalescingUndoManager* undo = undoManagerForInverseSteps(comic()))
    undo->registerUndoWithTarget(this, std::move(inverse));
}

void Caption::removeTextContainerFromLocalLayoutManager() {
  // Asks for the caption's own manager, since layoutManager() answers with the thread's while one
  // is set.
  ZVVerticalLayoutManager* own = ownLayoutManager();
  if (!own || own->textContainers().empty()) return;
  own->removeTextContainerAtIndex(0);
  // The inverse registers its own inverse when it runs, which is what makes redo work. Calls that
  // return early move nothing and register nothing.
  registerContainerUndo([](Caption& c) { c.addTextContainerToLocalLayoutManager(); });
}

void Caption::addTextContainerToLocalLayoutManager() {
  ZVVerticalLayoutManager* own = ownLayoutManager();
  if (!own || !textContainer()) return;
  own->addTextContainer(Ref<TextContainer>(textContainer()));
  setNeedsRelayout();
  registerContainerUndo([](Caption& c) { c.removeTextContainerFromLocalLayoutManager(); });
}

void Caption::removeTextContainerFromThreadLayoutManagerAtIndex(size_t index) {
  CaptionThread* t = thread();
  if (!t) return;
  t->layoutManager()->removeTextContainerAtIndex(index);
  // The index is captured so that undo restores the same place in the flow; the thread is looked
  // up when the inverse runs, and without one nothing happens.
  registerContainerUndo([index](Caption& c) { c.addTextContainerToThreadLayoutManagerAtIndex(index); });
}

void Caption::addTextContainerToThreadLayoutManagerAtIndex(size_t index) {
  CaptionThread* t = thread();
  if (!t || !textContainer()) return;
  LayoutManager* manager = t->layoutManager();
  // A container stands in the flow once.
  if (size_t at = indexOfContainer(*manager, textContainer()); at < manager->textContainers().size())
    manager->removeTextContainerAtIndex(at);
  // The index counts after the removal above: moving A to 2 in A, B, C gives B, C, A.
  manager->insertTextContainerAtIndex(Ref<TextContainer>(textContainer()), index);
  setNeedsRelayout();
  registerContainerUndo([index](Caption& c) { c.removeTextContainerFromThreadLayoutManagerAtIndex(index); });
}

}  // namespace vg
