// A tab stop of a paragraph style: a type and a location in points from the
// paragraph's leading edge. Immutable; equal by type and location.
#pragma once
#include "Platform/Foundation/Runtime.h"

namespace vg {

enum class TextTabType : int { LeftTab = 0, RightTab = 1, CenterTab = 2, DecimalTab = 3 };

class TextTab : public Object {
  VG_OBJECT(TextTab, Object)

 public:
  static Ref<TextTab> tabWithTypeLocation(TextTabType type, double location);

  TextTabType tabStopType() const { return m_type; }
  double location() const { return m_location; }

  bool isEqual(const Object* other) const override;
  size_t hash() const override;
  QString description() const override;
  Ref<Object> copy() const override;

  TextTab() = default;

 private:
  TextTabType m_type = TextTabType::LeftTab;
  double m_location = 0;
};

}  // namespace vg
