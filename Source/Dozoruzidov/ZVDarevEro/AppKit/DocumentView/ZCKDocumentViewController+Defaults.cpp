// The user defaults that change how the canvas looks, followed through the shared user
// defaults controller: each key's observation carries the key's constant as its context.
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/ZCKDocumentViewController+Defaults.h"

#include "Dozoruzidov/ZVAppKit/ScrollViews/ZVScrollView.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/ZCKDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Formatters/ZCKUnitsFormatter.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ScriptEditor/ZCKNSScriptViewController.h"
#include "Dozoruzidov/ZVFoundation/Controllers/ZVUserDefaultsController.h"
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVUserDefaultsColor.h"
#include "Platform/Foundation/UserDefaults.h"

namespace vg {

namespace {
// Holds the addresses of the key constants, since those addresses serve as observation contexts.
// Adding and removing both walk this list, which keeps them matched. A new key also needs a branch
// in observeValueForKeyPath() and a place in syncDefaults().
const QString* const ObservedKeys[] = {&ZCKPageSizeUnitsPreference, &ZCKCenteredRulerOriginPreference,
                                       &ZCKSpacingGuidesColorPreference, &ZCKGuidelinesColorPreference,
                                       &ZCKCenteredComicPreference};
// The ruler view's unit names for the units values 0 to 3.
const char* const RulerUnitNames[] = {"Inches", "Millimeters", "Centimeters", "Points"};

// The controller exposes defaults below "values", so a key becomes for instance
// "values.PageSizeUnitsPreference".
QString valuesKeyPath(const QString& key) { return QStringLiteral("values.") + key; }
// The cast is there because a context is a plain void pointer; the constant is compared by address
// and not written through.
void* contextOf(const QString* key) { return const_cast<QString*>(key); }
}  // namespace

void ZCKDocumentViewController::addDefaultsObserving() {
  // Makes a repeated call harmless: each key is registered once, and one removal is enough.
  if (m_observingDefaults) return;
  ZVUserDefaultsController& controller = ZVUserDefaultsController::sharedUserDefaultsController();
  // The context passed here must be the same pointer that removeDefaultsObserving() passes later.
  for (const QString* key : ObservedKeys) controller.addObserver(this, valuesKeyPath(*key), 0, contextOf(key));
  m_observingDefaults = true;
}

void ZCKDocumentViewController::removeDefaultsObserving() {
  // Removing without a matching registration is skipped, so this may be called when observing was
  // not started.
  if (!m_observingDefaults) return;
  ZVUserDefaultsController& controller = ZVUserDefaultsController::sharedUserDefaultsController();
  for (const QString* key : ObservedKeys) controller.removeObserver(this, valuesKeyPath(*key), contextOf(key));
  m_observingDefaults = false;
}

void ZCKDocumentViewController::observeValueForKeyPath(const QString& keyPath, Object* object, const Change& change,
                                                       void* context) {
  // Contexts are compared as pointers, not as text. The change itself is not read: each sync
  // method fetches the stored preference again, so the same methods serve syncDefaults(). A
  // context that is not ours belongs to the base class and is passed on.
  if (context == contextOf(&ZCKPageSizeUnitsPreference)) syncRulerUnits();
  else if (context == contextOf(&ZCKCenteredRulerOriginPreference)) syncRulerOrigin();
  else if (context == contextOf(&ZCKSpacingGuidesColorPreference)) syncSpacingGuidesColor();
  else if (context == contextOf(&ZCKGuidelinesColorPreference)) syncGuidelinesColor();
  else if (context == contextOf(&ZCKCenteredComicPreference)) syncCenteredComic();
  else ZCKBaseDocumentViewController::observeValueForKeyPath(keyPath, object, change, context);
}

void ZCKDocumentViewController::syncRulerUnits() {
  // The value is an index into RulerUnitNames: 2 selects "Centimeters", while -1 or 4 is out of
  // range and returns early.
  const int64_t units = ZCKUnitsFormatter::unitsPreferenceValue();
  // Any other value leaves the rulers' units as they are.
  if (units < 0 || units >= int64_t(std::size(RulerUnitNames)) || !m_comicController) return;
  ZVScrollView* scroll = m_comicController->scrollView();
  // The scroll view or either of its rulers may be absent, so each pointer is tested on its own.
  for (ZVRulerView* ruler : {scroll ? scroll->horizontalRulerView() : nullptr, scroll ? scroll->verticalRulerView() : nullptr})
    if (ruler) ruler->setMeasurementUnits(QString::fromLatin1(RulerUnitNames[units]));
  // The script editor's tab ruler too.
  if (ScrollView* script = m_scriptController ? m_scriptController->scrollView() : nullptr)
    if (auto* ruler = dynamic_cast<ZVRulerView*>(script->horizontalRulerView()))
      ruler->setMeasurementUnits(QString::fromLatin1(RulerUnitNames[units]));
}

void ZCKDocumentViewController::syncRulerOrigin() {
  if (m_comicController)
    m_comicController->setCenteredRulerOrigin(UserDefaults::standardUserDefaults().boolForKey(ZCKCenteredRulerOriginPreference));
}

void ZCKDocumentViewController::syncSpacingGuidesColor() {
  // When no colour comes back for the key, the current one stays.
  if (Ref<Color> color = colorForKey(UserDefaults::standardUserDefaults(), ZCKSpacingGuidesColorPreference))
    setSpacingGuidesColor(color.get());
}

void ZCKDocumentViewController::syncGuidelinesColor() {
  if (Ref<Color> color = colorForKey(UserDefaults::standardUserDefaults(), ZCKGuidelinesColorPreference))
    setGuidelinesColor(color.get());
}

void ZCKDocumentViewController::syncCenteredComic() {
  if (!m_comicController) return;
  // Centred unless the user said otherwise.
  const Value centered = UserDefaults::standardUserDefaults().objectForKey(ZCKCenteredComicPreference);
  // Reading the object instead of a bool tells a missing key from a stored false: nothing stored
  // gives true, a stored false gives false.
  m_comicController->setCenterComic(centered.isNil() || centered.toBool());
}

// Applies the current values in one go. viewDidAppear() calls it right after observing starts, so
// the window does not have to wait for a change to match the preferences.
void ZCKDocumentViewController::syncDefaults() {
  syncRulerUnits();
  syncRulerOrigin();
  syncSpacingGuidesColor();
  syncGuidelinesColor();
  syncCenteredComic();
}

// The smart guides take these colours when they come; until then the controller keeps them.
// The smart guides draw in these colours.
void ZCKDocumentViewController::setSpacingGuidesColor(Color* color) {
  // Kept in the member as well as passed on, because a smart guide liner may not exist yet.
  // prepareForComicEditing() gives the controller's colours to the liner it creates.
  m_spacingGuidesColor = Ref<Color>(color);
  if (ZCKSmartGuideLiner* liner = m_comicController ? m_comicController->smartGuideLiner() : nullptr)
    liner->setSpacingGuidesColor(color);
}

void ZCKDocumentViewController::setGuidelinesColor(Color* color) {
  // Stored first for the same reason as the spacing colour: the liner may come later.
  m_guidelinesColor = Ref<Color>(color);
  if (ZCKSmartGuideLiner* liner = m_comicController ? m_comicController->smartGuideLiner() : nullptr)
    liner->setGuidelinesColor(color);
}

}  // namespace vg
