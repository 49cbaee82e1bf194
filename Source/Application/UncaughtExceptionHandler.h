// The last words of a program that crashes: an exception nobody caught, or a fatal
// signal, logs "CRASH: …" and "Stack Trace: …" before the system ends the program as it
// would have anyway. A fatal signal also leaves a crash report that the next start offers.
#pragma once

namespace vg {

// Installs the handlers once; later calls do nothing.
void installUncaughtExceptionHandler();

}  // namespace vg
