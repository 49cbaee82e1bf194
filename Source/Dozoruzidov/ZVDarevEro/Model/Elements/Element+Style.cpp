// Style values read and written through an element: its override, else its style's.
#include "Dozoruzidov/ZVDarevEro/Model/Elements/ComicBase.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Element.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"

namespace vg {

namespace {
// Key prefix for class questions: valueForUndefinedKey reads the rest of such a key as a class
// name.
const QString IsKindOfPrefix = QStringLiteral("isKindOf");
const QString FillImagePath = QStringLiteral("fillImagePath");
const QString TextureImagePath = QStringLiteral("textureImagePath");
const QString HasScaleableImageFill = QStringLiteral("hasScaleableImageFill");

// Maps a style key to the key that depends on it, so that _doSetValueForUndefinedKey can announce
// both. Null means nothing depends on the key; otherwise the pointer refers to a constant above
// and stays valid.
const QString* derivedKeyOf(const QString& key) {
  if (key == StyleFillImageHandle) return &FillImagePath;
  if (key == StyleTextureImageHandle) return &TextureImagePath;
  if (key == StyleFillImageMode) return &HasScaleableImageFill;
  return nullptr;
}
}  // namespace

// Asks the style for its stored value only, and answers an empty Value when neither the overrides
// nor the style hold the key.
Value Element::effectiveStyleValue(const QString& key) const {
  if (const Value* own = m_styleOverrides.find(key)) return *own;
  if (m_styleDef)
    if (const Value* v = m_styleDef->storedValue(key)) return *v;
  return {};
}

Value Element::styleValueForKey(const QString& key) const { return valueForKey(key); }

Value Element::valueForUndefinedKey(const QString& key) const {
  if (const Value* own = m_styleOverrides.find(key)) return *own;
  if (m_styleDef) {
    Value v = m_styleDef->valueForUndefinedKey(key);
    if (v) return v;
  }
  // Reached only when neither overrides nor style answer. "isKindOfElement" loses its 8-letter
  // prefix and asks for class "Element"; an unknown class name gives false, not an empty Value.
  if (key.startsWith(IsKindOfPrefix)) {
    const Class* cls = Class::named(key.mid(IsKindOfPrefix.size()));
    return Value(cls != nullptr && isKindOfClass(*cls));
  }
  return {};
}

void Element::setValueForUndefinedKey(const Value& value, const QString& key) {
  // The font or text hooks must enclose the write, so they sit inside the lambda; announce runs it
  // exactly once, whether or not the key is observed.
  auto write = [&] {
    QString fragment = fragmentOfKey(key);
    if (fragment == StyleFragmentFont) {
      fontStyleWillChangeForKey(key);
      _setValueForFontKey(value, key);
      fontStyleChangedForKey(key);
    } else if (fragment == StyleFragmentText) {
      textStyleWillChangeForKey(key);
      _setValueForTextKey(value, key);
      textStyleDidChangeForKey(key);
    } else {
      _doSetValueForUndefinedKey(value, key);
    }
  };
  announce(key, write);
}

void Element::_doSetValueForUndefinedKey(const Value& value, const QString& key) {
  if (!keyHasFragment(key)) {
    ZVLogWarn("unknown %@ key from unknown fragment", key);
    return;
  }
  const QString* derived = derivedKeyOf(key);
  if (derived) willChangeValueForKey(*derived);
  // Writing none drops the override, so the element reads as its style again.
  if (value.isNone()) {
    m_styleOverrides.remove(key);
  } else {
    Value styleValue = m_styleDef ? m_styleDef->valueForKey(key) : Value();
    // A value equal to the style's is not kept as an override. With a style value of 2, writing 3
    // stores 3, and writing 2 afterwards removes it, so later changes of the style show through.
    if (value.isEqual(styleValue)) m_styleOverrides.remove(key);
    else m_styleOverrides.set(key, value);
  }
  if (derived) didChangeValueForKey(*derived);
}

void Element::setNilValueForKey(const QString& key) { setValueForKey(Value(0), key); }

// Swaps the style but keeps the overrides, unlike applyNewStyle. The null key tells the hooks that
// no single key is meant.
void Element::adaptToStyle(StyleDef* style) {
  textStyleWillChangeForKey(QString());
  fontStyleWillChangeForKey(QString());
  setStyleDef(style);
  fontStyleChangedForKey(QString());
  textStyleDidChangeForKey(QString());
}

void Element::applyNewStyle(StyleDef* style) {
  textStyleWillChangeForKey(QString());
  fontStyleWillChangeForKey(QString());
  // The keys are copied first because the writes in the loop can remove entries from the
  // dictionary.
  QStringList overridden = m_styleOverrides.keys();
  // Writes the new style's values while the old style is still attached, so the change of each
  // overridden key goes through the normal setter. Old style 2, override 5, new style 3: the loop
  // stores 3, setStyleDef brings a style that also says 3, and the clearing then leaves the value
  // at 3.
  for (const QString& key : overridden) setValueForKey(style ? style->valueForKey(key) : Value(), key);
  setStyleDef(style);
  removeAllOverridesSilently();
  fontStyleChangedForKey(QString());
  textStyleDidChangeForKey(QString());
}

void Element::updateStyleUsingStylesheet(Stylesheet* stylesheet) {
  if (!stylesheet || !m_styleDef) return;
  // Looks up the style of the same name and type and swaps it in without announcements; overrides
  // stay.
  if (StyleDef* same = stylesheet->styleWithNameType(m_styleDef->name(), styleType())) switchToStyle(same);
}

void Element::revertToStyle() {
  QStringList overridden = m_styleOverrides.keys();
  // Writing the style's own value makes _doSetValueForUndefinedKey drop the override, with the key
  // announced.
  for (const QString& key : overridden) setValueForKey(m_styleDef ? m_styleDef->valueForKey(key) : Value(), key);
  removeAllOverridesSilently();
}

void Element::updateStyleFromOverrides() {
  QStringList overridden = m_styleOverrides.keys();
  for (const QString& key : overridden) {
    // Held by value, since the write below may remove the entry it came from.
    Value value = m_styleOverrides.get(key);
    setValueForKey(value, key);
    if (m_styleDef) m_styleDef->setValueForKey(value, key);
  }
  removeAllOverridesSilently();
}

// Fills a new user-defined style with the element's effective values, fragment by fragment. The
// element keeps its present style and overrides, so attaching the result is up to the caller; null
// means there is no comic, stylesheet or new style.
Ref<StyleDef> Element::newStyleFromOverrides() {
  ComicBase* c = comic();
  Stylesheet* sheet = c ? c->stylesheet() : nullptr;
  if (!sheet) return nullptr;
  Ref<StyleDef> style = sheet->newUserDefinedStyleForType(styleType());
  if (!style) return nullptr;
  for (const QString& fragment : style->styleFragments())
    if (const QStringList* keys = keysInFragment(fragment))
      for (const QString& key : *keys) style->setValueForKey(effectiveStyleValue(key), key);
  return style;
}

void Element::cleanOverrideForKey(const QString& key) {
  // An empty key stands for all overrides, which is how cleanOverrides calls this.
  QStringList keys = key.isEmpty() ? m_styleOverrides.keys() : QStringList{key};
  for (const QString& k : keys) {
    const Value* own = m_styleOverrides.find(k);
    if (own && m_styleDef && own->isEqual(m_styleDef->valueForKey(k))) setValueForKey(Value(), k);
  }
}

void Element::styleChanged() { postNotificationName(ElementDidChangeNotification); }

void Element::styleChangedWithInfo(const Dictionary&) {
  if (Element* main = mainElement()) main->dirtyCachedStyledExtent();
}

// Answers the type shared by all elements, or a null string for an empty list, a null entry or
// mixed types.
QString Element::commonStyleType(const std::vector<Element*>& elements) {
  QString type;
  for (Element* e : elements) {
    if (!e) return {};
    QString t = e->styleType();
    if (type.isNull()) type = t;
    else if (t != type) return {};
  }
  return type;
}

void Element::changeFont(const FontConversion& convert) {
  // An empty conversion is refused here because calling an empty std::function throws.
  if (hasSubElements() || !convert) return;
  Value font = valueForKey(StyleFontFont);
  if (font) setValueForKey(convert(font), StyleFontFont);
}

}  // namespace vg
