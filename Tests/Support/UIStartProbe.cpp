// Starts the interface and quits: the no-display test runs it without a display.
#include "Platform/UI/Application/Application.h"

int main(int argc, char** argv) { return vg::Application::start(argc, argv) ? 0 : 2; }
