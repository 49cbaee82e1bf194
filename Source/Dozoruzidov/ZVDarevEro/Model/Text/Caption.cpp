/*
 * Implements a text element whose string is its own until it belongs to a thread, when reads and
 * writes go to the text of the thread instead. A new caption gets a rough size from its measured
 * text, then its string, its style, a layout and a fit, in that order. Later changes arrive
 * through the key notifications, which bring the text storage up to date and end in a new layout.
 * The thread is referenced weakly while the thread holds its captions strongly, so the two do not
 * keep each other alive.
 */
#include "Dozoruzidov/ZVDarevEro/Model/Text/Caption.h"

#include <algorithm>

#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleValues.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/CaptionThread.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/TextKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Text/TextMeasuring.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVStringDrawing.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVFontSubstitution.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVShapeTextContainer.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/StringFormat.h"
#include "Platform/Text/AttributeNames.h"
#include "Platform/Text/FontManager.h"

namespace vg {

VG_DEFINE_CLASS(Caption)

namespace {
const QString CaptionFontFamily = QStringLiteral("Lint McCree Intl BB");

// The caption font: the family with the italic trait at size 10, or the free face
// that stands in for it.
Value captionDefaultFont() {
  FontManager& manager = FontManager::shared();
  // The wanted family is tried before its substitute, and an empty substitute name is skipped. The
  // first family that yields a font ends the search.
  for (const QString& family : {CaptionFontFamily, ZVSubstituteFamilyForFamily(CaptionFontFamily)})
    if (!family.isEmpty())
      if (Ref<Font> font = manager.fontWithFamily(family, ItalicFontMask, RegularFontWeight, 10)) return Value(font);
  ZVLogWarn("Font: '%@' not available reverting to system font", CaptionFontFamily);
  return Value(ZVUserFontOfSize(10));
}
}  // namespace

void Caption::describe(ClassBuilder<Caption>& b) {
  b.property("thread", &Caption::threadObject, &Caption::setThreadObject);
  addElementClassMethods<Caption>(b);
  addKeySetClassMethod(b, "layoutProperties", &TextElement::layoutProperties);
}

Caption::Caption() = default;
Caption::~Caption() = default;

QStringList Caption::requiredStyleFragments() {
  return {StyleFragmentComposite, StyleFragmentFill,   StyleFragmentTexture, StyleFragmentStroke, StyleFragmentShadow,
          StyleFragmentFont,      StyleFragmentText,   StyleFragmentDecorativeCaps, StyleFragmentShape};
}

// The values are written unconditionally, so whatever the style held under these keys is replaced.
// The font of the decorative capitals is the exception: it is set only when the style stores none
// and the font can be found.
void Caption::adjustDefaultValuesInStyle(StyleDef& s) {
  s.changeValueForKey(styleColorCalibratedWhite(0, 1), StyleStrokeColor);
  s.changeFloatValueForKey(1.0f, StyleStrokeWidth);
  s.changeBoolValueForKey(true, StyleStrokeEnabled);
  s.changeIntValueForKey(0, StyleShapeType);
  s.changeFloatValueForKey(5.0f, StyleShapeFactor);
  s.changeValueForKey(styleGradientWithSingleColor(styleColorCalibratedRGB(1, 1, 1, 1)), StyleFillGradient);
  s.changeBoolValueForKey(true, StyleFillEnabled);
  s.changeValueForKey(captionDefaultFont(), StyleFontFont);
  s.changeValueForKey(styleColorCalibratedWhite(0, 1), StyleFontColor);
  s.changeBoolValueForKey(false, StyleFontUnderlined);
  s.changeIntValueForKey(0, StyleTextVerticalJustification);
  s.changeIntValueForKey(0, StyleTextHorizontalJustification);
  s.changeFloatValueForKey(1.0f, StyleTextLineSpacing);
  // The capitals' display face, or the free face that stands in for it.
  if (!s.storedValue(StyleDecorativeCapsFont))
    if (Ref<Font> caps = ZVFontWithNameSize(QStringLiteral("BadaBoomBB"), 24)) s.changeValueForKey(Value(caps), StyleDecorativeCapsFont);
}

// Adds the thread to the inherited keys, so that moving a caption to another thread counts as an
// undoable change. The set is built on the first call and shared afterwards.
const KeySet& Caption::otherUndoableProperties() {
  static const KeySet keys = TextElement::otherUndoableProperties() | KeySet{TextKey::thread};
  return keys;
}

// Creation.

Size Caption::initialSizeForNaturalSize(Size natural) {
  // The minimum height of 5 keeps the limit in the loop at 100 or more, so halving the width comes
  // to an end even for a text without height.
  double h = std::max(5.0, natural.height);
  float line = float(h);
  double w = std::max(30.0, natural.width);
  // Long texts wrap into lines until the box is at most twenty lines wide.
  while (w > 20 * double(line)) {
    // Each halving adds a single line, so this is only a first guess that the later fit corrects.
    // A natural size of 1000 by 10 goes through 500 by 20 and 250 by 30 to 125 by 40, and is
    // returned as 125 by 50.
    h += line;
    w *= 0.5;
  }
  return {w, h + line};
}

Ref<Caption> Caption::captionWithStyleAndAttributedText(StyleDef* style, const AttributedString* source) {
  Ref<MutableAttributedString> text =
      source ? source->mutableAttributedStringCopy() : MutableAttributedString::withString();
  Value font = style ? style->valueForKey(StyleFontFont) : Value();
  // Only the first character is tested. If it has no font, the style's font is put on the whole
  // text before it is measured, because the size would otherwise come from some other font.
  if (text->length() > 0 && !text->attributeAtIndex(FontAttributeName, 0) && font.as<Font>())
    text->addAttribute(FontAttributeName, font, {0, text->length()});
  Size size = initialSizeForNaturalSize(sizeForRect(*text, {}));
  auto caption = Element::create<Caption>(size, style);
  caption->setString(text.get());
  caption->updateStringFromStyle();
  caption->relayoutText();
  caption->resizeToFitLayout();
  // A caption that came out taller than wide is turned on its side once: 60 by 90 becomes 90 by 60
  // and is laid out and fitted anew. The result is not tested a second time.
  if (caption->size().height > caption->size().width) {
    Size s = caption->size();
    caption->resizeToSize({s.height, s.width});
    caption->relayoutText();
    caption->resizeToFitLayout();
  }
  return caption;
}

Ref<Caption> Caption::captionWithStyleAndText(StyleDef* style, const QString& text) {
  return captionWithStyleAndAttributedText(style, MutableAttributedString::withString(text).get());
}

// Thread and text.

CaptionThread* Caption::thread() const { return static_cast<CaptionThread*>(m_thread.lock().get()); }

// Changes only the reference to the thread. The thread's list of captions and the text containers
// are not touched here.
void Caption::setThread(CaptionThread* thread) {
  changeValueForKey(TextKey::thread, [&] { m_thread = WeakRef<Object>(thread); });
}

Ref<CaptionThread> Caption::threadObject() const { return Ref<CaptionThread>(thread()); }

void Caption::setThreadObject(Ref<CaptionThread> thread) { setThread(thread.get()); }

Ref<MutableAttributedString> Caption::string() const {
  // The thread hands out a copy, so edits to the result reach the flow only through setString.
  if (CaptionThread* t = thread()) return t->text();
  return TextElement::string();
}

void Caption::setString(const AttributedString* text) {
  if (CaptionThread* t = thread()) {
    // The thread announces the change under its own text key, so the caption has to announce its
    // string key itself.
    willChangeValueForKey(TextKey::string);
    t->setText(text);
    didChangeValueForKey(TextKey::string);
    return;
  }
  TextElement::setString(text);
}

// A threaded caption never counts as empty, even when the flow has no text, so code that skips
// empty strings still runs for it.
bool Caption::emptyString() const { return thread() ? false : TextElement::emptyString(); }

void Caption::textStyleDidChangeForKey(const QString& key) {
  TextElement::textStyleDidChangeForKey(key);
  // The changed key is applied to the whole flow, so the other captions of the thread take on the
  // new look too.
  if (CaptionThread* t = thread()) t->setText(updateStringForTextKey(*t->text(), key).get());
}

void Caption::didChangeValueForKey(const QString& key) {
  TextElement::didChangeValueForKey(key);
  ZVShapeTextContainer* container = textContainer();
  LayoutManager* manager = layoutManager();
  if (!container || !manager) return;
  // Nothing is laid out unless the container belongs to the current layout manager, which need not
  // hold while a caption is moving from one manager to another.
  const auto& containers = manager->textContainers();
  if (std::none_of(containers.begin(), containers.end(), [&](const Ref<TextContainer>& c) { return c.get() == container; }))
    return;
  // The storage is left alone during editing, so that the text being typed is not replaced.
  if (!textIsBeingEdited()) syncTextStorage();
  relayoutText();
}

// Coding, copying.

void Caption::encodeWithCoder(Coder& coder) const {
  coder.encodeObjectForKey(Value(thread()), TextKey::thread);
  TextElement::encodeWithCoder(coder);
}

Ref<Object> Caption::initWithCoder(Coder& coder) {
  // "thread" is read first, as it was written: the thread's archive holds the other
  // captions and with them what they share with this one (their style), to which
  // this caption's own keys refer back.
  Value stored;
  if (coder.containsValueForKey(TextKey::thread)) stored = coder.decodeObjectForKey(TextKey::thread);
  TextElement::initWithCoder(coder);
  // The member is set directly, without change notifications, since the caption is still being
  // read.
  if (auto* t = stored.as<CaptionThread>()) m_thread = WeakRef<Object>(t);
  // The thread's archive carries the text.
  if (thread()) {
    // The local string is emptied because string() now answers from the thread.
    setStoredString(MutableAttributedString::withString());
    relayoutText();
  }
  return Ref<Object>(this);
}

Ref<Object> Caption::copy() const {
  Ref<Object> made = TextElement::copy();
  // The copy refers to the same thread and so reads its text, but it is not entered in the
  // thread's list. CaptionThread::resequenceCaption can later give it the place of a listed
  // caption with the same frame.
  if (auto* c = dynamic_cast<Caption*>(made.get())) c->m_thread = m_thread;
  return made;
}

QString Caption::description() const {
  CaptionThread* t = thread();
  return stringWithFormat("%@ thread: %@", TextElement::description(), t ? t->description() : QStringLiteral("(null)"));
}

}  // namespace vg
