/*
 * Ties a script text view to the parser, the document's script and the script settings. The pane
 * has to exist before viewDidLoad, since configuring the editor does nothing without the scroll
 * view and text view. After that the script view reports edits through its delegate calls, which
 * hand the new text to the document's script and to the parser. View, vertical ruler and delegate
 * methods all work from that one parser, and the view is given a pointer to its stanza list, not a
 * copy. A change of the settings leads to a full parse of the text.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ScriptEditor/ZCKNSScriptViewController.h"

#include "Dozoruzidov/ZVAppKit/Rulers/ZVRulerView.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Selection/ZCKBaseDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ScriptEditor/ZCKScriptInspectorViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ScriptEditor/ZCKScriptVerticalRulerView.h"
#include "Dozoruzidov/ZVDarevEro/Model/Script/Script.h"
#include "Dozoruzidov/ZVFoundation/ZVNotificationCenter.h"
#include "Platform/Foundation/UndoManager.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Text/AttributeNames.h"
#include "Platform/Text/ParagraphStyle.h"
#include "Platform/Text/TextContainer.h"
#include "Platform/Text/TextStorage.h"
#include "Platform/UI/Containers/ScrollView.h"

namespace vg {

VG_DEFINE_CLASS(ZCKNSScriptViewController)

namespace {
// The observer is added and removed under this same category, which is how the destructor finds
// what resetTypingAttributes registered.
const QString ObserverCategory = QStringLiteral("ZCKNSScriptViewController");

// Turns an empty name into no value, so callers need to test only for a missing style name.
std::optional<QString> nonEmpty(const QString& s) { return s.isEmpty() ? std::nullopt : std::optional(s); }
}  // namespace

ZCKNSScriptViewController::ZCKNSScriptViewController() = default;

// The text view is reference counted and may outlive this controller, so its stanza pointer and
// both delegate links are cleared here.
ZCKNSScriptViewController::~ZCKNSScriptViewController() {
  ZVNotificationCenter::defaultCenter().removeObserverCategory(this, ObserverCategory);
  if (_textView) {
    _textView->setStanzas(nullptr);
    _textView->setScriptDelegate(nullptr);
    _textView->setDelegate(nullptr);
  }
  // Cleared only if it is still this controller; a delegate set later by other code stays in
  // place.
  if (LayoutManager* layout = _textView ? _textView->layoutManager() : nullptr; layout && layout->delegate() == this)
    layout->setDelegate(nullptr);
}

// Builds the pane only; rulers and delegates are connected later, in viewDidLoad.
Ref<ZCKNSScriptViewController> ZCKNSScriptViewController::create(const Rect& frame) {
  Ref<ZCKNSScriptViewController> controller = make<ZCKNSScriptViewController>();
  controller->loadPane(frame);
  return controller;
}

void ZCKNSScriptViewController::loadPane(const Rect& frame) {
  m_scrollView = ScrollView::create(frame);
  m_scrollView->setAutoresizingMask(ViewWidthSizable | ViewHeightSizable);
  m_scrollView->setHasVerticalScroller(true);
  // Taken after the vertical scroller is switched on, so that any room the scroller needs is
  // already left out.
  const Size content = m_scrollView->contentSize();
  _textView = ZCKScriptView::create(makeRect(0, 0, content.width, content.height));
  _textView->setAutoresizingMask(ViewWidthSizable);
  _textView->setVerticallyResizable(true);
  _textView->setMinSize(content);
  _textView->setTextContainerInset({6, 6});
  // A plain pointer to the text view's own storage, usable as long as _textView keeps that view
  // alive.
  _textStorage = _textView->textStorage();
  m_scrollView->setDocumentView(_textView.get());
}

void ZCKNSScriptViewController::viewDidLoad() {
  (void)ZCKScriptInspectorViewController::staticClass();  // the format inspector makes it by name
  ZCKNSBaseScriptViewController::viewDidLoad();
  // Comes before the document's script is taken, so the delegates are connected when the text
  // arrives.
  configureScriptEditor();
  // A document set before the pane was built: its script now.
  takeDocumentScript();
}

void ZCKNSScriptViewController::configureScriptEditor() {
  ZCKScriptView* view = scriptView();
  if (!view || !m_scrollView) return;
  // The view keeps its own layout manager: the vertical one lays the whole text out again
  // at every layout pass, and top placement is what a script gets from both.
  if (LayoutManager* layout = view->layoutManager()) layout->setDelegate(this);
  view->setUsesRuler(true);
  m_scrollView->setVerticalRulerView(ZCKScriptVerticalRulerView::create(m_scrollView.get(), &parser()).get());
  Ref<ZVRulerView> horizontal = ZVRulerView::create(RulerView::Orientation::Horizontal, m_scrollView.get());
  horizontal->setClientView(view);
  m_scrollView->setHorizontalRulerView(horizontal.get());
  m_scrollView->setRulersVisible(true);
  // loadPane set this size before there were rulers. They take room from the content area, so the
  // minimum is measured again once they are visible.
  view->setMinSize(m_scrollView->contentSize());
  view->setRichText(true);
  view->setEditable(true);
  view->setDelegate(this);
  view->setScriptDelegate(this);
}

void ZCKNSScriptViewController::resetTypingAttributes() {
  ZCKScriptView* view = scriptView();
  if (!view) return;
  Attributes typing = Script::defaultScriptTypingAttributes();
  // A mutable copy, because the default paragraph style is shared and must not get this script's
  // tab stops. Without settings the copy keeps the default ones.
  Ref<Object> copy = ParagraphStyle::defaultParagraphStyle()->mutableCopy();
  auto* style = static_cast<MutableParagraphStyle*>(copy.get());
  if (ScriptMetaData* metaData = scriptMetaData()) style->setTabStops(metaData->tabStops());
  typing.set(ParagraphStyleAttributeName, Value(copy));
  view->setTabStops(style->tabStops());
  view->setTypingAttributes(typing);
  // This method runs again whenever a script text is set; the flag keeps the observer from being
  // added each time.
  if (!m_observingMetaData) {
    m_observingMetaData = true;
    ZVNotificationCenter::defaultCenter().addObserverSelectorNameCategoryObject(
        this, &ZCKNSScriptViewController::refreshScriptViews, ScriptMetaDataChangedNotification, ObserverCategory, nullptr);
  }
}

// Replaces the whole text; null counts as an empty text. The font size of the first character
// becomes the view's font size, and an empty text, which has no character at index 0 to ask,
// leaves the size as it was.
void ZCKNSScriptViewController::setScriptText(const AttributedString* text) {
  ZCKScriptView* view = scriptView();
  if (!view) return;
  Ref<AttributedString> given = text ? Ref<AttributedString>(const_cast<AttributedString*>(text)) : AttributedString::withString();
  if (given->length())
    if (Ref<Font> font = given->attributeAtIndex(FontAttributeName, 0).asRef<Font>()) view->setFontSize(font->pointSize());
  // Through the storage: the view's edit processing normalises it and schedules a parse from the start.
  _textStorage->beginEditing();
  _textStorage->setAttributedString(*given);
  _textStorage->endEditing();
  view->sizeToFit();
  resetTypingAttributes();
  view->setSelectedRange({0, 0});
}

AttributedString* ZCKNSScriptViewController::attributedText() const { return _textStorage; }

// The parser needs the new keywords and the current text before it parses. It starts at 0 because
// changed keywords can alter the reading of any stanza, not just those near the last edit.
void ZCKNSScriptViewController::refreshScriptViews(const Notification&) {
  if (ScriptMetaData* metaData = scriptMetaData()) parser().setMetaData(ZCKScriptKeywords::fromMetaData(*metaData));
  if (_textStorage) parser().setText(_textStorage->string());
  std::vector<ZCKScriptStanzaRef>& stanzas = parser().parseFromLocation(0);
  if (ZCKScriptView* view = scriptView()) {
    view->setStanzas(&stanzas);
    view->setNeedsDisplay(true);
    view->updateRuler();
  }
}

// Parses the whole text afresh and collects the names from balloon stanzas, skipping missing and
// empty ones. Repeats fall together: two balloons for ANNA and one for BOB give two names.
QSet<QString> ZCKNSScriptViewController::charactersInScript() {
  if (_textStorage) parser().setText(_textStorage->string());
  QSet<QString> names;
  for (const ZCKScriptStanzaRef& stanza : parser().parseFromLocation(0))
    if (stanza->isBalloon() && stanza->character && !stanza->character->isEmpty()) names.insert(*stanza->character);
  // The parse above may have rebuilt the stanzas, so the view is pointed at the current list.
  if (ZCKScriptView* view = scriptView()) view->setStanzas(&parser().stanzas());
  return names;
}

namespace {
// Gives an empty set when there are no settings or no table for the type; tags that are not
// strings are skipped.
QSet<QString> keywordsOf(const ScriptMetaData* metaData, const QString& type) {
  QSet<QString> keywords;
  if (!metaData) return keywords;
  if (Ref<ScriptElementTypeMetaData> table = metaData->metaDataForElementType(type))
    for (const Value& tag : table->tags())
      if (const QString* s = tag.stringValue()) keywords.insert(*s);
  return keywords;
}
}  // namespace

// Answers from the settings, not the text: a caption tag counts even if no stanza uses it.
QSet<QString> ZCKNSScriptViewController::captionTagsInScript() const {
  return keywordsOf(scriptMetaData(), ScriptElementTypeCaption);
}

QSet<QString> ZCKNSScriptViewController::letteringTagsInScript() const {
  return keywordsOf(scriptMetaData(), ScriptElementTypeLettering);
}

UndoManager* ZCKNSScriptViewController::undoManagerForTextView(TextView&) {
  ZCKBaseDocumentViewController* dvc = documentViewController();
  return dvc ? dvc->undoManager() : nullptr;
}

// New layout can move lines, so the vertical ruler beside them has to be drawn again.
void ZCKNSScriptViewController::layoutManagerDidCompleteLayoutForTextContainer(LayoutManager&, TextContainer*, bool) {
  if (m_scrollView)
    if (RulerView* ruler = m_scrollView->verticalRulerView()) ruler->setNeedsDisplay(true);
}

// The parser gets the current text first, so that the location refers to the same text. Only the
// start of the range is used.
void ZCKNSScriptViewController::scriptViewDirtyStanzaForRange(ZCKScriptView&, Range range) {
  if (_textStorage) parser().setText(_textStorage->string());
  parser().dirtyFromLocation(range.location);
}

// Passes the edited text to the document's script, if there is one, and parses from the start of
// the edit either way. The returned pointer leads to the parser's own list, which later parses
// change.
std::vector<ZCKScriptStanzaRef>* ZCKNSScriptViewController::scriptViewDidChangeTextForRange(ZCKScriptView&, Range range) {
  ZCKBaseDocumentViewController* dvc = documentViewController();
  if (Script* script = dvc && dvc->document() ? dvc->document()->script() : nullptr) {
    // Set only while the script takes the text, so code running during setText can tell this
    // pane's own edit from an outside change.
    m_updatingText = true;
    script->setText(_textStorage);
    m_updatingText = false;
  }
  parser().setText(_textStorage ? _textStorage->string() : QString());
  return &parser().parseFromLocation(range.location);
}

ZCKScriptStanzaRef ZCKNSScriptViewController::scriptViewStanzaAtLocation(ZCKScriptView&, uint64_t location) {
  return parser().stanzaAtLocation(location);
}

std::vector<ZCKScriptStanzaRef> ZCKNSScriptViewController::scriptViewStanzaArrayForStanza(ZCKScriptView&,
                                                                                         const ZCKScriptStanzaRef& stanza) {
  return parser().stanzaArrayForStanza(stanza);
}

std::optional<QString> ZCKNSScriptViewController::scriptViewStyleNameForTag(ZCKScriptView&, const QString& tag) {
  return scriptMetaData() ? nonEmpty(scriptMetaData()->styleNameForScriptTag(tag)) : std::nullopt;
}

std::optional<QString> ZCKNSScriptViewController::scriptViewStyleNameForType(ZCKScriptView&, const QString& type) {
  return scriptMetaData() ? nonEmpty(scriptMetaData()->styleNameForElementType(type)) : std::nullopt;
}

// Stores the view's tab stops in the settings, where resetTypingAttributes reads them back.
void ZCKNSScriptViewController::scriptViewDidUpdateTabStops(ZCKScriptView& view) {
  if (ScriptMetaData* metaData = scriptMetaData()) metaData->setTabStops(view.tabStops());
}

// Passed on as stored: unlike the style names above, an empty title is not turned into no value.
std::optional<QString> ZCKNSScriptViewController::titleForScriptView(ZCKScriptView&) const {
  return scriptMetaData() ? scriptMetaData()->title : std::nullopt;
}
std::optional<QString> ZCKNSScriptViewController::issueForScriptView(ZCKScriptView&) const {
  return scriptMetaData() ? scriptMetaData()->issue : std::nullopt;
}
std::optional<QString> ZCKNSScriptViewController::authorForScriptView(ZCKScriptView&) const {
  return scriptMetaData() ? scriptMetaData()->author : std::nullopt;
}
std::optional<QString> ZCKNSScriptViewController::copyrightForScriptView(ZCKScriptView&) const {
  return scriptMetaData() ? scriptMetaData()->copyright : std::nullopt;
}

}  // namespace vg
