/*
 * Tests the page order for the print modes and the header line built from optional parts.
 */
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVDarevEro/Subsystems/Exporting/Printing/ZCKPrintView.h"

using namespace vg;

TEST(ZCKPrintView, PaginationOfEachMode) {
  using P = ZCKPrintablePage;
  // The bool is true for a script page. Pairs run for indexes 0 to 2, then script pages 3 and 4
  // follow alone.
  EXPECT_EQ(ZCKPrintView::pagination(ZCKPrintView::Alternate, 3, 5),
            (std::vector<P>{{false, 0}, {true, 0}, {false, 1}, {true, 1}, {false, 2}, {true, 2}, {true, 3}, {true, 4}}));
  EXPECT_EQ(ZCKPrintView::pagination(ZCKPrintView::Alternate, 2, 0), (std::vector<P>{{false, 0}, {false, 1}}));
  EXPECT_EQ(ZCKPrintView::pagination(ZCKPrintView::ComicOnly, 2, 5), (std::vector<P>{{false, 0}, {false, 1}}));
  EXPECT_EQ(ZCKPrintView::pagination(ZCKPrintView::ScriptOnly, 2, 1), (std::vector<P>{{true, 0}}));
  // An unknown mode yields an empty list, not a fallback order.
  EXPECT_TRUE(ZCKPrintView::pagination(7, 2, 1).empty());
}

TEST(ZCKPrintView, HeaderText) {
  const std::optional<QString> none;
  EXPECT_EQ(ZCKPrintView::headerText("T", "I", none, "A", "7"), "T, I - A\t7");
  EXPECT_EQ(ZCKPrintView::headerText("T", "I", "S", "A", "7"), "T, I | S - A\t7");
  EXPECT_EQ(ZCKPrintView::headerText("T", none, none, "A", "7"), "T - A\t7");
  EXPECT_EQ(ZCKPrintView::headerText(none, none, none, "A", "7"), "A\t7");
  // Without "A" the title is dropped too, leaving the tab and number.
  EXPECT_EQ(ZCKPrintView::headerText("T", none, none, none, "7"), "\t7");
}
