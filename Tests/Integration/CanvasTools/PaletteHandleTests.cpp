// The amount palette of a filtered image in the program's document window: shown while
// the image alone is selected and its filter has an amount, its slider changes the amount
// as one named undo step, and it goes when the filter loses its amount or the selection
// moves on.
#include "ComicToolFixture.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKEditorAppKitImageParameterAffordance.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Tools/ZCKSelectionAppKitTool.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Platform/UI/Controls/Slider.h"

namespace vg::test {

class PaletteHandleTest : public ComicToolFixture {
 protected:
  ZCKEditorAppKitImageParameterAffordance* amountHandleOf(Element* e) const {
    auto* tool = dynamic_cast<ZCKSelectionAppKitTool*>(controller()->selectionTool());
    if (!tool) return nullptr;
    for (const auto& editor : tool->editors())
      if (editor->element() == e)
        for (const auto& a : editor->affordances())
          if (auto* handle = dynamic_cast<ZCKEditorAppKitImageParameterAffordance*>(a.get())) return handle;
    return nullptr;
  }
};

TEST_F(PaletteHandleTest, TheAmountSliderChangesTheImageAsOneNamedStepAndThePaletteFollowsTheFilter) {
  Ref<Image> image = Image::createWithSizeStyle({80, 60}, nullptr);
  image->setCenter({200, 200});
  comic()->addElementToAssembly(image.get(), page());
  image->setValueForKey(Value(QStringLiteral("Photo/Sepia")), StyleImageFilterID);
  image->setFloatValueForKey(0.5f, StyleImageFilterParameter);
  notNew(image.get());
  settle();
  dvc()->selectElement(image.get(), false);
  settle();

  ZCKEditorAppKitImageParameterAffordance* handle = amountHandleOf(image.get());
  ASSERT_NE(handle, nullptr);
  ASSERT_TRUE(handle->isPaletteShown());
  EXPECT_TRUE(handle->palette()->isVisible());
  EXPECT_EQ(handle->selectedImage(), image.get());
  Slider* slider = handle->parameterSlider();
  ASSERT_NE(slider, nullptr);
  EXPECT_DOUBLE_EQ(slider->doubleValue(), 0.5);

  const size_t steps = undo()->undoCount();
  slider->userMovedTo(0.25, true);
  settle();
  EXPECT_FLOAT_EQ(image->floatValueForKey(StyleImageFilterParameter), 0.25f);
  EXPECT_EQ(undo()->undoCount(), steps + 1);
  EXPECT_EQ(undo()->undoActionName(), QStringLiteral("Change Filter Amount"));
  // Letting go at the same value changes nothing.
  slider->userMovedTo(0.25, true);
  settle();
  EXPECT_EQ(undo()->undoCount(), steps + 1);
  undo()->undo();
  settle();
  EXPECT_FLOAT_EQ(image->floatValueForKey(StyleImageFilterParameter), 0.5f);

  // A filter without an amount takes the palette away; the slider no longer reaches the image.
  Ref<Slider> kept(slider);
  image->setValueForKey(Value(QStringLiteral("None")), StyleImageFilterID);
  settle();
  handle = amountHandleOf(image.get());
  ASSERT_NE(handle, nullptr);
  EXPECT_FALSE(handle->isPaletteShown());
  EXPECT_EQ(handle->parameterSlider(), nullptr);
  EXPECT_EQ(kept->target(), nullptr);
  image->setValueForKey(Value(QStringLiteral("Photo/Sepia")), StyleImageFilterID);
  settle();
  handle = amountHandleOf(image.get());
  ASSERT_NE(handle, nullptr);
  EXPECT_TRUE(handle->isPaletteShown());

  dvc()->deselectAll();
  settle();
  EXPECT_EQ(amountHandleOf(image.get()), nullptr);
}

}  // namespace vg::test
