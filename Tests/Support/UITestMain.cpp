// Test entry of the interface suites: a widget application, then GoogleTest.
#include <QApplication>
#include <gtest/gtest.h>

#include "Platform/UI/Application/Application.h"

int main(int argc, char** argv) {
  // Pixels in the tests are counted at a ratio of 1 unless a test asks for more.
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  if (!vg::Application::start(argc, argv)) return 1;
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  vg::Application::shutdown();
  return result;
}
