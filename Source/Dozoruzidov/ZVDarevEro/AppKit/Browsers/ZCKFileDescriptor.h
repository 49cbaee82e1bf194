// The files browser's model: a node of its source list and a file it lists.
#pragma once
#include <QDateTime>
#include <QString>
#include <vector>

#include "Platform/Foundation/Runtime.h"
#include "Platform/UI/Images/RasterImage.h"

namespace vg {

class ZCKFilesCategory : public Object {
  VG_OBJECT(ZCKFilesCategory, Object)

 public:
  static Ref<ZCKFilesCategory> create(const QString& name, RasterImage* icon, bool isRoot, const QString& fileURL = QString());
  QString name;
  Ref<RasterImage> icon;
  bool isRoot = false;
  QString fileURL;  // the folder or volume shown when chosen (a path); empty for groups
  std::vector<Ref<ZCKFilesCategory>> subcategories;
};

// One listed file or folder. Sorting compares descriptors as the comparators say.
struct ZCKFileDescriptor {
  QString url;  // the file's path
  QString name;
  QString localizedName;  // the name shown
  QString type;           // a type identifier ("public.png", "public.folder", "public.data"...)
  QDateTime modifiedDate;

  // Read from the file; `type` from its name (folders: "public.folder").
  static ZCKFileDescriptor forFile(const QString& path);
  bool isFolder() const;

  // Names in numeric order ("Image 2" before "Image 10"), ascending.
  static bool sortFilesByName(const ZCKFileDescriptor& a, const ZCKFileDescriptor& b);
  // The newest first.
  static bool sortFilesByDate(const ZCKFileDescriptor& a, const ZCKFileDescriptor& b);
  // Type identifiers in numeric order, ascending.
  static bool sortFilesByType(const ZCKFileDescriptor& a, const ZCKFileDescriptor& b);
};

// The type identifier of a file name's kind; "public.folder" for folders.
QString typeIdentifierForFile(const QString& path, bool isFolder);

}  // namespace vg
