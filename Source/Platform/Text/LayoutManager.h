// The layout manager: shapes the text of its text storage paragraph by paragraph
// (Pango and HarfBuzz), then breaks lines greedily into the line fragments its
// text containers propose, flowing through the containers in order. It answers
// glyphs, line fragments, used rects and glyph ranges per container, tells its
// delegate when a container is complete or the text overflows, and draws.
// Geometry changes re-run only the line breaker; text edits reshape the edited
// paragraphs. In one tall rectangular container (a text view's) it shapes and lays
// out only as far as it is asked, paragraph by paragraph.
#pragma once
#include <memory>
#include <vector>

#include "Platform/Foundation/Runtime.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Text/AttributedString.h"
#include "Platform/Text/TextContainer.h"

namespace vg {

class TextStorage;
class GraphicsContext;
class LayoutManager;
struct ShapedParagraph;

// The glyph that stands for a character folded into the glyph before it (a ligature).
constexpr Glyph NullGlyph = 0xFFFF;

class LayoutManagerDelegate {
 public:
  virtual ~LayoutManagerDelegate() = default;
  // After each container is filled; `container` is none and `atEnd` true when the
  // text did not fit in the containers (overflow).
  virtual void layoutManagerDidCompleteLayoutForTextContainer(LayoutManager&, TextContainer*, bool /*atEnd*/) {}
  // When a complete layout becomes invalid.
  virtual void layoutManagerDidInvalidateLayout(LayoutManager&) {}
};

// One laid-out line fragment.
struct LineFragment {
  size_t container = 0;
  Range glyphRange;
  Range characterRange;
  Rect rect;      // the fragment, padding included
  Rect usedRect;  // the part the glyphs use
  double baseline = 0;  // from rect's top to the baseline
};

class LayoutManager : public Object {
  VG_OBJECT(LayoutManager, Object)

 public:
  LayoutManager();
  ~LayoutManager() override;

  TextStorage* textStorage() const { return m_textStorage; }
  // Called by the text storage that adds or removes this layout manager.
  void setTextStorage(TextStorage* storage);

  const std::vector<Ref<TextContainer>>& textContainers() const { return m_containers; }
  void addTextContainer(const Ref<TextContainer>& container);
  void insertTextContainerAtIndex(const Ref<TextContainer>& container, size_t index);
  void removeTextContainerAtIndex(size_t index);

  LayoutManagerDelegate* delegate() const { return m_delegate; }
  void setDelegate(LayoutManagerDelegate* delegate) { m_delegate = delegate; }
  virtual bool backgroundLayoutEnabled() const { return false; }
  // With one tall rectangular container: after an edit, lay out again only the edited
  // lines (in a long paragraph until a line starts where an old one did) and keep the rest.
  bool incrementalLayout() const { return m_incrementalLayout; }
  void setIncrementalLayout(bool incremental) { m_incrementalLayout = incremental; }
  // With one tall rectangular container: a question about a place lays out only the
  // paragraphs it needs, wherever they are; the paragraphs before them stand at their
  // estimated heights until laid out. Otherwise layout goes from the start to the place.
  bool allowsNonContiguousLayout() const { return m_allowsNonContiguousLayout; }
  void setAllowsNonContiguousLayout(bool allows);

  // Invalidation.
  virtual void textContainerChangedGeometry(TextContainer* container);
  void invalidateLayout();
  // From the text storage after each processed edit (character range in the new text).
  void textStorageEdited(unsigned mask, Range newRange, int64_t changeInLength);

  // Layout. Lays out (when needed) everything up to and including the container.
  virtual void ensureLayoutForTextContainer(TextContainer* container);
  void ensureLayout();

  // Glyphs, in character order; one at least per UTF-16 code unit.
  size_t numberOfGlyphs();
  Glyph glyphAtIndex(size_t glyphIndex);
  bool isNullGlyphAtIndex(size_t glyphIndex) { return glyphAtIndex(glyphIndex) == NullGlyph; }
  size_t characterIndexForGlyphAtIndex(size_t glyphIndex);
  size_t glyphIndexForCharacterAtIndex(size_t characterIndex);
  Range glyphRangeForCharacterRange(Range characterRange);
  Range characterRangeForGlyphRange(Range glyphRange);
  // The font that shows the glyph (after fallback).
  Ref<Font> fontForGlyphAtIndex(size_t glyphIndex);

  // Questions that lay out as far as needed.
  Range glyphRangeForTextContainer(TextContainer* container);
  // With non-contiguous layout, what is laid out and an estimate for the rest (nothing
  // more is laid out).
  Rect usedRectForTextContainer(TextContainer* container);
  // None for glyphs that did not fit in any container.
  TextContainer* textContainerForGlyphAtIndex(size_t glyphIndex, Range* effectiveGlyphRange = nullptr);
  Rect lineFragmentRectForGlyphAtIndex(size_t glyphIndex, Range* effectiveGlyphRange = nullptr);
  Rect lineFragmentUsedRectForGlyphAtIndex(size_t glyphIndex, Range* effectiveGlyphRange = nullptr);
  // The glyph's origin on its baseline, relative to its line fragment's origin.
  Point locationForGlyphAtIndex(size_t glyphIndex);
  // The union of the glyphs' line-height boxes within the container.
  Rect boundingRectForGlyphRange(Range glyphRange, TextContainer* container);
  const std::vector<LineFragment>& lineFragments();
  // The range of glyphs that overflowed all containers (empty when all fit).
  Range overflowGlyphRange();

  // Insertion points and hit testing (LayoutManager+Insertion.cpp), in the coordinates
  // of the character's container. Characters that overflowed have none.
  struct InsertionPoint {
    bool valid = false;
    size_t container = 0;
    double x = 0;  // where the caret stands
    Rect lineRect;  // the line fragment, its height without the paragraph's spacing after
    double baseline = 0;  // from the line's top
  };
  // The caret before the character (`characterIndex` up to the text's length). At the
  // end of an empty text or of a text ending with a paragraph separator the caret stands
  // on the extra line, laid out with `typingAttributes`.
  InsertionPoint insertionPointForCharacterIndex(size_t characterIndex, const Attributes& typingAttributes = {});
  // The line after the text's last paragraph separator (or the only line of an empty
  // text), in the container that would hold it; invalid when the text ends otherwise.
  InsertionPoint extraLineFragment(const Attributes& typingAttributes);
  // The caret position in the container nearest the point (grapheme boundaries only).
  size_t characterIndexForPointInTextContainer(Point point, TextContainer* container,
                                               const Attributes& typingAttributes = {});
  // The glyphs of the container's line fragments that meet the rect (container coordinates).
  Range glyphRangeForBoundingRect(Rect rect, TextContainer* container);
  // The highlight of a character range in the container: one rect per line fragment.
  std::vector<Rect> selectionRectsForCharacterRange(Range characterRange, TextContainer* container,
                                                    const Attributes& typingAttributes = {});

  // Display-only attributes over characters (such as a find highlight).
  void addTemporaryAttribute(const QString& name, const Value& value, Range characterRange);
  void removeTemporaryAttribute(const QString& name, Range characterRange);
  Value temporaryAttributeAtCharacterIndex(const QString& name, size_t characterIndex) const;

  // Drawing into a context whose user space has the container's flipped
  // coordinates with the container's origin at `origin` (a y-up space is
  // flipped locally around each line).
  void drawBackgroundForGlyphRange(Range glyphRange, Point origin, GraphicsContext& context);
  void drawGlyphsForGlyphRange(Range glyphRange, Point origin, GraphicsContext& context);
  // The same into the current context.
  void drawBackgroundForGlyphRange(Range glyphRange, Point origin);
  void drawGlyphsForGlyphRange(Range glyphRange, Point origin);

  // Typesetter hook: may change the proposed rect and spacing before of the line
  // that starts with the glyph.
  virtual void adjustLineStart(size_t glyphIndex, Rect& proposedRect, double& paragraphSpacingBefore);

  // Internal state, shared with the drawing code.
  struct State;
  State& state() { return *m_state; }
  // The work on the state (LayoutState.h).
  struct Work;

 private:
  size_t indexOfContainer(const TextContainer* container) const;
  void layoutInvalidated();

  TextStorage* m_textStorage = nullptr;
  std::vector<Ref<TextContainer>> m_containers;
  LayoutManagerDelegate* m_delegate = nullptr;
  bool m_incrementalLayout = false;
  bool m_allowsNonContiguousLayout = false;
  std::unique_ptr<State> m_state;
};

}  // namespace vg
