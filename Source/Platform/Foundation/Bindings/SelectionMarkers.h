// The three process-wide selection markers that controllers answer in place of a value
// and that bindings show as placeholders. They are compared by identity only.
#pragma once
#include "Platform/Foundation/Runtime.h"

namespace vg {

class SelectionMarker final : public Object {
  VG_OBJECT(SelectionMarker, Object)
 public:
  SelectionMarker() = default;
  explicit SelectionMarker(QString name) : m_name(std::move(name)) {}
  QString description() const override { return m_name; }

 private:
  QString m_name;
};

const Value& noSelectionMarker();
const Value& multipleValuesMarker();
const Value& notApplicableMarker();
// Whether the value is one of the three markers (identity, not equality).
bool isSelectionMarker(const Value& value);

// The texts that controls show for the markers unless a binding names its own.
inline const QString MultipleValuesPlaceholderText = QStringLiteral("Multiple Values");
inline const QString NoSelectionPlaceholderText = QStringLiteral("No Selection");
inline const QString NotApplicablePlaceholderText = QStringLiteral("Not Applicable");

}  // namespace vg
