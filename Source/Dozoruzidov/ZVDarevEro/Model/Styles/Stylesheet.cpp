/*
 * Keeps lists of styles by type and watches each listed style for edits, turning them into undo
 * steps on the comic. Adding and removing go through the two indexed methods, which register undo,
 * post a notification and start or stop the watching. Decoding repairs the lists first and starts
 * watching afterwards, because the watched keys are fixed at that moment from the fragments a
 * style then covers. Once cleaned, a sheet takes up no further observation.
 */
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"

#include "Dozoruzidov/ZVDarevEro/Model/Elements/ComicBase.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Element.h"
#include "Dozoruzidov/ZVDarevEro/Model/ModelDecoding.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleDefaults.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVFoundation/ZVNotificationCenter.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/StringFormat.h"

namespace vg {

VG_DEFINE_CLASS(Stylesheet)

const QString StylesheetAddedStyleNotification = QStringLiteral("StylesheetAddedStyleNotification");
const QString StylesheetRemovedStyleNotification = QStringLiteral("StylesheetRemovedStyleNotification");
const QString FilterStyleChangedNotification = QStringLiteral("FilterStyleChangedNotification");

namespace {
const QString StylesKey = QStringLiteral("Styles");
const QString StylesProperty = QStringLiteral("styles");

// Every key of every fragment the style covers, the keys the stylesheet observes.
QStringList observedKeysOf(const StyleDef* style) {
  QStringList keys;
  for (const QString& fragment : style->styleFragments())
    if (const QStringList* list = keysInFragment(fragment)) keys += *list;
  return keys;
}

// Observed keys are remembered per style so that stopping removes exactly what started.
const void* const ObservedKeysTag = &ObservedKeysTag;

// Wraps the key list in an Object so that it can be attached to a style as an associated object.
class KeyList final : public Object {
 public:
  QStringList keys;
};

}  // namespace

Stylesheet::Stylesheet() = default;

// Styles are shared and can outlive the sheet, so its observations must be removed before it goes.
Stylesheet::~Stylesheet() { clean(); }

Ref<Stylesheet> Stylesheet::defaultStylesheetForTypes(const QStringList& types) {
  auto sheet = make<Stylesheet>();
  for (const QString& type : types) sheet->addStyleType(defaultStyleForType(type).get(), type);
  return sheet;
}

Value Stylesheet::valueForKey(const QString& key) const {
  if (key == StylesProperty) return Value(std::make_shared<Dictionary>(m_styles));
  return Object::valueForKey(key);
}

// Hands out the sheet's own list, not a copy. Editing it directly changes the sheet without undo,
// notifications or observation.
ArrayPtr Stylesheet::stylesForType(const QString& type) const { return m_styles.get(type).array(); }

// Names are looked up within one type, since each type can have its own style called "default".
StyleDef* Stylesheet::styleWithNameType(const QString& name, const QString& type) const {
  if (ArrayPtr list = stylesForType(type))
    for (const Value& v : *list)
      if (auto* style = v.as<StyleDef>(); style && style->name() == name) return style;
  return nullptr;
}

// Compares object identity, so a copy with the same name is not found, unlike in removeStyleType,
// which matches by isEqual.
QString Stylesheet::typeOfStyle(const StyleDef* style) const {
  for (const auto& [type, value] : m_styles)
    if (ArrayPtr list = value.array())
      for (const Value& v : *list)
        if (v.object() == style) return type;
  return {};
}

bool Stylesheet::hasStyle(const StyleDef* style) const { return style && !typeOfStyle(style).isEmpty(); }

// Looks at the two picture keys of each style through storedValue, comparing handles by value.
bool Stylesheet::isUsingImage(const Value& handle) const {
  for (const auto& [type, value] : m_styles)
    if (ArrayPtr list = value.array())
      for (const Value& v : *list)
        if (auto* style = v.as<StyleDef>())
          for (const QString* key : {&StyleFillImageHandle, &StyleTextureImageHandle})
            if (const Value* stored = style->storedValue(*key); stored && stored->isEqual(handle)) return true;
  return false;
}

QString Stylesheet::description() const {
  QString text = stringWithFormat("%@ styleTypes = %lu ", Object::description(), uint64_t(m_styles.count())) +
                 Value(std::make_shared<Dictionary>(m_styles)).description();
  // Turns escaped line breaks and quotes from the dictionary's description back into real ones for
  // readable output.
  return text.replace(QStringLiteral("\\n"), QStringLiteral("\n")).replace(QStringLiteral("\\\""), QStringLiteral("\""));
}

void Stylesheet::addStyleType(StyleDef* style, const QString& type) {
  if (!style) return;
  // Creates the list first because the next line reads its size without a null test.
  if (!stylesForType(type)) m_styles.set(type, Value(makeArray()));
  insertObjectInStylesOfTypeAtIndex(style, type, stylesForType(type)->size());
}

void Stylesheet::removeStyleType(StyleDef* style, const QString& type) {
  ArrayPtr list = stylesForType(type);
  if (!list || !style) return;
  for (size_t i = 0; i < list->size(); ++i)
    if (style->isEqual((*list)[i].object())) {
      removeObjectFromStylesOfTypeAtIndex((*list)[i].as<StyleDef>(), type, i);
      return;
    }
}

void Stylesheet::postStyleNotification(const QString& name, StyleDef* style, const QString& type) {
  ZVNotificationCenter::defaultCenter().postNotificationNameObjectUserInfo(
      name, this, makeDictionary({{QStringLiteral("style"), Value(style)}, {QStringLiteral("type"), Value(type)}}));
}

void Stylesheet::insertObjectInStylesOfTypeAtIndex(StyleDef* style, const QString& type, size_t index) {
  if (!style) return;
  // Holds a reference for the whole call, so the style stays alive while undo registration and
  // notification receivers run.
  Ref<StyleDef> keep(style);
  if (m_comic) m_comic->registerUndoOfStyleAddedToStylesOfTypeAtIndexInStylesheet(style, type, index, this);
  if (!stylesForType(type)) m_styles.set(type, Value(makeArray()));
  ArrayPtr list = stylesForType(type);
  // An index past the end is clamped: index 9 in a list of two appends the style.
  changeValueForKey(StylesProperty, [&] { list->insert(list->begin() + std::min(index, list->size()), Value(style)); });
  postStyleNotification(StylesheetAddedStyleNotification, style, type);
  startObserving(style);
}

// The index alone decides which entry goes, and an index out of range does nothing.
void Stylesheet::removeObjectFromStylesOfTypeAtIndex(StyleDef* style, const QString& type, size_t index) {
  ArrayPtr list = stylesForType(type);
  if (!list || index >= list->size()) return;
  Ref<StyleDef> held = (*list)[index].asRef<StyleDef>();
  if (!held) return;
  if (m_comic) m_comic->registerUndoOfStyleRemovedFromStylesOfTypeAtIndexInStylesheet(held.get(), type, index, this);
  // Posted before the erase, so receivers still find the style in its list. The held reference
  // then keeps it alive until observation has been stopped.
  postStyleNotification(StylesheetRemovedStyleNotification, held.get(), type);
  changeValueForKey(StylesProperty, [&] { list->erase(list->begin() + index); });
  stopObserving(held.get());
  (void)style;
}

// Gathers names across all types, so a new name is unique in the whole sheet. With UserStyle0000
// and UserStyle0002 taken it returns UserStyle0001; when all 10000 are taken it returns an empty
// string.
QString Stylesheet::nextUserStyleName() const {
  QSet<QString> taken;
  for (const auto& [type, value] : m_styles)
    if (ArrayPtr list = value.array())
      for (const Value& v : *list)
        if (auto* style = v.as<StyleDef>()) taken.insert(style->name());
  for (int i = 0; i < 10000; ++i) {
    QString name = QStringLiteral("UserStyle%1").arg(i, 4, 10, QLatin1Char('0'));
    if (!taken.contains(name)) return name;
  }
  return {};
}

// The style is only made here; adding it to the sheet is left to the caller. Null means no free
// name was left.
Ref<StyleDef> Stylesheet::newUserDefinedStyleForType(const QString& type) const {
  QString name = nextUserStyleName();
  if (name.isEmpty()) return nullptr;
  Ref<StyleDef> style = defaultStyleForType(type);
  style->setName(name);
  return style;
}

void Stylesheet::makeNewStyleFromElementOverrides(Element* element) {
  if (!element) return;
  Ref<StyleDef> style = element->newStyleFromOverrides();
  if (!style) return;
  // The style joins the sheet before the element takes it on, so it is already listed and observed
  // when applied.
  addStyleType(style.get(), element->styleType());
  element->applyNewStyle(style.get());
}

void Stylesheet::reconnectImagesFromComic(ComicBase* comic) {
  for (const auto& [type, value] : m_styles)
    if (ArrayPtr list = value.array())
      for (const Value& v : *list)
        if (auto* style = v.as<StyleDef>()) style->reconnectImagesFromComic(comic);
}

void Stylesheet::startObserving(StyleDef* style) {
  // A style that already carries a record is left alone, which keeps it from being observed twice
  // when decoding reaches a style that addStyleType has handled.
  if (m_clean || !style || style->associatedObject(ObservedKeysTag)) return;
  auto record = make<KeyList>();
  record->keys = observedKeysOf(style);
  for (const QString& key : record->keys) style->addObserver(this, key, ObservingOptionNew | ObservingOptionOld);
  style->setAssociatedObject(ObservedKeysTag, record);
}

void Stylesheet::stopObserving(StyleDef* style) {
  if (!style) return;
  auto* record = dynamic_cast<KeyList*>(style->associatedObject(ObservedKeysTag).get());
  if (!record) return;
  for (const QString& key : record->keys) style->removeObserver(this, key);
  style->setAssociatedObject(ObservedKeysTag, nullptr);
}

// Can be called repeatedly; the flag makes later calls return at once and also blocks
// startObserving.
void Stylesheet::clean() {
  if (m_clean) return;
  ZVNotificationCenter::defaultCenter().removeObserverCategory(this, QStringLiteral("vg::Stylesheet::clean"));
  for (const auto& [type, value] : m_styles)
    if (ArrayPtr list = value.array())
      for (const Value& v : *list) stopObserving(v.as<StyleDef>());
  m_clean = true;
}

void Stylesheet::observeValueForKeyPath(const QString& keyPath, Object* object, const Change& change, void*) {
  // Writing the value a key already has creates no undo step.
  if (change.oldValue.isEqual(change.newValue)) return;
  // A null old value means the key was absent. Passing an empty Value instead lets undo remove the
  // key and not store a null.
  Value old = change.oldValue.isNull() ? Value() : change.oldValue;
  if (m_comic)
    if (ZVCoalescingUndoManager* undo = m_comic->undoManager())
      undo->registerUndoerForObjectWithValueForKeyPath(this, object, old, keyPath);
  if (fragmentOfKey(keyPath) == StyleFragmentImage)
    ZVNotificationCenter::defaultCenter().postNotificationNameObject(FilterStyleChangedNotification, object);
}

void Stylesheet::undoKeyPathOfObjectToValue(const QString& keyPath, Object* object, const Value& value) {
  // Uses the key-value write and not the silent one, so an observed style reports the change back
  // to observeValueForKeyPath and the reverse step can be registered.
  if (object) object->setValueForKeyPath(value, keyPath);
}

void Stylesheet::encodeWithCoder(Coder& coder) const {
  auto out = std::make_shared<Dictionary>();
  // Each list is copied into a new array, so the encoded dictionary does not share lists with the
  // sheet.
  for (const auto& [type, value] : m_styles)
    if (ArrayPtr list = value.array()) out->set(type, Value(makeArray(*list)));
  coder.encodeObjectForKey(Value(out), StylesKey);
}

// The first style of a name wins: A, B, A becomes A, B. Lists are replaced without notifications
// or stopping observation, so this belongs before observing starts.
void Stylesheet::removeDuplicates() {
  for (const QString& type : styleTypes()) {
    ArrayPtr list = stylesForType(type);
    if (!list) continue;
    ValueArray distinct;
    QSet<QString> names;
    for (const Value& v : *list)
      if (auto* style = v.as<StyleDef>(); style && !names.contains(style->name())) {
        names.insert(style->name());
        distinct.push_back(v);
      }
    *list = std::move(distinct);
  }
}

void Stylesheet::ensureRequiredFragmentsAndKeys() {
  for (const QString& type : styleTypes()) {
    QStringList fragments = requiredStyleFragmentsOfType(type);
    ArrayPtr list = stylesForType(type);
    if (!list) {
      // A type with no list at all gets one holding its default style.
      addStyleType(defaultStyleForType(type).get(), type);
      continue;
    }
    Ref<StyleDef> fresh = defaultStyleForType(type);
    for (const Value& v : *list) {
      // Used without a null test; removeDuplicates has to run first, as it drops entries that are
      // not styles.
      auto* style = v.as<StyleDef>();
      for (const QString& fragment : fragments) {
        if (!style->includesFragmentNamed(fragment)) {
          ZVLogDebug("adding missing fragment: '%@' for type: '%@'", fragment, type);
          setDefaultValuesInStyleForFragment(*style, fragment);
          // Needed because the test above has already cached the fragment set, which the silent
          // writes do not extend.
          style->addFragment(fragment);
        }
        for (const QString& key : *keysInFragment(fragment)) {
          if (style->storedValue(key)) continue;
          // A missing tail width is filled with 0, not with the 10 that setBalloon gives new
          // styles. Other keys take the type's adjusted default, and those without one stay
          // absent.
          Value fill = key == StyleBalloonTailWidth ? Value(0) : fresh->settings().get(key);
          if (!fill) continue;
          ZVLogDebug("adding missing style key: '%@' for type: '%@'", key, type);
          style->changeValueForKey(fill, key);
        }
      }
    }
  }
}

Ref<Object> Stylesheet::initWithCoder(Coder& coder) {
  DictionaryPtr decoded = coder.decodeObjectForKey(StylesKey).dictionary();
  if (decoded) {
    for (const auto& [type, value] : *decoded) {
      ArrayPtr list = value.array();
      if (!list) {
        addDecodingWarning(coder, QStringLiteral("Styles of type '%1' are not a list; ignored").arg(type));
        continue;
      }
      auto kept = makeArray();
      for (const Value& v : *list) {
        if (v.as<StyleDef>()) kept->push_back(v);
        else addDecodingWarning(coder, QStringLiteral("A style of type '%1' is not a style; ignored").arg(type));
      }
      m_styles.set(type, Value(kept));
    }
  }
  // Appends straight to the list, so no undo or notification arises. Only decoded types are
  // covered here; types with no list are left to ensureRequiredFragmentsAndKeys.
  for (const auto& [type, value] : m_styles)
    if (!styleWithNameType(StyleNameDefault, type)) value.array()->push_back(Value(defaultStyleForType(type)));
  removeDuplicates();
  ensureRequiredFragmentsAndKeys();
  // Comes last so that the repairs above are not recorded as edits and the added fragments are
  // among the observed keys.
  for (const auto& [type, value] : m_styles)
    for (const Value& v : *value.array()) startObserving(v.as<StyleDef>());
  return Ref<Object>(this);
}

}  // namespace vg
