// Panel layouts of the new-page chooser: a layout is a file's dictionary of panels
// (read and written by the page); a collection is the layouts of one folder. A file
// that does not read as a dictionary, or holds more panels than a paste may bring, is
// not a layout (a ".xglayout" one is logged).
#pragma once
#include <vector>

#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Platform/Foundation/Object.h"

namespace vg {

class Error;

inline const QString ZCKLayoutTypeExtensionName = QStringLiteral("xglayout");

class ZCKPanelLayout : public Object {
  VG_OBJECT(ZCKPanelLayout, Object)
 public:
  static Ref<ZCKPanelLayout> initWithNameLayoutDict(const QString& name, const DictionaryPtr& layoutDict);
  const QString& name() const { return m_name; }
  const DictionaryPtr& layoutDict() const { return m_layoutDict; }
  ZVImage* thumbnail() const { return m_thumbnail.get(); }
  void setThumbnail(ZVImage* image) { m_thumbnail = Ref<ZVImage>(image); }
  // No dictionary: nothing to lay out.
  bool isCorrupt() const { return !m_layoutDict; }

 private:
  QString m_name;
  DictionaryPtr m_layoutDict;
  Ref<ZVImage> m_thumbnail;
};

class ZCKPanelLayoutsCollection : public Object {
  VG_OBJECT(ZCKPanelLayoutsCollection, Object)
 public:
  static Ref<ZCKPanelLayoutsCollection> initWithNamePath(const QString& name, const QString& path);
  const QString& name() const { return m_name; }
  const QString& path() const { return m_path; }

  void loadLayouts();
  // Loads on first use.
  size_t numberOfLayouts();
  ZCKPanelLayout* layoutAtIndex(size_t index);
  std::vector<Ref<ZCKPanelLayout>> panelLayouts();
  void mergeLayoutsFromCollection(ZCKPanelLayoutsCollection* other);
  // Removes "<name>.xglayout" from the folder, then the layout from the collection.
  bool deleteLayout(ZCKPanelLayout* layout, Ref<Error>* error);

 private:
  QString m_name, m_path;
  std::optional<std::vector<Ref<ZCKPanelLayout>>> m_collectionContents;
};

}  // namespace vg
