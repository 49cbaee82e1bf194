// A toolbar item for a custom view that asks its target whether it is enabled.
#pragma once
#include "Platform/UI/Containers/Toolbar.h"

namespace vg {

// Targets that decide whether a toolbar item is enabled.
class ZVToolbarItemValidation {
 public:
  virtual ~ZVToolbarItemValidation() = default;
  virtual bool validateToolbarItem(ToolbarItem& item) = 0;
};

class ZVCustomToolbarItem : public ToolbarItem {
  VG_OBJECT(ZVCustomToolbarItem, ToolbarItem)

 public:
  ZVCustomToolbarItem() = default;
  static Ref<ZVCustomToolbarItem> create(const QString& identifier);
  // Enabled exactly when the target answers yes.
  void validate() override;
};

}  // namespace vg
