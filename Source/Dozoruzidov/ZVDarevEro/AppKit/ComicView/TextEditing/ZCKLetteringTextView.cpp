/*
 * Edits a lettering's text in place and keeps the fonts of view and lettering in step. setElement
 * comes first; prepareForEditing then loads the string and font, watches the lettering and opens
 * an undo group, which commitEdits or abandonEdits closes. Text goes back to the lettering at
 * commit, while font choices go to it at once and followLetteringFace brings the view after them.
 * Fonts are compared by name, so size alone does not count as a difference.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/TextEditing/ZCKLetteringTextView.h"

#include "Dozoruzidov/ZVDarevEro/Model/Elements/ComicBase.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Element.h"
#include "Dozoruzidov/ZVDarevEro/Model/Lettering/Lettering.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVFoundation/ZVCoalescingUndoManager.h"
#include "Dozoruzidov/ZVFoundation/ZVNotificationCenter.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVAttributedStringAdditions.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Text/AttributeNames.h"
#include "Platform/Text/FontManager.h"
#include "Platform/Text/TextStorage.h"
#include "Platform/UI/Panels/FontPanel.h"
#include "Platform/UI/Actions/SenderTag.h"

namespace vg {

VG_DEFINE_CLASS(ZCKLetteringTextView)

namespace {
const QString LetteringNotificationCategory = QStringLiteral("CKLetteringTextViewNotificationCategory");

// A value that holds no font gives an empty name instead of failing.
QString fontNameOf(const Value& font) {
  Ref<Font> f = font.asRef<Font>();
  return f ? f->fontName() : QString();
}
}  // namespace

ZCKLetteringTextView::~ZCKLetteringTextView() {
  // Ends the subscription made in prepareForEditing, found by its category; commitEdits and
  // abandonEdits do not remove it themselves.
  ZVNotificationCenter::defaultCenter().removeObserverCategory(this, LetteringNotificationCategory);
}

Ref<ZCKLetteringTextView> ZCKLetteringTextView::create(const Rect& frame) {
  Ref<ZCKLetteringTextView> view = make<ZCKLetteringTextView>();
  view->initWithFrame(frame);
  return view;
}

void ZCKLetteringTextView::describe(ClassBuilder<ZCKLetteringTextView>& b) {
  b.property("selectedFontFamily", &ZCKLetteringTextView::selectedFontFamily,
             &ZCKLetteringTextView::setSelectedFontFamily)
      .property("selectedFontStyle", &ZCKLetteringTextView::selectedFontStyle,
                &ZCKLetteringTextView::setSelectedFontStyle)
      .property("bold", &ZCKLetteringTextView::bold, &ZCKLetteringTextView::setBold)
      .property("italic", &ZCKLetteringTextView::italic, &ZCKLetteringTextView::setItalic)
      .property("selection", &ZCKLetteringTextView::selection)
      .action("changeFont:", &ZCKLetteringTextView::changeFont)
      .action("modifyFont:", &ZCKLetteringTextView::modifyFont)
      .action("addFontTrait:", &ZCKLetteringTextView::addFontTrait);
}

// The view shares ownership of the lettering, so it stays alive until abandonEdits or another
// setElement releases it.
void ZCKLetteringTextView::setElement(Lettering* lettering) { m_element = Ref<Lettering>(lettering); }

Ref<Font> ZCKLetteringTextView::font() const {
  TextStorage* storage = textStorage();
  // The first character speaks for the whole text, even when later characters have other fonts.
  if (storage && storage->length() > 0) return storage->attributeAtIndex(FontAttributeName, 0).asRef<Font>();
  return typingAttributes().get(FontAttributeName).asRef<Font>();
}

void ZCKLetteringTextView::setFont(const Ref<Font>& font) {
  if (!font) return;
  if (TextStorage* storage = textStorage(); storage && storage->length() > 0)
    storage->addAttribute(FontAttributeName, Value(font), {0, storage->length()});
  // The typing attributes are set as well, so that text typed next, or typed into an empty view,
  // has the same font.
  Attributes typing = typingAttributes();
  typing.set(FontAttributeName, Value(font));
  setTypingAttributes(typing);
  setNeedsDisplay(true);
}

void ZCKLetteringTextView::setAlignmentOfAllText(TextAlignment alignment) {
  if (TextStorage* storage = textStorage(); storage && storage->length() > 0)
    vg::setTextAlignment(*storage, alignment, {0, storage->length()});
  // The typing attributes get a fresh paragraph style carrying just this alignment; it replaces
  // the paragraph style they had.
  Ref<MutableParagraphStyle> style = make<MutableParagraphStyle>();
  style->setAlignment(alignment);
  Attributes typing = typingAttributes();
  typing.set(ParagraphStyleAttributeName, Value(style));
  setTypingAttributes(typing);
  setNeedsDisplay(true);
}

void ZCKLetteringTextView::prepareForEditing() {
  ZCKTextView::prepareForEditing();
  // Without a lettering only the base class's preparation takes place, and no undo group is opened
  // here.
  if (!m_element) return;
  ZVNotificationCenter::defaultCenter().addObserverSelectorNameCategoryObject(
      this, &ZCKLetteringTextView::elementChanged, ElementDidChangeNotification, LetteringNotificationCategory,
      m_element.get());
  m_element->setTextIsBeingEdited(true);
  setString(m_element->string());
  setDrawsBackground(true);
  setAllowsUndo(true);
  // Has to follow setString, because setFont puts the font on the text present at that moment.
  setFont(m_element->effectiveStyleValue(StyleFontFont).asRef<Font>());
  setFieldEditor(true);
  selectAll(nullptr);
  ComicBase* comic = m_element->comic();
  // Opened last, after the string and font have been loaded into the view. A lettering outside a
  // comic passes a null undo manager.
  beginEditUndoGroup(comic ? comic->undoManager() : nullptr);
}

void ZCKLetteringTextView::commitEdits() {
  ZCKTextView::commitEdits();
  if (m_element) {
    const QString text = string();
    // Blank text, such as three spaces, leaves both the string and the font of the lettering as
    // they were.
    if (!text.trimmed().isEmpty()) {
      // Unchanged text is not written back, so a commit without typing makes no string change.
      if (text != m_element->string()) m_element->changeString(text);
      Ref<Font> first = font();
      const Value current = m_element->effectiveStyleValue(StyleFontFont);
      // A first character that differs only in size is not written; when the name differs, the
      // font goes over with the size it has in the view.
      if (first && first->fontName() != fontNameOf(current)) m_element->setValueForKey(Value(first), StyleFontFont);
    }
    // Cleared for blank text too, since the lettering is no longer being edited either way.
    m_element->setTextIsBeingEdited(false);
  }
  // Stands outside the test for a lettering, so the group is closed in every case.
  endEditUndoGroup(QStringLiteral("Typing"));
}

void ZCKLetteringTextView::abandonEdits() {
  ZCKTextView::abandonEdits();
  if (m_element) m_element->setTextIsBeingEdited(false);
  endEditUndoGroup();
  // Released last, because the editing flag has to be cleared on it first. From here on the font
  // actions and elementChanged do nothing.
  m_element = nullptr;
}

// A font change of the lettering while it is edited shows in the view; any other change
// puts the view's own font back over the whole text.
void ZCKLetteringTextView::elementChanged(const Notification& notification) {
  // Notifications can still arrive after abandonEdits has released the lettering.
  if (!m_element) return;
  const DictionaryPtr info = notification.userInfo();
  const QString details = info ? info->get(QStringLiteral("details")).string() : QString();
  Ref<Font> viewFont = font();
  if (details == QLatin1String("string")) {
    Ref<Font> letteringFont = m_element->effectiveStyleValue(StyleFontFont).asRef<Font>();
    // Takes the lettering's font with its size, unlike followLetteringFace, which keeps the size
    // of the view.
    if (letteringFont && (!viewFont || letteringFont->fontName() != viewFont->fontName())) setFont(letteringFont);
  } else if (viewFont) {
    TextStorage* storage = textStorage();
    Ref<Font> first = storage && storage->length() > 0 ? storage->attributeAtIndex(FontAttributeName, 0).asRef<Font>() : nullptr;
    if (!first || first->fontName() != viewFont->fontName()) setFont(viewFont);
  }
}

// Inspector keys: the lettering's own.

ValueArray ZCKLetteringTextView::selectedObjects() const {
  ValueArray objects;
  if (m_element) objects.push_back(Value(m_element.get()));
  return objects;
}

Value ZCKLetteringTextView::selectedFontFamily() const { return m_element ? m_element->selectedFontFamily() : Value(); }

// The lettering resolves the new family first, and the view then reads the resulting font, so the
// order matters. The setters for style, bold and italic work the same way.
void ZCKLetteringTextView::setSelectedFontFamily(const Value& family) {
  if (m_element) m_element->setSelectedFontFamily(family);
  followLetteringFace();
}

Value ZCKLetteringTextView::selectedFontStyle() const { return m_element ? m_element->selectedFontStyle() : Value(); }

void ZCKLetteringTextView::setSelectedFontStyle(const Value& style) {
  if (m_element) m_element->setSelectedFontStyle(style);
  followLetteringFace();
}

bool ZCKLetteringTextView::bold() const { return m_element && m_element->bold(); }

void ZCKLetteringTextView::setBold(bool flag) {
  if (m_element) m_element->setBold(flag);
  followLetteringFace();
}

bool ZCKLetteringTextView::italic() const { return m_element && m_element->italic(); }

void ZCKLetteringTextView::setItalic(bool flag) {
  if (m_element) m_element->setItalic(flag);
  followLetteringFace();
}

void ZCKLetteringTextView::followLetteringFace() {
  Ref<Font> lettering = m_element ? m_element->effectiveStyleValue(StyleFontFont).asRef<Font>() : nullptr;
  Ref<Font> own = font();
  // If the view shows 24 points and the lettering turns to a bold face at 12, the view takes the
  // bold face at 24. With equal names the view's font is left alone.
  if (lettering && own && lettering->fontName() != own->fontName())
    setFont(FontManager::shared().convertFontToSize(lettering, own->pointSize()));
  setNeedsDisplay(true);
}

// Fonts from the font panel and the Format menu.

// A family or face goes to the lettering at once, as the format bar's choices do; a size
// chosen in the panel leaves it as it is.
void ZCKLetteringTextView::changeFont(Object* sender) {
  // Any sender other than a font panel is ignored; the panel is held strongly while it converts
  // the font.
  Ref<FontPanel> panel(dynamic_cast<FontPanel*>(sender));
  if (!panel || !m_element) return;
  // Size steps are handled before the conversion, because the name comparison further down would
  // discard a change of size alone.
  if (panel->currentFontAction() == FontAction::SizeUp) return stepFontSize(1);
  if (panel->currentFontAction() == FontAction::SizeDown) return stepFontSize(-1);
  Ref<Font> current = m_element->effectiveStyleValue(StyleFontFont).asRef<Font>();
  Ref<Font> converted = current ? panel->convertFont(*current) : nullptr;
  if (!converted || converted->fontName() == current->fontName()) return;
  // The new face is stored at the lettering's present size: choosing another family at 36 for a 12
  // point lettering stores that family at 12.
  m_element->setValueForKey(Value(FontManager::shared().convertFontToSize(converted, current->pointSize())), StyleFontFont);
  followLetteringFace();
}

void ZCKLetteringTextView::modifyFont(Object* sender) {
  // Menu items say what they want through their tag; a tag other than the two size steps does
  // nothing.
  const int64_t tag = senderTag(sender);
  if (tag == int64_t(FontAction::SizeUp)) stepFontSize(1);
  else if (tag == int64_t(FontAction::SizeDown)) stepFontSize(-1);
}

void ZCKLetteringTextView::stepFontSize(int step) {
  if (!m_element) return;
  // Only the sign of step counts, and the lettering decides how far its size moves. The view's own
  // font is not changed here.
  if (step > 0) m_element->makeFontBigger();
  else m_element->makeFontSmaller();
  setNeedsDisplay(true);
}

void ZCKLetteringTextView::addFontTrait(Object* sender) {
  // The tag must equal the italic mask exactly; every other tag toggles bold. Each call flips the
  // lettering's present state.
  if (senderTag(sender) == ItalicFontMask)
    setItalic(!italic());
  else
    setBold(!bold());
}

bool ZCKLetteringTextView::validateUserInterfaceItem(const QString& action, Object* item) {
  // These three actions work on the lettering, so they are disabled without one; the base class
  // decides about the others.
  if (action == QLatin1String("changeFont:") || action == QLatin1String("modifyFont:") ||
      action == QLatin1String("addFontTrait:"))
    return m_element != nullptr;
  return ZCKTextView::validateUserInterfaceItem(action, item);
}

}  // namespace vg
