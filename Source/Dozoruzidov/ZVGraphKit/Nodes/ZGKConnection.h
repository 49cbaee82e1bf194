// One output-to-input link, owned by the input; never archived.
#pragma once
#include "Platform/Foundation/Runtime.h"

namespace vg {

class ZGKInput;
class ZGKOutput;

class ZGKConnection {
 public:
  ZGKConnection(ZGKOutput* output, ZGKInput* input);
  // A record, or none when the output is none.
  static std::unique_ptr<ZGKConnection> connectionFromOutputToInput(ZGKOutput* output, ZGKInput* input);
  Ref<ZGKOutput> output() const;
  Ref<ZGKInput> input() const;

 private:
  WeakRef<ZGKOutput> m_output;
  WeakRef<ZGKInput> m_input;
};

}  // namespace vg
