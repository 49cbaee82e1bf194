/*
 * Shows a floating palette with one slider for the variety of the edited bubble and writes slider
 * moves back to the model. Initialising tries to show the palette, and removal hides it. The
 * slider sends takeVariety:, which changes the bubble as a named undo step. selectedBubble()
 * depends on whether the palette is shown, so showing and hiding are both wrapped in change
 * notices for that key.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKEditorAppKitBubbleVarietyAffordance.h"

#include "Dozoruzidov/ZVAppKit/Windows/ZVFloatingWindow.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKAffordancePalette.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKAffordanceSupport.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditorAppKitInterface.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Bubble.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/BubbleTypes.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/ComicBase.h"
#include "Dozoruzidov/ZVFoundation/ZVCoalescingUndoManager.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/UI/Controls/Slider.h"
#include "Platform/UI/Views/View.h"

namespace vg {

VG_DEFINE_CLASS(ZCKEditorAppKitBubbleVarietyAffordance)

namespace {
const QString VarietyPaletteName = QStringLiteral("CKBubbleVarietyPalette");
}  // namespace

ZCKEditorAppKitBubbleVarietyAffordance::ZCKEditorAppKitBubbleVarietyAffordance()
    : m_palette(std::make_unique<ZCKAffordancePalette>()) {}

// The slider is let go while m_palette still exists, as members are destroyed only after this
// body.
ZCKEditorAppKitBubbleVarietyAffordance::~ZCKEditorAppKitBubbleVarietyAffordance() { releaseTopObjects(); }

void ZCKEditorAppKitBubbleVarietyAffordance::initWithOperator(ZCKOperator* op) {
  // The base goes first because showing the palette reads operatorObject().
  ZCKEditorBubbleVarietyAffordance::initWithOperator(op);
  displayPaletteIfNeeded();
}

bool ZCKEditorAppKitBubbleVarietyAffordance::isPaletteShown() const { return m_palette->isShown(); }
Window* ZCKEditorAppKitBubbleVarietyAffordance::palette() const { return m_palette->window(); }
// Null while the palette is hidden, which also makes a late slider message in takeVariety do
// nothing.
Bubble* ZCKEditorAppKitBubbleVarietyAffordance::selectedBubble() const { return isPaletteShown() ? bubble() : nullptr; }
Slider* ZCKEditorAppKitBubbleVarietyAffordance::varietySlider() const { return m_palette->slider(); }

void ZCKEditorAppKitBubbleVarietyAffordance::displayPaletteIfNeeded() {
  ZCKElementEditor* e = editor();
  ZCKElementEditorDelegate* d = e ? e->elementEditorDelegate() : nullptr;
  Bubble* b = bubble();
  // A palette already up stays as it is, so calling this again is harmless.
  if (!b || isPaletteShown()) return;
  // No palette for a multiple or temporary selection. With no delegate to ask, the selection
  // counts as single and lasting.
  if (d && (d->isMultipleSelectionForElementEditor(e) || d->isSelectionTemporaryForElementEditor(e))) return;
  // Square and space bubbles look the same at every variety.
  const int32_t type = b->type();
  if (type == kBubbleTypeSquare || type == kBubbleTypeSpace || !isValidBubbleType(type)) return;
  _displayPaletteNamed(VarietyPaletteName);
}

// The palette's controls, made in code under the palette's name.
void ZCKEditorAppKitBubbleVarietyAffordance::_displayPaletteNamed(const QString& name) {
  ZCKElementEditor* e = editor();
  Bubble* b = bubble();
  if (!e || !b) return;
  Ref<View> content = m_palette->makeSliderContent(name, Bundle::localizedString(QStringLiteral("Variety")), b->variety(),
                                                   this, QStringLiteral("takeVariety:"));
  // Above the bubble when its handles hang below it, else below it.
  const Rect bubbleExtent = b->extent();
  const Rect editorExtent = e->frameExpandedForAffordances();
  const double paletteHeight = content->bounds().size.height;
  const double x = bubbleExtent.origin.x + bubbleExtent.size.width / 2;
  // The extent with handles is compared with the bare bubble by their middles; equal middles put
  // the palette below. For a bubble at y 100, height 50, the middle is 125: handles reaching down
  // move the other middle past that, and y becomes 80. Otherwise a palette 40 high gives 100 + 50
  // + 40 + 20 = 210, its height being added because y marks its lower edge.
  const double y = editorExtent.origin.y + editorExtent.size.height / 2 > bubbleExtent.origin.y + bubbleExtent.size.height / 2
                       ? bubbleExtent.origin.y - 20
                       : bubbleExtent.origin.y + bubbleExtent.size.height + paletteHeight + 20;
  willChangeValueForKey(QStringLiteral("selectedBubble"));
  const bool shown = m_palette->show(content.get(), ZCKAffordanceSupport::appKitInterface(operatorObject()), e->page(), {x, y});
  // Sent even when showing failed, since each willChange needs its didChange.
  didChangeValueForKey(QStringLiteral("selectedBubble"));
  // makeSliderContent has already made the slider, so a failed show must give it up again.
  if (!shown) releaseTopObjects();
}

void ZCKEditorAppKitBubbleVarietyAffordance::hidePaletteIfVisible() {
  if (!isPaletteShown()) return;
  willChangeValueForKey(QStringLiteral("selectedBubble"));
  m_palette->hide();
  didChangeValueForKey(QStringLiteral("selectedBubble"));
  // Comes last, so the slider still exists while observers hear that selectedBubble has changed.
  releaseTopObjects();
}

void ZCKEditorAppKitBubbleVarietyAffordance::releaseTopObjects() { m_palette->releaseSlider(); }

void ZCKEditorAppKitBubbleVarietyAffordance::willBeRemoved() {
  // The reverse of initWithOperator: the palette goes before the base is taken down.
  hidePaletteIfVisible();
  ZCKEditorBubbleVarietyAffordance::willBeRemoved();
}

void ZCKEditorAppKitBubbleVarietyAffordance::takeVariety(Object* sender) {
  auto* slider = dynamic_cast<Slider*>(sender);
  // The reference keeps the bubble alive through the change, even if the palette goes away
  // meanwhile.
  Ref<Bubble> b(selectedBubble());
  if (!slider || !b) return;
  const float variety = float(std::clamp(slider->doubleValue(), 0.0, 1.0));
  // The slider value is clamped and narrowed to float before this test, so 1.2 becomes 1, and a
  // bubble already at 1 gets no empty undo step.
  if (variety == b->variety()) return;
  // The change captures locals by reference, so it has to run before this method returns.
  ZCKAffordanceSupport::performAsUndoStepOfElement(b.get(), Bundle::localizedString(QStringLiteral("Change Variety")),
                                                   [&] { b->setVariety(variety); });
}

}  // namespace vg
