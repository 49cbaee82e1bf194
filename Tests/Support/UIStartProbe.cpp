// Starts the interface and quits: the no-display test runs it without a display.
#include "Platform/UI/Application/Application.h"

int main(int argc, char** argv) {
  if (!vg::Application::start(argc, argv)) return 2;
  vg::Application::shutdown();
  return 0;
}
