// The in-place editor of a caption thread: this view over the first edited caption and one
// plain text view over each other caption, all on the thread's shared layout manager, so
// text typed in one flows on through the others. The views edit the thread's text itself;
// commit and abandon both keep what was typed, recorded as one change of the thread's text.
#pragma once
#include <vector>

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/TextEditing/ZCKTextElementTextView.h"

namespace vg {

class Caption;
class CaptionThread;
class MutableAttributedString;
class TextViewDelegate;
class ZCKComicViewController;

class ZCKThreadedTextView : public ZCKTextElementTextView {
  VG_OBJECT(ZCKThreadedTextView, ZCKTextElementTextView)

 public:
  // The thread editor for the caption; none when the caption has no text container.
  static Ref<ZCKThreadedTextView> create(ZCKComicViewController* controller, Caption* caption);
  static void describe(ClassBuilder<ZCKThreadedTextView>&) {}

  // This view's delegate and every other caption view's.
  void setDelegateOfAllViews(TextViewDelegate* delegate);
  // Collapses the selection, takes the other caption views away, then this view.
  void removeFromSuperviewWithOtherViews();
  const std::vector<Ref<TextView>>& otherCaptionViews() const { return m_otherCaptionViews; }
  ZCKComicViewController* controller() const { return m_controller.lock().get(); }
  void setController(ZCKComicViewController* controller);

  void prepareForEditing() override;
  void commitEdits() override;
  void abandonEdits() override;

 private:
  void recordEditInModel();

  std::vector<Ref<TextView>> m_otherCaptionViews;
  WeakRef<ZCKComicViewController> m_controller;
  Ref<CaptionThread> m_thread;
  Ref<MutableAttributedString> m_textBeforeEditing;
};

}  // namespace vg
