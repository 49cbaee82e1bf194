// The script editor's text view. It keeps the parse current while the user types (one
// re-parse from the lowest touched paragraph half a second after the last edit, never on
// the keystroke itself), keeps every character in the script font, draws a separator
// above each page heading, selects a whole stanza on triple click, copies and drags
// stanzas as script fragments, steps between page headings, answers the find panel, and
// turns ruler tab stops into tab stops of the whole script.
#pragma once
#include <optional>
#include <vector>

#include "Dozoruzidov/ZVAppKit/Find/ZVFindPanel.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/ScriptEditing/ZCKScriptMetaDataParser.h"
#include "Platform/Text/TextStorage.h"
#include "Platform/Text/TextTab.h"
#include "Platform/UI/Containers/ScrollView.h"
#include "Platform/UI/Panels/FontPanel.h"
#include "Platform/UI/Text/TextView.h"

namespace vg {

class Font;
class RasterImage;
class ZCKBaseDocumentViewController;
class ZCKScriptFragment;
class ZCKScriptView;
class ZVRulerMarker;
class ZVRulerView;

// "ZCKScriptViewDidGainFocusNotification": the script view became first responder; the
// object is its window's document view controller.
extern const QString ZCKScriptViewDidGainFocusNotification;

// What the script view asks of its controller.
class ZCKScriptViewDelegate {
 public:
  virtual ~ZCKScriptViewDelegate() = default;
  // At once after a character edit: the parse is pruned before the range.
  virtual void scriptViewDirtyStanzaForRange(ZCKScriptView& view, Range range) = 0;
  // On the delayed re-parse: the parser's own stanza array.
  virtual std::vector<ZCKScriptStanzaRef>* scriptViewDidChangeTextForRange(ZCKScriptView& view, Range range) = 0;
  virtual ZCKScriptStanzaRef scriptViewStanzaAtLocation(ZCKScriptView& view, uint64_t location) = 0;
  // A balloon with its continuations; any other stanza alone.
  virtual std::vector<ZCKScriptStanzaRef> scriptViewStanzaArrayForStanza(ZCKScriptView& view,
                                                                        const ZCKScriptStanzaRef& stanza) = 0;
  virtual std::optional<QString> scriptViewStyleNameForTag(ZCKScriptView& view, const QString& tag) = 0;
  virtual std::optional<QString> scriptViewStyleNameForType(ZCKScriptView& view, const QString& type) = 0;
  virtual void scriptViewDidUpdateTabStops(ZCKScriptView&) {}
  virtual ZCKBaseDocumentViewController* documentViewController() const = 0;
};

class ZCKScriptView : public TextView,
                      public TextStorageDelegate,
                      public ZVFindPanelDelegate,
                      public RulerViewClient,
                      public FontPanelValidation {
  VG_OBJECT(ZCKScriptView, TextView)

 public:
  // How long after the last edit the parse catches up.
  static constexpr double ReparseDelay = 0.5;

  ZCKScriptView();
  ~ZCKScriptView() override;
  static Ref<ZCKScriptView> create(const Rect& frame);
  void initWithFrame(const Rect& frame) override;

  ZCKScriptViewDelegate* scriptDelegate() const { return m_scriptDelegate; }
  void setScriptDelegate(ZCKScriptViewDelegate* delegate) { m_scriptDelegate = delegate; }

  // The script font size; every font run of the whole text takes it.
  double fontSize() const { return m_fontSize; }
  void setFontSize(double size);
  // "CourierPrime" at the font size.
  Ref<Font> currentFont() const;
  const std::vector<Ref<TextTab>>& tabStops() const { return m_tabStops; }
  void setTabStops(const std::vector<Ref<TextTab>>& tabs) { m_tabStops = tabs; }

  // The parser's stanza array last answered (the parser's own object, so its pruning
  // shows here at once); empty before the first parse.
  const std::vector<ZCKScriptStanzaRef>& stanzas() const;
  void setStanzas(std::vector<ZCKScriptStanzaRef>* stanzas) { m_stanzas = stanzas; }
  uint64_t dirtyLocation() const { return m_dirtyLocation; }
  // Whether a re-parse waits for its delay.
  bool hasPendingStanzaUpdate() const { return m_pendingUpdate != 0; }
  // The delayed re-parse: from the lowest touched paragraph to the end.
  void updateStanzas();
  // Redraws the rulers, the side ruler included.
  void updateRuler();
  // The scroll view the view is the document of; none outside one.
  ScrollView* enclosingScrollView() const;

  // The edit processing of the view's own text storage.
  void textStorageDidProcessEditing(TextStorage& storage, unsigned editedMask, Range editedRange,
                                    int64_t changeInLength) override;
  // The run's attributes kept in the script: the script font (keeping bold and italic),
  // a non-zero underline and the paragraph style with the view's tab stops.
  Attributes fixAttributes(const Attributes& attributes) const;

  // Stanzas.
  ZCKScriptStanzaRef stanzaForElementInRange(Range range) const;
  ZCKScriptStanzaRef nearestStanzaForElementAtIndex(uint64_t index) const;
  ZCKScriptStanzaRef stanzaForElementAtLocation(Point point);
  // Selects the text of each stanza of the group of the stanza at the point.
  void selectElementAtLocation(Point point);
  // Several selection ranges: the view's selection is the first; the others show too.
  const std::vector<Range>& selectedRanges() const { return m_selectedRanges; }
  void setSelectedRanges(const std::vector<Range>& ranges);
  using TextView::setSelectedRange;
  void setSelectedRange(Range range, SelectionAffinity affinity, bool stillSelecting) override;

  // Fragments: the stanza that meets the range with its group; none without one.
  Ref<ZCKScriptFragment> scriptFragmentWithRange(Range range);
  Ref<ZCKScriptFragment> scriptFragmentForElementInRange(Range);

  // Responder and actions.
  bool becomeFirstResponder() override;
  void mouseDown(Event& event) override;
  // The selection as text, then its fragment next to it.
  using TextView::copy;
  void copy(Object* sender);
  void nextPage(Object* sender);
  void prevPage(Object* sender);
  void findAll(Object* sender);
  // The face, size and underline modes of the font panel.
  static constexpr unsigned ValidModesForFontPanel = 259;
  unsigned validModesForFontPanel() const override { return ValidModesForFontPanel; }
  // The font panel's "changeFont:": its conversion applied as below.
  void changeFontFromPanel(Object* sender);
  // A size from the font panel resizes the whole script; other changes apply to the
  // selection, then the whole text takes the text colour.
  void changeFont(const std::function<Ref<Font>(const Ref<Font>&)>& convert);

  // The find panel.
  bool findPanelFindTextOptions(ZVFindPanel& panel, const QString& text, unsigned options) override;
  void findPanelReplaceOccurrenceWithText(ZVFindPanel& panel, const QString& text) override;
  uint64_t findPanelReplaceAllOccurrencesWithText(ZVFindPanel& panel, const QString& text) override;
  void findPanelDidStopSearching(ZVFindPanel&) override { unhighlightSearchResult(); }
  void highlightSearchResult();
  void unhighlightSearchResult();
  Range currentFindResult() const { return m_findResult; }

  // The rulers: a press on the horizontal ruler adds a left tab stop; the side ruler
  // selects and drags stanzas.
  void rulerViewHandleMouseDown(RulerView& ruler, Event& event) override;
  // Drags the selected stanza's fragment from the side ruler with its type's icon under
  // the pointer; a page heading (no icon) or an empty selection starts nothing. The
  // drag operation done.
  unsigned dragSelectedStanzaFromRuler(RulerView& ruler, Event& event);
  // The fragment and icon such a drag carries; none for no drag.
  Ref<ZCKScriptFragment> fragmentForRulerDrag(Ref<RasterImage>* icon);
  void rulerViewDidMoveMarker(ZVRulerView& ruler, ZVRulerMarker& marker);
  void rulerViewDidRemoveMarker(ZVRulerView& ruler, ZVRulerMarker& marker);
  void rulerViewDidAddMarker(ZVRulerView& ruler, ZVRulerMarker& marker);
  // The tab stops of the typing paragraph style become those of every paragraph.
  void tabStopsChanged();
  // Adds a left tab stop at x (container coordinates) the way a ruler click does.
  void addTabStopAtLocation(double x);

  // Separators over page headings after the text.
  void drawRect(const Rect& dirtyRect) override;
  void drawSelectionInRect(const Rect& rect) override;
  // The top of the stanza's first laid-out line in the view; none when not laid out.
  std::optional<double> topOfStanza(const ZCKScriptStanza& stanza);
  // The characters the rectangle (view coordinates) shows.
  Range characterRangeForRect(const Rect& rect);

  template <class B> static void describe(B& b) {
    b.action("copy:", &ZCKScriptView::copy);
    b.action("nextPage:", &ZCKScriptView::nextPage);
    b.action("prevPage:", &ZCKScriptView::prevPage);
    b.action("findAll:", &ZCKScriptView::findAll);
    b.action("changeFont:", &ZCKScriptView::changeFontFromPanel);
  }

 private:
  void scheduleStanzaUpdate();
  void cancelStanzaUpdate();
  void stepPage(bool forward);
  void applyTabStopChange(const std::function<void()>& change);

  bool m_editingTabStops = false;
  bool m_settingRanges = false;
  std::vector<Ref<TextTab>> m_tabStops;
  double m_fontSize = 12;
  mutable Ref<Font> m_font;  // currentFont, made once per size
  Range m_findResult{0, 0};
  std::vector<ZCKScriptStanzaRef>* m_stanzas = nullptr;
  uint64_t m_dirtyLocation = 0;
  uint64_t m_pendingUpdate = 0;
  std::vector<Range> m_selectedRanges;
  ZCKScriptViewDelegate* m_scriptDelegate = nullptr;
};

}  // namespace vg
