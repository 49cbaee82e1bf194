/*
 * Creates script engines through a module's entry point, looked up on first use. The result is
 * kept, even a failed one: load then stays false and create gives null.
 */
#include "Platform/Foundation/ScriptEngine.h"

#include "Platform/Foundation/ProgramModule.h"

namespace vg {

namespace {
using Entry = ScriptEngine* (*)();

Entry entry() {
  static const Entry loaded = reinterpret_cast<Entry>(programModuleEntry("libvignora-script.so", "vgCreateScriptEngine"));
  return loaded;
}
}  // namespace

bool ScriptEngine::load() { return entry() != nullptr; }

std::unique_ptr<ScriptEngine> ScriptEngine::create() {
  const Entry make = entry();
  return std::unique_ptr<ScriptEngine>(make ? make() : nullptr);
}

}  // namespace vg
