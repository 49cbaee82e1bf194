/*
 * Builds, runs and takes down the set of text views that edit one caption thread. The views type
 * straight into the thread's text, so that text has already changed when the edit ends.
 * prepareForEditing therefore keeps the text from before, and both ways of ending go through
 * recordEditInModel, which replays the edit as one change before the undo group closes.
 * prepareForEditing must follow create, which sets the element that the thread is found through.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/TextEditing/ZCKThreadedTextView.h"

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/View/ZCKComicView.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/ComicBase.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/Caption.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/CaptionThread.h"
#include "Dozoruzidov/ZVFoundation/ZVCoalescingUndoManager.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVShapeTextContainer.h"
#include "Platform/Foundation/UndoManager.h"
#include "Platform/Text/AttributedString.h"

namespace vg {

VG_DEFINE_CLASS(ZCKThreadedTextView)

Ref<ZCKThreadedTextView> ZCKThreadedTextView::create(ZCKComicViewController* controller, Caption* caption) {
  if (!caption) return nullptr;
  caption->relayoutText();
  if (!caption->textContainer()) return nullptr;
  const Rect frame = controller ? controller->textFrameForElement(caption) : RectZero;
  Ref<ZCKThreadedTextView> view = make<ZCKThreadedTextView>();
  view->initWithFrameTextContainer(frame, caption->textContainer());
  CaptionThread* thread = caption->thread();
  if (thread) {
    for (const Ref<Caption>& other : thread->captions()) {
      // Captions without a text container get no view, so there may be fewer views than captions.
      if (other.get() == caption || !other->textContainer()) continue;
      const Rect otherFrame = controller ? controller->textFrameForElement(other.get()) : RectZero;
      Ref<TextView> otherView = TextView::create(otherFrame, other->textContainer());
      const Point offset = other->textOffset();
      otherView->setTextContainerInset({offset.x, offset.y});
      otherView->setDrawsBackground(false);
      if (controller && controller->comicView()) controller->comicView()->addSubview(otherView.get());
      view->m_otherCaptionViews.push_back(otherView);
    }
  }
  // The element is the thread's first caption even when a later one is being edited: open B of A,
  // B, C and the view lies over B while its element is A.
  view->setElement(thread && !thread->captions().empty() ? thread->captions().front().get() : caption);
  return view;
}

void ZCKThreadedTextView::setController(ZCKComicViewController* controller) {
  m_controller = WeakRef<ZCKComicViewController>(controller);
}

void ZCKThreadedTextView::setDelegateOfAllViews(TextViewDelegate* delegate) {
  setDelegate(delegate);
  for (const Ref<TextView>& other : m_otherCaptionViews) other->setDelegate(delegate);
}

void ZCKThreadedTextView::removeFromSuperviewWithOtherViews() {
  setSelectedRange({0, 0});
  for (const Ref<TextView>& other : m_otherCaptionViews) other->removeFromSuperview();
  m_otherCaptionViews.clear();
  removeFromSuperview();
}

void ZCKThreadedTextView::prepareForEditing() {
  setDrawsBackground(true);
  setAllowsUndo(true);
  auto* caption = dynamic_cast<Caption*>(element());
  m_thread = Ref<CaptionThread>(caption ? caption->thread() : nullptr);
  m_textBeforeEditing = m_thread ? m_thread->text() : nullptr;
  beginEditUndoGroup(comicUndoManager());
}

// The views typed into the thread's own text; the document learns of it here, as the
// thread's text changing once from what it was to what it is now.
void ZCKThreadedTextView::recordEditInModel() {
  // With no thread, or on a second call, there is nothing to compare and nothing is recorded.
  if (!m_thread || !m_textBeforeEditing) return;
  Ref<MutableAttributedString> typed = m_thread->text();
  if (!typed->isEqualToAttributedString(*m_textBeforeEditing)) {
    UndoManager* undo = comicUndoManager();
    // The old text goes back unregistered, so that undo sees one change: after "Hi" became "Hi
    // all", the text returns silently to "Hi", then goes to "Hi all" on the record.
    if (undo) undo->disableUndoRegistration();
    m_thread->setText(m_textBeforeEditing.get());
    if (undo) undo->enableUndoRegistration();
    m_thread->setText(typed.get());
  }
  m_thread = nullptr;
  m_textBeforeEditing = nullptr;
}

void ZCKThreadedTextView::commitEdits() {
  // Recorded before the group closes, so that the change falls inside it.
  recordEditInModel();
  endEditUndoGroup(QStringLiteral("Typing"));
}

// What was typed stays, as one step.
void ZCKThreadedTextView::abandonEdits() {
  recordEditInModel();
  endEditUndoGroup(QStringLiteral("Typing"));
}

}  // namespace vg
