// The named styles of one comic, per style type, with undoable changes: every
// value change of a held style is observed and registered with the comic's undo
// manager; inserts and removals register their inverse through the comic.
#pragma once
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleDef.h"
#include "Dozoruzidov/ZVFoundation/ZVCoalescingUndoManager.h"

namespace vg {

class ComicBase;
class Element;

extern const QString StylesheetAddedStyleNotification;
extern const QString StylesheetRemovedStyleNotification;
extern const QString FilterStyleChangedNotification;

class Stylesheet : public Object, public ZVUndoer {
  VG_OBJECT(Stylesheet, Object)
 public:
  Stylesheet();
  ~Stylesheet() override;

  // For each type in order, the type's default style.
  static Ref<Stylesheet> defaultStylesheetForTypes(const QStringList& types);

  const Dictionary& styles() const { return m_styles; }
  Value valueForKey(const QString& key) const override;
  // The type's styles, in order; none for an unknown type.
  ArrayPtr stylesForType(const QString& type) const;
  StyleDef* styleWithNameType(const QString& name, const QString& type) const;
  QString typeOfStyle(const StyleDef* style) const;
  bool hasStyle(const StyleDef* style) const;
  bool isUsingImage(const Value& handle) const;
  QString description() const override;

  void addStyleType(StyleDef* style, const QString& type);
  void removeStyleType(StyleDef* style, const QString& type);
  void insertObjectInStylesOfTypeAtIndex(StyleDef* style, const QString& type, size_t index);
  void removeObjectFromStylesOfTypeAtIndex(StyleDef* style, const QString& type, size_t index);
  // The type's default style under the next free "UserStyle%04d" name; none when none is free.
  Ref<StyleDef> newUserDefinedStyleForType(const QString& type) const;
  // The first free generated name, or an empty string.
  QString nextUserStyleName() const;
  void makeNewStyleFromElementOverrides(Element* element);
  void reconnectImagesFromComic(ComicBase* comic);

  void clean();
  bool isClean() const { return m_clean; }
  ComicBase* comic() const { return m_comic; }
  void setComic(ComicBase* comic) { m_comic = comic; }

  void undoKeyPathOfObjectToValue(const QString& keyPath, Object* object, const Value& value) override;
  void observeValueForKeyPath(const QString& keyPath, Object* object, const Change& change, void* context) override;

  bool supportsCoding() const override { return true; }
  void encodeWithCoder(Coder& coder) const override;
  Ref<Object> initWithCoder(Coder& coder) override;

 private:
  void startObserving(StyleDef* style);
  void stopObserving(StyleDef* style);
  void removeDuplicates();
  void ensureRequiredFragmentsAndKeys();
  void postStyleNotification(const QString& name, StyleDef* style, const QString& type);

  bool m_clean = false;
  Dictionary m_styles;  // type -> array of StyleDef
  ComicBase* m_comic = nullptr;
};

}  // namespace vg
