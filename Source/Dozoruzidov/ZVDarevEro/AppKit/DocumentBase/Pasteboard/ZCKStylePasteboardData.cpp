/*
 * Packs a copied style into pasteboard data and reads it back. The style is archived on its own
 * first, and the resulting bytes go into a dictionary beside the source and type strings, which a
 * second keyed archive wraps. Reading undoes the two layers in the opposite order, with the same
 * three keys.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Pasteboard/ZCKStylePasteboardData.h"

#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Pasteboard/ZCKSmartCopyPaster.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleDef.h"
#include "Platform/Foundation/KeyedArchiver.h"

namespace vg {

namespace {
const QString SourceKey = QStringLiteral("ZCKStylePasteboardStyleDataSourceKey");
const QString TypeKey = QStringLiteral("ZCKStylePasteboardStyleTypeKey");
const QString DataKey = QStringLiteral("ZCKStylePasteboardStyleDataKey");
}  // namespace

QByteArray zckStylePasteboardData(const QString& source, const QString& type, StyleDef* style) {
  // Archiving first means a style that gives no bytes ends here, before a dictionary without
  // usable style data is built.
  const QByteArray archive = ZCKSmartCopyPaster::archiveRootObject(Value(style));
  if (archive.isEmpty()) return QByteArray();
  auto entries = makeDictionary();
  entries->set(SourceKey, Value(source));
  entries->set(TypeKey, Value(type));
  entries->set(DataKey, Value::data(archive));
  return KeyedArchiver::archivedDataWithRootObject(Value(entries));
}

std::optional<ZCKPastedStyle> zckPastedStyleFromData(const QByteArray& data) {
  if (data.isEmpty()) return std::nullopt;
  // The outer layer admits just these three classes, which is why the style travels as data and
  // not as an object.
  DictionaryPtr entries = KeyedUnarchiver::unarchivedObjectOfClasses(
                              {QStringLiteral("NSDictionary"), QStringLiteral("NSString"), QStringLiteral("NSData")}, data)
                              .dictionary();
  if (!entries) return std::nullopt;
  ZCKPastedStyle pasted;
  pasted.source = entries->get(SourceKey).string();
  pasted.type = entries->get(TypeKey).string();
  // Data that yields no StyleDef leaves this null while source and type are still returned, so
  // callers must check the style separately.
  pasted.style = ZCKSmartCopyPaster::unarchiveRootObject(entries->get(DataKey).dataValue()).asRef<StyleDef>();
  return pasted;
}

}  // namespace vg
