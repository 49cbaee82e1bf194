/*
 * Records which output feeds an input. Both ends are weak references, so the link keeps neither
 * port alive, and an accessor returns null once its port is gone.
 */
#include "Dozoruzidov/ZVGraphKit/Nodes/ZGKConnection.h"

#include "Dozoruzidov/ZVGraphKit/Nodes/ZGKInput.h"
#include "Dozoruzidov/ZVGraphKit/Nodes/ZGKOutput.h"

namespace vg {

ZGKConnection::ZGKConnection(ZGKOutput* output, ZGKInput* input) : m_output(output), m_input(input) {}

Ref<ZGKOutput> ZGKConnection::output() const { return m_output.lock(); }
Ref<ZGKInput> ZGKConnection::input() const { return m_input.lock(); }

std::unique_ptr<ZGKConnection> ZGKConnection::connectionFromOutputToInput(ZGKOutput* output, ZGKInput* input) {
  if (!output) return nullptr;
  return std::make_unique<ZGKConnection>(output, input);
}

}  // namespace vg
