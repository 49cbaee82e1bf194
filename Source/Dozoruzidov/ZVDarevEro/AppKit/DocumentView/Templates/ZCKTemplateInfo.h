// One template of the template chooser: its name, preview, file and whether it is the
// user's own; the user's own can be renamed and deleted. A user template that cannot be
// read is kept in the list as damaged, and cannot be chosen.
#pragma once
#include "Platform/Foundation/Object.h"
#include "Platform/UI/Images/RasterImage.h"

namespace vg {

// The extension a renamed user template takes.
inline const QString ZCKTemplateTypeExtensionName = QStringLiteral("xgtemplate");

class ZCKTemplateInfo : public Object {
  VG_OBJECT(ZCKTemplateInfo, Object)
 public:
  static Ref<ZCKTemplateInfo> create(const QString& name, const QString& path, RasterImage* thumbnail);

  // "User Templates" in the domain's application folder; empty when there is none.
  static QString templatesPathForDomain(unsigned domain);
  // Whether the file is a template by its type: the three template type identifiers.
  static bool isTemplateType(const QString& path);
  // Whether the package's comic reads; a damaged template cannot be opened.
  static bool isReadableTemplate(const QString& path);

  const QString& name() const { return m_name; }
  const QString& path() const { return m_path; }
  RasterImage* thumbnail() const { return m_thumbnail.get(); }
  void setThumbnail(RasterImage* image) { m_thumbnail = Ref<RasterImage>(image); }
  // The path lies in the user templates folder.
  bool isUserTemplate() const;
  bool isCorrupt() const { return m_corrupt; }
  void setCorrupt(bool corrupt) { m_corrupt = corrupt; }

  // Moves the file to "<new name>.xgtemplate" in the user templates folder. An empty or
  // unchanged name changes nothing and succeeds; a name that is taken, or that is no
  // plain file name, fails and leaves the file where it is.
  bool renameTemplateTo(const QString& name);
  // Removes the template from the disk.
  bool deleteData();

 private:
  QString m_name, m_path;
  Ref<RasterImage> m_thumbnail;
  bool m_corrupt = false;
};

}  // namespace vg
