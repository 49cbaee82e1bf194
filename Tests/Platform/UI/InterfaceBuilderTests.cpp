// Interface files as builders: outlets are set before any awakeFromNib, each object
// awakes once, and the fluent form lays labelled rows out top to bottom.
#include <gtest/gtest.h>

#include "Platform/Graphics/RectFunctions.h"
#include "Platform/UI/Controls/PopUpButton.h"
#include "Platform/UI/Controls/TextField.h"
#include "Platform/UI/Controllers/ViewController.h"
#include "Platform/UI/InterfaceFiles/FormBuilder.h"
#include "Platform/UI/InterfaceFiles/InterfaceBuilder.h"

namespace vg {
namespace {

// Registers an interface under a name, instantiates it for an owner and checks the result. The
// builder makes the controls, lays them out in a form, gives the form to the owner and fills its
// outlets; awakeFromNib runs on the owner and the marker view after that. Both record what they
// could see at that moment, which is how the test proves the order.
class InspectorController : public ViewController, public AwakeFromNib {
 public:
  WeakRef<TextField> widthField;
  WeakRef<PopUpButton> unitPopUp;
  int awakes = 0;
  bool outletsSetWhenAwoken = false;
  void awakeFromNib() override {
    ++awakes;
    outletsSetWhenAwoken = widthField.lock() && unitPopUp.lock();
  }
};

class AwakingView : public View, public AwakeFromNib {
 public:
  // Static because the view is made inside the builder, where the test has no pointer to it. The
  // count outlives a test and is therefore reset before instantiating.
  static inline int awakes = 0;
  static inline bool ownerReady = false;
  WeakRef<InspectorController> owner;
  void awakeFromNib() override {
    ++awakes;
    Ref<InspectorController> o = owner.lock();
    ownerReady = o && o->widthField.lock();
  }
};

VG_REGISTER_INTERFACE("TestInspector", [](NibContext& nib) {
  // The owner must be an InspectorController: the cast gives null for another type, and the
  // pointer is used below without a check.
  auto* owner = dynamic_cast<InspectorController*>(nib.owner());
  Ref<TextField> width = TextField::textFieldWithString(QStringLiteral("210"));
  Ref<PopUpButton> unit = PopUpButton::create(makeRect(0, 0, 120, 26));
  unit->addItemsWithTitles({"mm", "in"});
  auto marker = make<AwakingView>();
  marker->initWithFrame(makeRect(0, 0, 10, 10));
  marker->owner = WeakRef<InspectorController>(owner);
  Ref<View> form = FormBuilder(300).row(QStringLiteral("Width:"), width.get()).row(QStringLiteral("Unit:"), unit.get())
                       .gap(6).fullRow(marker.get()).view();
  // Only the form is added as a top-level object, so the test finds one object. The marker is
  // awoken all the same, as part of the form's view tree.
  nib.add(form);
  owner->setView(form.get());
  // The outlets are weak, so the controls live on through the form after the local references end.
  owner->widthField = WeakRef<TextField>(width.get());
  owner->unitPopUp = WeakRef<PopUpButton>(unit.get());
});

TEST(InterfaceBuilders, OutletsAreSetBeforeEveryAwakeFromNibAndRowsGoDown) {
  auto owner = make<InspectorController>();
  AwakingView::awakes = 0;
  bool found = false;
  auto objects = InterfaceBuilderRegistry::shared().instantiate(QStringLiteral("TestInspector"), owner.get(), &found);
  ASSERT_TRUE(found);
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(owner->awakes, 1);
  EXPECT_TRUE(owner->outletsSetWhenAwoken);
  EXPECT_EQ(AwakingView::awakes, 1);
  EXPECT_TRUE(AwakingView::ownerReady);

  // Rows top to bottom (y up): the width row above the unit row, labels left of controls.
  Ref<TextField> width = owner->widthField.lock();
  Ref<PopUpButton> unit = owner->unitPopUp.lock();
  EXPECT_GT(width->frame().origin.y, unit->frame().origin.y);
  EXPECT_EQ(width->frame().origin.x, unit->frame().origin.x);
  EXPECT_EQ(width->stringValue(), QStringLiteral("210"));
  View* form = owner->view();
  // With y up, the top edge of the first row lies 12 below the top of the form.
  EXPECT_NEAR(RectGetMaxY(width->frame()), form->frame().size.height - 12, 0.5);

  // Starts as true so that reading false afterwards proves the lookup wrote it.
  bool unknown = true;
  EXPECT_TRUE(InterfaceBuilderRegistry::shared().instantiate(QStringLiteral("NoSuchFile"), nullptr, &unknown).empty());
  EXPECT_FALSE(unknown);
}

}  // namespace
}  // namespace vg
