// The document commands' general pasteboard on the system clipboard, so that copies
// reach other windows and other programs, and their text reaches ours.
#pragma once
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Pasteboard/ZCKPasteboard.h"

namespace vg {

class ZKASystemPasteboard : public ZCKPasteboard {
  VG_OBJECT(ZKASystemPasteboard, ZCKPasteboard)

 public:
  static ZKASystemPasteboard* shared();
  void declareTypes(const QStringList& types) override;
  // The clipboard takes any type its data is set for.
  void addTypes(const QStringList&) override {}
  QStringList types() const override;
  bool setDataForType(const QByteArray& data, const QString& type) override;
  QByteArray dataForType(const QString& type) const override;
};

}  // namespace vg
