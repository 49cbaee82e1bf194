// The text view all in-place text editing is built on. It adds tokens: runs of text
// standing for a value the system fills in (page number, page count, date) that are
// selected, copied, pasted and deleted only as a whole and travel through a pasteboard
// type of their own. It adds a left tab stop where the user presses on a ruler,
// reports clicks on tokens to its delegate and searches for the shared find panel.
// Tokens, selection and pasteboard in ZVTextView.cpp; the ruler in
// ZVTextView+Ruler.cpp; the find client in ZVTextView+Find.cpp.
#pragma once
#include <functional>

#include "Dozoruzidov/ZVAppKit/Find/ZVFindPanel.h"
#include "Platform/UI/Containers/ScrollView.h"
#include "Platform/UI/Text/TextView.h"

namespace vg {

class MutableParagraphStyle;
class ZVTextView;
class ZVRulerMarker;
class ZVRulerView;

// "ZVTokenPasteBoardType": the selection with its tokens, in the document archive format.
extern const QString ZVTokenPasteBoardType;

class ZVTextViewDelegate : public TextViewDelegate {
 public:
  // A click (or double click) selected exactly one token: its attribute value, the
  // point in the view and the selection's location.
  virtual void textViewClickedOnTokenAtPointAtIndex(ZVTextView&, const Value& /*token*/, Point, size_t) {}
  virtual void textViewDoubleClickedOnTokenAtPointAtIndex(ZVTextView&, const Value& /*token*/, Point, size_t) {}
  virtual void continuousSpellCheckToggledInTextView(ZVTextView&) {}
};

class ZVTextView : public TextView, public ZVFindPanelDelegate, public RulerViewClient {
  VG_OBJECT(ZVTextView, TextView)

 public:
  ZVTextView() = default;
  static Ref<ZVTextView> create(const Rect& frame);
  static Ref<ZVTextView> create(const Rect& frame, TextContainer* container);

  // Inserts `value` as a token of the kind in place of the selection: the token
  // dictionary is the properties plus the kind and a new UUID; the typing attributes
  // go over the whole value.
  void insertToken(const QString& kind, const AttributedString& value, const Dictionary* properties);
  // The token run at the index: the effective range of the token attribute; none
  // (NotFound) outside tokens.
  Range tokenRangeAtIndex(size_t index) const;
  // The proposed range after the snapping rules (tokens whole).
  Range snappedRange(Range proposed) const;

  Attributes typingAttributes() const override;
  void setTypingAttributes(const Attributes& attributes) override;
  void setSelectedRange(Range range, SelectionAffinity affinity, bool stillSelecting) override;
  using TextView::setSelectedRange;
  void setSelectedRanges(const std::vector<Range>& ranges, SelectionAffinity affinity, bool stillSelecting);
  Range selectionRangeForProposedRange(Range proposed, SelectionGranularity granularity) override;
  bool shouldChangeTextInRange(Range range, const QString* replacement) override;

  void mouseDown(Event& event) override;
  void mouseUp(Event& event) override;
  bool tokenMouseIsDown() const { return m_mouseIsDown; }

  QStringList writablePasteboardTypes() const override;
  QStringList readablePasteboardTypes() const override;
  bool writeSelectionToPasteboard(Pasteboard& pasteboard, const QString& type) override;
  bool readSelectionFromPasteboard(Pasteboard& pasteboard, const QString& type) override;

  // Ruler: a press on a ZVRulerView adds a left tab stop where the marker is released.
  void rulerViewHandleMouseDown(RulerView& ruler, Event& event) override;
  // The paragraph under the selection shown on the enclosing scroll view's ruler.
  void updateRuler();
  // Where a tab stop or indent of 0 stands, in the view's coordinates.
  double rulerOriginOffset() const;
  // Changes the paragraph style of every paragraph of the selection (and the typing
  // attributes') in one undo step.
  void changeParagraphStylesOfSelection(const std::function<void(MutableParagraphStyle&)>& change,
                                        const QString& actionName);

  void toggleContinuousSpellChecking(Object* sender);
  bool becomeFirstResponder() override;
  bool isOpaque() const override { return false; }

  // Find client.
  void findAll(Object* sender);
  bool findPanelFindTextOptions(ZVFindPanel& panel, const QString& text, unsigned options) override;
  void findPanelReplaceOccurrenceWithText(ZVFindPanel& panel, const QString& text) override;
  uint64_t findPanelReplaceAllOccurrencesWithText(ZVFindPanel& panel, const QString& text) override;
  void findPanelDidStopSearching(ZVFindPanel&) override { unhighlightSearchResult(); }
  void highlightSearchResult();
  void unhighlightSearchResult();
  Range currentFindResultRange() const { return m_currentFindResultRange; }

  ZVTextViewDelegate* tokenDelegate() const { return dynamic_cast<ZVTextViewDelegate*>(delegate()); }

  template <class B> static void describe(B& b) {
    b.action("toggleContinuousSpellChecking:", &ZVTextView::toggleContinuousSpellChecking);
    b.action("findAll:", &ZVTextView::findAll);
  }

 private:
  void moveRulerMarker(ZVRulerView& ruler, ZVRulerMarker& marker, Event& event);

  Range m_currentFindResultRange{0, 0};
  bool m_mouseIsDown = false;
};

}  // namespace vg
