/*
 * Opens and closes a slider window as the image's filter gains or loses a parameter, and writes
 * the slider's value back to the image. Setup tries the palette once and then observes the filter
 * key, and each change of that key shows or hides the window. Edits go through selectedImage(),
 * which is null while the palette is hidden, so its value changes with the window and is announced
 * around show and hide. Removal ends the observation before it closes the window.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKEditorAppKitImageParameterAffordance.h"

#include <algorithm>

#include "Dozoruzidov/ZVAppKit/Windows/ZVFloatingWindow.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKAffordancePalette.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/Affordances/ZCKAffordanceSupport.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Operators/ZCKElementEditorAppKitInterface.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/ComicBase.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVFoundation/ZVCoalescingUndoManager.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/UI/Controls/Slider.h"
#include "Platform/UI/Views/View.h"

namespace vg {

VG_DEFINE_CLASS(ZCKEditorAppKitImageParameterAffordance)

namespace {
const QString ParameterPaletteName = QStringLiteral("CKImageParameterPalette");
}  // namespace

ZCKEditorAppKitImageParameterAffordance::ZCKEditorAppKitImageParameterAffordance()
    : m_palette(std::make_unique<ZCKAffordancePalette>()) {}

ZCKEditorAppKitImageParameterAffordance::~ZCKEditorAppKitImageParameterAffordance() {
  // willBeRemoved() clears the flag, so the observer is taken off here only if that call never
  // came. The weak reference covers an image that has already gone.
  if (m_isObservingImage)
    if (Ref<Image> observed = m_observedImage.lock()) observed->removeObserver(this, StyleImageFilterID);
  releaseTopObjects();
}

void ZCKEditorAppKitImageParameterAffordance::initWithOperator(ZCKOperator* op) {
  ZCKEditorImageParameterAffordance::initWithOperator(op);
  displayPaletteIfNeeded();
  if (Image* i = image()) {
    i->addObserver(this, StyleImageFilterID);
    // Remembers the image that was really observed, so removal goes to that object and does not
    // depend on what image() returns later.
    m_observedImage = WeakRef<Image>(i);
    m_isObservingImage = true;
  }
}

bool ZCKEditorAppKitImageParameterAffordance::isPaletteShown() const { return m_palette->isShown(); }
Window* ZCKEditorAppKitImageParameterAffordance::palette() const { return m_palette->window(); }
Image* ZCKEditorAppKitImageParameterAffordance::selectedImage() const { return isPaletteShown() ? image() : nullptr; }
Slider* ZCKEditorAppKitImageParameterAffordance::parameterSlider() const { return m_palette->slider(); }

void ZCKEditorAppKitImageParameterAffordance::displayPaletteIfNeeded() {
  ZCKElementEditor* e = editor();
  ZCKElementEditorDelegate* d = e ? e->elementEditorDelegate() : nullptr;
  Image* i = image();
  if (!i || isPaletteShown()) return;
  // Without a delegate the selection is taken as single and settled, and the palette may show.
  if (d && (d->isMultipleSelectionForElementEditor(e) || d->isSelectionTemporaryForElementEditor(e))) return;
  // The filter name "None" keeps the palette away before hasFilterParameter() is even asked.
  const Value filter = i->styleValueForKey(StyleImageFilterID);
  if (filter.isString() && filter.string() == QStringLiteral("None")) return;
  if (i->hasFilterParameter()) _displayPaletteNamed(ParameterPaletteName);
}

// The palette's controls, made in code under the palette's name.
void ZCKEditorAppKitImageParameterAffordance::_displayPaletteNamed(const QString& name) {
  ZCKElementEditor* e = editor();
  Image* i = image();
  if (!e || !i) return;
  // The stored value is clamped for the slider only: a stored 1.3 shows as 1.0, and the image
  // keeps 1.3 until the slider is used.
  Ref<View> content = m_palette->makeSliderContent(
      name, Bundle::localizedString(QStringLiteral("Amount")),
      std::clamp(double(i->floatValueForKey(StyleImageFilterParameter)), 0.0, 1.0), this, QStringLiteral("takeParameter:"));
  const Point centre = e->editingCenter();
  const Rect frame = e->frame();
  // The offset from the centre is a quarter of the frame's height plus the content's height: with
  // centre y 200, frame height 100 and content height 40, the anchor's y is 200 + 25 + 40 = 265.
  const Point anchor{centre.x, centre.y + frame.size.height * 0.25 + content->bounds().size.height};
  // selectedImage() depends on whether the palette is shown, so the notices must enclose show();
  // observers of the key would otherwise miss the change.
  willChangeValueForKey(QStringLiteral("selectedImage"));
  const bool shown = m_palette->show(content.get(), ZCKAffordanceSupport::appKitInterface(operatorObject()), e->page(), anchor);
  didChangeValueForKey(QStringLiteral("selectedImage"));
  if (!shown) releaseTopObjects();
}

void ZCKEditorAppKitImageParameterAffordance::observeValueForKeyPath(const QString& keyPath, Object* object,
                                                                     const Change& change, void* context) {
  if (keyPath != StyleImageFilterID)
    return ZCKEditorImageParameterAffordance::observeValueForKeyPath(keyPath, object, change, context);
  Image* i = image();
  // A change from one filter with a parameter to another leaves the open window in place, since
  // displayPaletteIfNeeded() returns when the palette is shown.
  if (i && i->hasFilterParameter())
    displayPaletteIfNeeded();
  else
    hidePaletteIfVisible();
}

void ZCKEditorAppKitImageParameterAffordance::hidePaletteIfVisible() {
  if (!isPaletteShown()) return;
  willChangeValueForKey(QStringLiteral("selectedImage"));
  m_palette->hide();
  didChangeValueForKey(QStringLiteral("selectedImage"));
  releaseTopObjects();
}

void ZCKEditorAppKitImageParameterAffordance::releaseTopObjects() { m_palette->releaseSlider(); }

void ZCKEditorAppKitImageParameterAffordance::willBeRemoved() {
  if (m_isObservingImage) {
    if (Ref<Image> observed = m_observedImage.lock()) observed->removeObserver(this, StyleImageFilterID);
    // Cleared so that the destructor does not remove the same observer a second time.
    m_isObservingImage = false;
  }
  hidePaletteIfVisible();
  ZCKEditorImageParameterAffordance::willBeRemoved();
}

void ZCKEditorAppKitImageParameterAffordance::takeParameter(Object* sender) {
  auto* slider = dynamic_cast<Slider*>(sender);
  // The reference keeps the image alive for the whole undo step. It is null when the palette is
  // hidden, and the action then does nothing.
  Ref<Image> i(selectedImage());
  if (!slider || !i) return;
  // Narrowed to float before the comparison below, because a double such as 0.1 differs from the
  // same number stored as float and would look like a change.
  const float value = float(std::clamp(slider->doubleValue(), 0.0, 1.0));
  // An unchanged value leaves no empty step on the undo stack.
  if (value == i->floatValueForKey(StyleImageFilterParameter)) return;
  ZCKAffordanceSupport::performAsUndoStepOfElement(i.get(), Bundle::localizedString(QStringLiteral("Change Filter Amount")),
                                                   [&] { i->setFloatValueForKey(value, StyleImageFilterParameter); });
}

}  // namespace vg
