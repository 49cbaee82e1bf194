// Runs a print operation for a window: its print panel as a sheet (the operation's own
// or a plain one), then the job with what the user chose.
#pragma once
#include <QString>
#include <functional>

namespace vg {

class PrintOperation;
class Window;

// `done` learns whether the job was printed or saved, and why not: an empty error when
// the user cancelled.
void runOperationModalForWindow(PrintOperation* operation, Window* window,
                                std::function<void(bool printed, const QString& error)> done);

}  // namespace vg
