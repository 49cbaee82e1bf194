// Who started an export sheet learns from it when the sheet ends.
#pragma once

namespace vg {

class Object;

class ZCKExporterDelegate {
 public:
  virtual ~ZCKExporterDelegate() = default;
  // The sheet of `exportersController` ended, exported or cancelled.
  virtual void exportDidEnd(Object* exportersController) = 0;
};

}  // namespace vg
