// The thread handles of a selected caption: one small round handle when the caption is
// in no thread, else a numbered badge on every caption of its thread. A press picks the
// caption whose handle was hit; the platform subclass draws the badges and offers the
// thread menu. Points are page points: the handles turn with each caption themselves.
#pragma once
#include <QString>

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKOperator.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/Caption.h"

namespace vg {

class AttributedString;
class CaptionThread;
class Font;
class ZCKElementEditor;

class ZCKCaptionEditorThreadAffordance : public ZCKOperatorAffordance {
  VG_OBJECT(ZCKCaptionEditorThreadAffordance, ZCKOperatorAffordance)

 public:
  void initWithOperator(ZCKOperator* op) override;
  bool isAlignedWithEditingAngle() const override { return false; }
  ZCKElementEditor* editor() const;
  ZCKElementEditor* captionEditor() const { return editor(); }
  // The editor's own caption.
  Caption* editorCaption() const;
  // The caption whose handle was hit last, the editor's caption until then.
  Caption* caption();
  Caption* selectedCaption() const { return m_selectedCaption.get(); }
  void setSelectedCaption(Caption* caption) { m_selectedCaption = Ref<Caption>(caption); }
  void setTestSelectedCaption(Caption* caption) { setSelectedCaption(caption); }
  // The thread of the editor's caption, or none.
  CaptionThread* captionThread() const;

  static Ref<Font> labelFontOfSize(double size);
  // The caption's one-based place in the thread.
  virtual QString labelForCaption(Caption* caption);
  Ref<AttributedString> attributedLabelForCaption(Caption* caption);
  virtual Size sizeForCaptionThreadHandle(Caption* caption);
  // On the top edge a quarter of the way in from the left, turned with the caption;
  // none means `caption()`.
  Point locationForCaptionThreadHandle(Caption* caption);
  Rect rectForCaptionThreadHandle(Caption* caption);

  Rect extent() const override;
  void draw() override;
  virtual void drawThreadHandle() {}
  virtual void drawCaptionThreadIdentifier(Caption*) {}
  bool hitTest(Point point) override;

 protected:

  Ref<Caption> m_selectedCaption;
};

}  // namespace vg
