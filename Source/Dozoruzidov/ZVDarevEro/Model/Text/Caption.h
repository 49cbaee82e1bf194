// The boxed narration text of a comic: a text element drawn in one of nine frame
// styles, optionally opening with decorative capitals, and optionally one of the
// captions of a thread that flows one text through several captions. Frame geometry
// is in Caption+Frame.cpp, thread layout in Caption+Layout.cpp, capitals and drawing
// in Caption+Drawing.cpp.
#pragma once
#include "Dozoruzidov/ZVDarevEro/Model/Text/TextElement.h"

namespace vg {

class CaptionThread;

class Caption : public TextElement {
  VG_OBJECT(Caption, TextElement)
 public:
  Caption();
  ~Caption() override;
  static void describe(ClassBuilder<Caption>& builder);
  static QStringList requiredStyleFragments();
  static void adjustDefaultValuesInStyle(StyleDef& style);
  QStringList requiredFragments() const override { return requiredStyleFragments(); }
  static const KeySet& otherUndoableProperties();
  const KeySet& undoableProperties() const override { return otherUndoableProperties(); }

  // A caption sized to its text, laid out and fitted.
  static Ref<Caption> captionWithStyleAndAttributedText(StyleDef* style, const AttributedString* text);
  static Ref<Caption> captionWithStyleAndText(StyleDef* style, const QString& text);
  // The first size of a caption for a text of that natural size, before fitting.
  static Size initialSizeForNaturalSize(Size natural);

  // Not owned: the comic owns its threads.
  CaptionThread* thread() const;
  void setThread(CaptionThread* thread);

  // Text: the thread's while threaded.
  Ref<MutableAttributedString> string() const override;
  void setString(const AttributedString* string) override;
  bool emptyString() const override;
  void textStyleDidChangeForKey(const QString& key) override;
  void didChangeValueForKey(const QString& key) override;
  bool shouldKeepCenteredWhenEditing() const override { return shouldClip() && panel(); }
  bool hasEditableContour() const override { return true; }
  bool hasShape() const override { return true; }
  void resetContour() { replacePath(nullptr); }

  // Frame (Caption+Frame.cpp).
  int32_t frameStyle() const;
  float frameFactor() const;
  // The frame style's path over the frame, or the user contour; unrotated.
  Ref<ZVBezierPath> captionOutlinePath() const;
  // The outline plus the capitals' rect, for hit testing and extents.
  Ref<ZVBezierPath> outlinePathSimple(bool simple) const override;
  Ref<ZVBezierPath> textOutline() const override;
  Rect captionExtent() const;
  Rect captionStrokedExtent() const;
  Rect styledExtent() override;

  // Layout (Caption+Layout.cpp).
  LayoutManager* layoutManager() const override;
  void relayoutText() override;
  void syncTextStorage() override;
  void syncTextStorageWithDecorativeCaps();
  std::vector<GraphicsPath> textExclusionPaths() const override;
  void joinThread(CaptionThread* thread);
  void leaveThread(CaptionThread* thread);
  void removeTextContainerFromLocalLayoutManager();
  void addTextContainerToLocalLayoutManager();
  void removeTextContainerFromThreadLayoutManagerAtIndex(size_t index);
  void addTextContainerToThreadLayoutManagerAtIndex(size_t index);

  // Decorative capitals and drawing (Caption+Drawing.cpp).
  size_t lengthAvailableForDecorativeCaps() const;
  Attributes decorativeCapsAttributes() const;
  Size decorativeCapsSize() const;
  Size decorativeCapsBackgroundSize() const;
  static Size decorativeCapsBackgroundSizeForCapsSize(Size caps, float scale);
  // The capitals' rect for capitals and background of these sizes.
  Rect decorativeCapsRectForSizes(Size caps, Size background) const;
  static Ref<ZVBezierPath> bezierPathForBackgroundTypeInRect(int64_t type, const Rect& rect);
  Ref<ZVBezierPath> drawableBezierPathForBackgroundTypeInRect(int64_t type, const Rect& rect) const;
  Rect decorativeCapsRect() const;
  Ref<ZVBezierPath> decorativeCapsExclusionPath() const;
  int backgroundStrokeTypeInContext(ComicDrawingContext& context) const;
  void drawDecorativeCapsWithContext(GraphicsContext& gc, ComicDrawingContext& context);
  // The frame (outlines, fill, stroke) around the capitals, in place of the element's.
  void drawCachableAspectsWithContext(GraphicsContext& gc, ComicDrawingContext& context) override;

  void encodeWithCoder(Coder& coder) const override;
  Ref<Object> initWithCoder(Coder& coder) override;
  Ref<Object> copy() const override;
  QString description() const override;

 private:
  // Registers the inverse of a container move on the comic's undo manager.
  void registerContainerUndo(std::function<void(Caption&)> inverse);
  WeakRef<Object> m_thread;
};

}  // namespace vg
