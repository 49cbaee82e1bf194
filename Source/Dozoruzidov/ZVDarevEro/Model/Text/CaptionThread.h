// A caption thread: one text and one layout manager whose containers are those of
// its captions, in order, so that the text flows from caption to caption.
#pragma once
#include <vector>

#include "Dozoruzidov/ZVDarevEro/Model/Elements/UndoableObject.h"
#include "Platform/Text/LayoutManager.h"

namespace vg {

class AttributedString;
class Caption;
class ComicBase;
class MutableAttributedString;
class TextStorage;
class ZVVerticalLayoutManager;

class CaptionThread : public UndoableObject, public LayoutManagerDelegate {
  VG_OBJECT(CaptionThread, UndoableObject)
 public:
  // A new thread with the next colour index (decoded threads keep theirs).
  static Ref<CaptionThread> create();
  CaptionThread();
  ~CaptionThread() override;
  static void describe(ClassBuilder<CaptionThread>& builder);
  static const KeySet& otherUndoableProperties();
  const KeySet& undoableProperties() const override { return otherUndoableProperties(); }

  ZVVerticalLayoutManager* layoutManager() const { return m_layoutManager.get(); }
  const std::vector<Ref<Caption>>& captions() const { return m_captions; }
  // A copy of the flow's text.
  Ref<MutableAttributedString> text() const;
  // Replaces the whole text in one edit.
  void setText(const AttributedString* text);
  void setTextObject(Ref<AttributedString> text) { setText(text.get()); }
  ComicBase* comic() const;
  void setComic(ComicBase* comic);
  uint64_t colorIndex() const { return m_colorIndex; }
  Value threadColor() const { return threadColorForIndex(m_colorIndex); }
  static Value threadColorForIndex(uint64_t index);
  QString startingWords() const;

  // Captions in the flow, by index into `captions`.
  void addCaptionAtIndex(Caption* caption, size_t index);
  void removeCaptionAtIndex(Caption* caption, size_t index);
  void moveCaptionToIndex(Caption* caption, size_t index);
  void setCaptionToIndex(Caption* caption, size_t index);
  void setTextContainerToIndex(TextContainer* container, size_t index);
  // After reading: the text flows through the captions in the thread's order, whatever
  // order their containers joined the flow while they were read.
  void orderTextContainersByCaptions();
  void insertObjectInCaptionsAtIndex(Caption* caption, size_t index);
  void removeObjectFromCaptionsAtIndex(size_t index);
  void resequenceCaption(Caption* caption);

  // Layout-manager delegate.
  void layoutManagerDidInvalidateLayout(LayoutManager& manager) override;
  void layoutManagerDidCompleteLayoutForTextContainer(LayoutManager& manager, TextContainer* container,
                                                      bool atEnd) override;

  bool supportsCoding() const override { return true; }
  void encodeWithCoder(Coder& coder) const override;
  Ref<Object> initWithCoder(Coder& coder) override;
  QString description() const override;

 private:
  void registerUndo(std::function<void(CaptionThread&)> inverse);
  size_t indexOfCaption(const Caption* caption) const;

  Ref<ZVVerticalLayoutManager> m_layoutManager;
  Ref<TextStorage> m_textStorage;
  std::vector<Ref<Caption>> m_captions;
  uint64_t m_colorIndex = 0;
  WeakRef<Object> m_comic;
};

}  // namespace vg
