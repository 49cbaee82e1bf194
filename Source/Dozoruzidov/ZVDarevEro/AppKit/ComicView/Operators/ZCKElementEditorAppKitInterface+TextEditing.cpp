// The editor interface's in-place text editing: it lays a text view over the element on
// the canvas, follows the text as it grows, and commits (Enter, the editor ending its
// editing) or abandons (Escape) the edit. Typing is undone by a private undo manager while
// the view is open; the whole edit is one step of the document's.
#include <QString>

#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditorAppKitInterface.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/TextEditing/ZCKLetteringTextView.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/TextEditing/ZCKTextElementTextView.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/TextEditing/ZCKThreadedTextView.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/View/ZCKComicView.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentWindow/Selection/ZCKBaseDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Lettering/Lettering.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/Caption.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/TextElement.h"
#include "Dozoruzidov/ZVFoundation/Controllers/ZVObjectController.h"
#include "Dozoruzidov/ZVAppKit/Additions/ZVAppKitAdditions.h"
#include "Dozoruzidov/ZVFoundation/ZVDateAdditions.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVAttributedStringAdditions.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVShapeTextContainer.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVStringDrawing.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UndoManager.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Text/AttributeNames.h"
#include "Platform/Text/AttributedString.h"
#include "Platform/UI/Application/Application.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

namespace {

// The first character of the application's current event (0 without one).
char16_t currentEventCharacter() {
  // Only key events carry characters, so any other kind of event is answered with 0 before its
  // characters are asked for.
  Event* event = Application::shared().currentEvent();
  if (!event || (event->type() != EventType::KeyDown && event->type() != EventType::KeyUp)) return 0;
  const QString& characters = event->characters();
  return characters.isEmpty() ? 0 : characters.front().unicode();
}

// The text view becomes the window's first responder a tenth of a second after it opens.
void makeFirstResponderSoon(View* canvas, TextView* view) {
  // The canvas is held weakly and may go away before the delay is over. The text view is held
  // strongly, so the pointer is still good when the block runs, and the superview test skips a
  // view that was closed in the meantime.
  WeakRef<View> weakCanvas(canvas);
  Ref<TextView> held(view);
  RunLoop::performAfterDelay(0.1, [weakCanvas, held] {
    Ref<View> c = weakCanvas.lock();
    Window* window = c ? c->window() : nullptr;
    if (window && held->superview()) window->makeFirstResponder(held.get());
  });
}

const QStringList& selectionKeys() {
  // The keys announced around a change of selection. The will-change and did-change calls both
  // walk this one list, which keeps them paired.
  static const QStringList keys = {QStringLiteral("selectedFontStyle"), QStringLiteral("selectedFontFamily"),
                                   QStringLiteral("selectedFontSize"),  StyleFontColor,
                                   QStringLiteral("bold"),              QStringLiteral("italic"),
                                   StyleFontUnderlined,                 QStringLiteral("strikeThrough"),
                                   QStringLiteral("kerning"),           QStringLiteral("fontColor"),
                                   QStringLiteral("lineSpacing"),       QStringLiteral("textAlignment"),
                                   QStringLiteral("paragraphSpacing"),  QStringLiteral("paragraphSpacingBefore")};
  return keys;
}

}  // namespace

ZCKElementEditorAppKitInterface::ZCKElementEditorAppKitInterface() = default;

ZCKElementEditorAppKitInterface::~ZCKElementEditorAppKitInterface() {
  // The delayed block that sets the first responder can keep the view alive longer than this
  // object, so the view must not keep pointing here.
  if (m_textView) m_textView->setDelegate(nullptr);
}

// The pointer itself is the editing state: the two present methods set it and closeTextView()
// clears it.
bool ZCKElementEditorAppKitInterface::isTextEditing() const { return m_textView != nullptr; }

Object* ZCKElementEditorAppKitInterface::controller() const {
  if (m_textView && (dynamic_cast<ZCKTextElementTextView*>(m_textView.get()) ||
                     dynamic_cast<ZCKLetteringTextView*>(m_textView.get())))
    return m_textView.get();
  return nullptr;
}

ZCKBaseDocumentViewController* ZCKElementEditorAppKitInterface::documentViewController() const {
  ZCKComicViewController* c = comicViewController();
  return c ? c->documentViewController() : nullptr;
}

// Shows the open view on the canvas and makes it what the text inspectors bind to.
void ZCKElementEditorAppKitInterface::showTextView() {
  // Expects m_textView to be set and prepared already, as both present methods do before they call
  // it.
  View* canvas = comicView();
  if (canvas) canvas->addSubview(m_textView.get());
  if (ZCKBaseDocumentViewController* dvc = documentViewController()) {
    // The controller is kept in a member because closeTextView() compares it with the one on top
    // before popping.
    m_textSelectionController = ZVObjectController::createWithContent(Value(m_textView.get()));
    dvc->pushTextSelectionController(m_textSelectionController.get());
  }
  if (canvas) makeFirstResponderSoon(canvas, m_textView.get());
  // No handles while the text is edited: hidden ones would still take presses.
  if (ZCKElementEditor* e = editor()) {
    e->updateAffordancesForUnlockedElement();
    e->setNeedsDisplay();
  }
}

void ZCKElementEditorAppKitInterface::presentTextEditorForElement(Element* element) {
  // One edit at a time: a second request leaves the open view and its text as they are.
  if (m_textView) {
    ZVLogDebug("already got a text editor thanks");
    return;
  }
  auto* textElement = dynamic_cast<TextElement*>(element);
  if (!textElement) return;
  ZCKComicViewController* c = comicViewController();
  // A threaded caption is edited in a view that has companion views. All of them report to this
  // object, and closeTextView() removes them together. If the view can't be created, m_textView
  // stays null and no edit has begun.
  if (auto* caption = dynamic_cast<Caption*>(textElement); caption && caption->thread()) {
    Ref<ZCKThreadedTextView> view = ZCKThreadedTextView::create(c, caption);
    if (!view) return;
    m_textView = view;
    view->prepareForEditing();
    view->setDelegateOfAllViews(this);
    showTextView();
    return;
  }
  const Rect frame = c ? c->textFrameForElement(textElement) : RectZero;
  // The layout is brought up to date before the view takes over the element's text container,
  // which closeTextView() later detaches again.
  textElement->relayoutText();
  Ref<ZCKTextElementTextView> view = ZCKTextElementTextView::create(frame, textElement->textContainer());
  view->setElement(textElement);
  m_textView = view;
  view->prepareForEditing();
  // The delegate is set after the preparation, so changes made to the view while it is being
  // prepared don't call back into this object.
  view->setDelegate(this);
  view->setContinuousSpellCheckingEnabled(c && c->spellCheck());
  showTextView();
}

void ZCKElementEditorAppKitInterface::presentLetteringTextEditorForElement(Element* element) {
  if (m_textView) {
    ZVLogDebug("already got a text editor thanks");
    return;
  }
  auto* lettering = dynamic_cast<Lettering*>(element);
  if (!lettering) return;
  ZCKComicViewController* c = comicViewController();
  const Rect frame = c ? c->textFrameForElement(lettering) : RectZero;
  const double W = frame.size.width, H = frame.size.height;
  // Without a font the fitting below is skipped and the view takes the size of the element's
  // frame.
  Ref<Font> font = lettering->effectiveStyleValue(StyleFontFont).asRef<Font>();
  auto measure = [&](const Ref<Font>& f) { return sizeWithZVFont(lettering->string(), f.get()); };
  Size chosen{W, H};
  if (font) {
    Size m = measure(font);
    if (m.width > W) {
      // The text is too wide, so the font shrinks in steps of 5 points until it fits, but not
      // below 9. From 20 points it tries 15, then 10; the next step would be 5, so the font
      // becomes 9 and the loop ends without measuring. At that floor the text can still be wider
      // than the frame.
      for (;;) {
        const float s = float(font->pointSize()) - 5.0f;
        font = Font::fontWithNameSize(font->fontName(), std::max(9.0f, s));
        if (s < 9) break;
        m = measure(font);
        if (m.width <= W) break;
      }
    } else if (m.width < W && m.height < H) {
      // The text is smaller than the frame both ways, so the font grows in steps of 5 points and
      // stops at the first size that reaches the width or the height. That last size is kept, so
      // the text can overshoot by part of a step. If text 100 wide at 20 points scales evenly in a
      // frame 190 wide, 35 points gives 175 and 40 gives 200, where the loop stops.
      for (;;) {
        Ref<Font> bigger = Font::fontWithNameSize(font->fontName(), font->pointSize() + 5);
        if (!bigger) break;
        font = bigger;
        m = measure(font);
        if (m.width >= W || m.height >= H) break;
      }
      // The view takes the measured size only when the text exceeds the frame in both directions.
      // If just one side is over, the frame's own size stands.
      if (m.width > W && m.height > H) chosen = m;
    }
  }
  // The view gets a fifth more width, all of it on the right because the origin stays: a width of
  // 200 becomes 240. The height is not enlarged.
  const Rect viewFrame{frame.origin, {chosen.width + chosen.width * 0.20000000298023224, chosen.height}};
  Ref<ZCKLetteringTextView> view = ZCKLetteringTextView::create(viewFrame);
  view->setElement(lettering);
  m_textView = view;
  view->prepareForEditing();
  view->setFont(font);
  view->setAlignmentOfAllText(TextAlignment::Center);
  view->setDelegate(this);
  view->setContinuousSpellCheckingEnabled(c && c->spellCheck());
  showTextView();
}

// Closing.

void ZCKElementEditorAppKitInterface::closeTextView(bool commit) {
  // Typing steps target the text view, so they are dropped before the view goes, and also when
  // there turns out to be nothing to close.
  if (m_textViewUndoMananger) m_textViewUndoMananger->removeAllActions();
  // A view without a superview counts as closed. This also stops a nested call that arrives once
  // the view has been removed below but m_textView is still set.
  if (!m_textView || !m_textView->superview()) return;
  // This reference keeps the view alive to the end of the method, after m_textView has been
  // cleared. The element is fetched now because it is needed for the redraw at the end.
  Ref<ZCKTextView> view = m_textView;
  auto* elementView = dynamic_cast<ZCKTextElementTextView*>(view.get());
  TextElement* element = elementView ? elementView->element() : nullptr;
  auto* threaded = dynamic_cast<ZCKThreadedTextView*>(view.get());
  // The view lets go of the element's text container: after writing it back, before dropping it.
  if (commit) {
    view->commitEdits();
    if (elementView) elementView->setTextContainer(nullptr);
  } else {
    if (elementView) elementView->setTextContainer(nullptr);
    view->abandonEdits();
  }
  if (threaded)
    threaded->removeFromSuperviewWithOtherViews();
  else
    view->removeFromSuperview();
  // From here on a late notice from the view no longer reaches this object.
  view->setDelegate(nullptr);
  if (ZCKBaseDocumentViewController* dvc = documentViewController()) {
    // Only the controller pushed by showTextView() is popped. If another one has been put on top
    // since, the stack is left alone.
    if (m_textSelectionController && dvc->textSelectionController() == m_textSelectionController.get())
      dvc->popTextSelectionController();
  }
  m_textSelectionController = nullptr;
  // Has to be cleared before the affordances are rebuilt below, so that isTextEditing() already
  // answers false by then.
  m_textView = nullptr;
  View* canvas = comicView();
  // The canvas takes the keyboard focus back from the text view that was just removed.
  if (canvas && canvas->window()) canvas->window()->makeFirstResponder(canvas);
  if (element) needsDisplayInRect(element->extent());
  // The handles come back, unless the editor is on its way out.
  if (Ref<ZCKElementEditor> e(editor()); e && e->state() != ZCKElementEditor::Inactive) e->rebuildAffordances();
  if (ZCKElementEditor* e = editor()) e->setNeedsDisplay();
}

void ZCKElementEditorAppKitInterface::commitEdits() { closeTextView(true); }

void ZCKElementEditorAppKitInterface::abandonEdits() { closeTextView(false); }

void ZCKElementEditorAppKitInterface::endEditing() {
  // Ending the edit from outside keeps the typed text. The superview test is the one
  // closeTextView() makes, so a view already on its way out is not committed twice.
  if (m_textView && m_textView->superview()) commitEdits();
  if (ZCKElementEditor* e = editor()) e->setNeedsDisplay();
}

// Keys while an element is selected: the open text view takes them, or the editor opens one.
bool ZCKElementEditorAppKitInterface::keyDownForText(Event& event) {
  if (m_textView) {
    Window* window = m_textView->window();
    // A key the open text view passed up the responder chain is not handed back to it.
    if (window && window->firstResponder() == m_textView.get()) return false;
    // The view is open but lacks the focus, for instance during the short delay before
    // makeFirstResponderSoon() acts. It gets the focus now, and the key is passed on directly so
    // that it isn't lost.
    if (window) window->makeFirstResponder(m_textView.get());
    m_textView->keyDown(event);
    return false;
  }
  ZCKElementEditor* e = editor();
  ZCKElementEditorDelegate* d = e ? e->elementEditorDelegate() : nullptr;
  // Typing does not open a text editor for a multiple selection.
  if (!e || (d && d->isMultipleSelectionForElementEditor(e))) return false;
  // No view is open when this line is reached, so the order of the tests matters:
  // isPreparedToReceiveText() can lead to one being presented, and m_textView then tells whether
  // that happened.
  if (!e->isPreparedToReceiveText() || !m_textView) return false;
  // The key that opened the editor is also the first one typed into it.
  m_textView->keyDown(event);
  return true;
}

void ZCKElementEditorAppKitInterface::superviewFrameChanged() {
  // Only views laid over a text element follow the canvas here; a lettering view fails the cast
  // and keeps its frame.
  auto* view = dynamic_cast<ZCKTextElementTextView*>(m_textView.get());
  ZCKComicViewController* c = comicViewController();
  if (!view || !view->element() || !c) return;
  view->setFrame(c->textFrameForElement(view->element()));
  view->setNeedsDisplay(true);
}

// The text view's delegate.

void ZCKElementEditorAppKitInterface::textDidChange(TextView& textView) {
  auto* view = dynamic_cast<ZCKTextElementTextView*>(&textView);
  if (!view || dynamic_cast<ZCKThreadedTextView*>(view) || !view->element()) return;
  TextElement* element = view->element();
  // The balloon grows with its text; the edit's undo step records the fit at commit.
  UndoManager* undo = element->comic() ? element->comic()->undoManager() : nullptr;
  // Must stay paired with the enable call below: a return between the two would leave the
  // document's undo registration switched off.
  if (undo) undo->disableUndoRegistration();
  element->resizeToFitLayout();
  if (undo) undo->enableUndoRegistration();
  // The frame is read after the element has been resized, so the view takes the new size.
  if (ZCKComicViewController* c = comicViewController()) view->setFrame(c->textFrameForElement(element));
  view->setNeedsDisplay(true);
  needsDisplayInRect(element->extent());
}

bool ZCKElementEditorAppKitInterface::textViewDoCommandBySelector(TextView& textView, const QString& selector) {
  const bool fieldEditor = textView.isFieldEditor();
  if (selector == QLatin1String("insertNewline:") || selector == QLatin1String("insertNewlineIgnoringFieldEditor:")) {
    // Character 3 is the keypad's Enter, which commits in any text view. Return sends 13 and
    // commits only in a field editor; elsewhere the false result leaves the text view to insert
    // the line break.
    if (currentEventCharacter() == 3 || fieldEditor) {
      commitEdits();
      return true;
    }
    return false;
  }
  if (selector == QLatin1String("cancelOperation:")) {
    // The same command can come from other keys, such as Command-period. Only Escape, character
    // 27, abandons the edit.
    if (currentEventCharacter() == 27) {
      abandonEdits();
      return true;
    }
    return false;
  }
  // A field editor ends editing with Tab and Backtab as with Return.
  if (fieldEditor && (selector == QLatin1String("insertTab:") || selector == QLatin1String("insertBacktab:"))) {
    commitEdits();
    return true;
  }
  return false;
}

Range ZCKElementEditorAppKitInterface::textViewWillChangeSelection(TextView& textView, Range, Range proposed) {
  // Opens a notice for each key before the selection moves; the did-change method closes them. The
  // proposed range is accepted as it is.
  for (const QString& key : selectionKeys()) textView.willChangeValueForKey(key);
  m_selectionNoticeOpen = true;
  return proposed;
}

void ZCKElementEditorAppKitInterface::textViewDidChangeSelection(TextView& textView, Range) {
  // A selection change that was not announced beforehand is ignored, because a did-change without
  // its will-change would break the pairing.
  if (!m_selectionNoticeOpen) return;
  m_selectionNoticeOpen = false;
  const QStringList& keys = selectionKeys();
  // The keys are closed in reverse order, so the pairs nest.
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) textView.didChangeValueForKey(*it);
}

void ZCKElementEditorAppKitInterface::textViewTypingAttributesDidChange(TextView& textView, const Attributes&) {
  for (const QString& key : {QStringLiteral("selectedFontStyle"), QStringLiteral("bold"), QStringLiteral("italic"),
                             StyleFontUnderlined, QStringLiteral("strikeThrough")}) {
    // The attributes have already changed at this point, so the two calls come back to back and
    // serve to make observers read the values again.
    textView.willChangeValueForKey(key);
    textView.didChangeValueForKey(key);
  }
}

// Every text view's typing goes to the private manager, whose steps target the view and
// end with it; the document records the edit as one change of the model at commit.
UndoManager* ZCKElementEditorAppKitInterface::undoManagerForTextView(TextView&) {
  // Created on first use and then shared by later edits; closeTextView() empties it between them.
  // Grouping by event makes the changes of one event a single undo step.
  if (!m_textViewUndoMananger) {
    m_textViewUndoMananger = make<UndoManager>();
    m_textViewUndoMananger->setGroupsByEvent(true);
  }
  return m_textViewUndoMananger.get();
}

// Spelling and date tokens.

void ZCKElementEditorAppKitInterface::continuousSpellCheckToggledInTextView(ZVTextView& view) {
  // The choice is stored on the controller, from which the present methods set up the next text
  // view.
  if (ZCKComicViewController* c = comicViewController()) c->setSpellCheck(view.isContinuousSpellCheckingEnabled());
}

void ZCKElementEditorAppKitInterface::textViewDoubleClickedOnTokenAtPointAtIndex(ZVTextView& view, const Value& token,
                                                                                 Point point, size_t) {
  DictionaryPtr dictionary = token.dictionary();
  // Tokens of other kinds are ignored.
  if (!dictionary || dictionary->get(ZVTokenKindKey).string() != ZCKTokenDateKindKey) return;
  const Value date = dictionary->get(ZCKTokenDateDateValuePropertyKey);
  const Value dateStyle = dictionary->get(ZCKTokenDateDateStylePropertyKey);
  const Value timeStyle = dictionary->get(ZCKTokenDateTimeStylePropertyKey);
  const Value updateOnOpen = dictionary->get(ZCKTokenDateUpdateOnOpenPropertyKey);
  ZVDateEditorPanelController& panel = ZVDateEditorPanelController::shared();
  // Properties missing from the token fall back to the current time, a long date, no time of day,
  // and updating on open.
  panel.setDate(date.isNone() ? Date::now() : Date::fromUnix(date.toDouble()));
  panel.setDateStyle(dateStyle.isNone() ? uint64_t(DateFormatterLongStyle) : uint64_t(dateStyle.toInt()));
  panel.setTimeStyle(timeStyle.isNone() ? uint64_t(DateFormatterNoStyle) : uint64_t(timeStyle.toInt()));
  panel.setUpdateOnOpen(updateOnOpen.isNone() || updateOnOpen.toBool());
  panel.setDelegate(this);
  Window* window = view.window();
  // A view without a window leaves the panel configured but does not open it.
  if (!window) return;
  // Converting to a null view gives window coordinates, which are then turned into screen
  // coordinates for the panel.
  panel.openAtLocation(zvConvertBaseToScreen(window, view.convertPointToView(point, nullptr)), window);
}

void ZCKElementEditorAppKitInterface::dateFormatDidChangeForDateEditor(ZVDateEditorPanelController& editor) {
  // The panel can still report a change after the text view has closed; that change is dropped.
  ZCKTextView* view = m_textView.get();
  if (!view) return;
  auto properties = makeDictionary();
  properties->set(ZCKTokenDateDateValuePropertyKey, Value(editor.date().unixSeconds()));
  properties->set(ZCKTokenDateDateStylePropertyKey, Value(int64_t(editor.dateStyle())));
  properties->set(ZCKTokenDateTimeStylePropertyKey, Value(int64_t(editor.timeStyle())));
  properties->set(ZCKTokenDateUpdateOnOpenPropertyKey, Value(editor.updateOnOpen()));
  const QString text = descriptionWithDateStyleTimeStyle(editor.date(), int(editor.dateStyle()), int(editor.timeStyle()));
  // A date that formats to nothing leaves the text as it was.
  if (text.isEmpty()) return;
  // The start is read before the insertion, which may move the selection. Selecting the new token
  // afterwards lets the next change from the panel start at the same place: a token of 10
  // characters put in at 4 leaves the range {4, 10}.
  const size_t start = view->selectedRange().location;
  view->insertToken(ZCKTokenDateKindKey, *AttributedString::withString(text, view->typingAttributes()), properties.get());
  view->setSelectedRange({start, size_t(text.size())});
}

}  // namespace vg
