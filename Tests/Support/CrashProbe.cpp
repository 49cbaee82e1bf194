// A program that crashes on purpose with the program's crash handler installed:
// "throw" leaves an exception uncaught, "signal" dies of a segmentation fault.
#include <csignal>
#include <cstring>
#include <stdexcept>

#include "Application/UncaughtExceptionHandler.h"

int main(int argc, char** argv) {
  vg::installUncaughtExceptionHandler();
  if (argc > 1 && std::strcmp(argv[1], "throw") == 0) throw std::runtime_error("the probe's own failure");
  if (argc > 1 && std::strcmp(argv[1], "signal") == 0) std::raise(SIGSEGV);
  return 0;
}
