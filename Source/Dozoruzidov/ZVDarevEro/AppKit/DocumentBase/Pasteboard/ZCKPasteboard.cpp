/*
 * Holds the types and data of a pasteboard in memory, where a type must be declared or added
 * before its data is accepted.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Pasteboard/ZCKPasteboard.h"

namespace vg {

VG_DEFINE_CLASS(ZCKPasteboard)

ZCKPasteboard* ZCKPasteboard::pasteboardWithName(const QString& name) {
  static QMap<QString, Ref<ZCKPasteboard>> pasteboards;
  Ref<ZCKPasteboard>& board = pasteboards[name];
  if (!board) board = make<ZCKPasteboard>();
  return board.get();
}

void ZCKPasteboard::declareTypes(const QStringList& types) {
  m_types = types;
  m_data.clear();
}

void ZCKPasteboard::addTypes(const QStringList& types) {
  for (const QString& type : types)
    if (!m_types.contains(type)) m_types << type;
}

// An undeclared type stores nothing and gives false; a second call for a declared type replaces
// its data.
bool ZCKPasteboard::setDataForType(const QByteArray& data, const QString& type) {
  if (!m_types.contains(type)) return false;
  m_data.insert(type, data);
  return true;
}

}  // namespace vg
