// A custom-view toolbar item is enabled exactly when its target says yes.
#include <gtest/gtest.h>

#include "Dozoruzidov/ZVAppKit/Toolbars/ZVCustomToolbarItem.h"

namespace vg {
namespace {

class ToolbarItemJudge : public Object, public ZVToolbarItemValidation {
 public:
  bool answer = true;
  int asked = 0;
  bool validateToolbarItem(ToolbarItem&) override {
    ++asked;
    return answer;
  }
};

TEST(ZVCustomToolbarItem, EnabledExactlyWhenItsTargetAgrees) {
  Ref<ZVCustomToolbarItem> item = ZVCustomToolbarItem::create(QStringLiteral("ZoomPopUp"));
  EXPECT_EQ(item->itemIdentifier(), QStringLiteral("ZoomPopUp"));
  auto judge = make<ToolbarItemJudge>();
  item->setTarget(judge.get());
  item->validate();
  EXPECT_TRUE(item->isEnabled());
  judge->answer = false;
  item->validate();
  EXPECT_FALSE(item->isEnabled());
  EXPECT_EQ(judge->asked, 2);
  // A target that cannot answer, or none, leaves it disabled.
  judge->answer = true;
  auto mute = make<Object>();
  item->setTarget(mute.get());
  item->validate();
  EXPECT_FALSE(item->isEnabled());
}

}  // namespace
}  // namespace vg
