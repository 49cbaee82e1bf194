/*
 * Builds a fixed 420 by 200 pane in code and ties its five controls to the user defaults by two
 * routes. loadView creates the controls and must run before viewDidLoad, which uses them without a
 * null check. The pop-up and the checkboxes are bound to the shared defaults controller, so no
 * method here reads or writes their values. The two colour wells go through colorForKey and
 * setColorForKey instead: they are filled once on load and saved by their action methods.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/Preferences/ZCKRulersPreferencesViewController.h"

#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentView/ZCKDocumentViewController+Defaults.h"
#include "Dozoruzidov/ZVFoundation/Controllers/ZVUserDefaultsController.h"
#include "Dozoruzidov/ZVGraphics2DKit/Colour/ZVUserDefaultsColor.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UI/Controls/TextField.h"

namespace vg {

VG_DEFINE_CLASS(ZCKRulersPreferencesViewController)

namespace {
QString localized(const char* text) { return Bundle::localizedString(QString::fromUtf8(text)); }

Ref<TextField> label(const char* text, const Rect& frame) {
  Ref<TextField> field = TextField::labelWithString(localized(text));
  field->setFrame(frame);
  return field;
}
}  // namespace

void ZCKRulersPreferencesViewController::loadView() {
  Ref<View> view = View::create(makeRect(0, 0, 420, 200));
  view->addSubview(label("Ruler units:", makeRect(20, 160, 150, 22)).get());
  m_units = PopUpButton::create(makeRect(180, 158, 200, 26));
  // In the order of the units values 0 to 3.
  m_units->addItemsWithTitles({localized("Inches"), localized("Millimeters"), localized("Centimeters"), localized("Points")});
  m_centeredOrigin = Button::checkboxWithTitle(localized("Ruler origin at the centre of the page"), QString());
  m_centeredOrigin->setFrame(makeRect(20, 126, 380, 22));
  m_centeredComic = Button::checkboxWithTitle(localized("Centre the comic in the window"), QString());
  m_centeredComic->setFrame(makeRect(20, 98, 380, 22));
  view->addSubview(label("Alignment guides:", makeRect(20, 60, 150, 22)).get());
  m_guidelinesColor = ColorWell::create(makeRect(180, 58, 44, 24));
  // The action string must match the name registered in describe, colon included, because the
  // method is found by that name.
  m_guidelinesColor->setTarget(this);
  m_guidelinesColor->setAction(QStringLiteral("changeGuidelinesColor:"));
  view->addSubview(label("Spacing guides:", makeRect(20, 24, 150, 22)).get());
  m_spacingGuidesColor = ColorWell::create(makeRect(180, 22, 44, 24));
  m_spacingGuidesColor->setTarget(this);
  m_spacingGuidesColor->setAction(QStringLiteral("changeSpacingGuidesColor:"));
  // The members keep their own references to the controls, so the accessors and viewDidLoad can
  // use them after this local view reference is gone.
  for (View* control : std::initializer_list<View*>{m_units.get(), m_centeredOrigin.get(), m_centeredComic.get(),
                                                    m_guidelinesColor.get(), m_spacingGuidesColor.get()})
    view->addSubview(control);
  setView(view.get());
}

void ZCKRulersPreferencesViewController::viewDidLoad() {
  ZVUserDefaultsController& defaults = ZVUserDefaultsController::sharedUserDefaultsController();
  // The bindings address a default by a key path under "values", while the direct calls on
  // UserDefaults below take the bare key.
  auto keyPath = [](const QString& key) { return QStringLiteral("values.") + key; };
  // The stored number is the position in the menu: picking Centimeters stores 2. Reordering the
  // titles would change the meaning of values already saved.
  m_units->bind(QStringLiteral("selectedIndex"), &defaults, keyPath(ZCKPageSizeUnitsPreference));
  m_centeredOrigin->bind(QStringLiteral("value"), &defaults, keyPath(ZCKCenteredRulerOriginPreference));
  m_centeredComic->bind(QStringLiteral("value"), &defaults, keyPath(ZCKCenteredComicPreference));
  UserDefaults& stored = UserDefaults::standardUserDefaults();
  // With no colour stored under the key, the well keeps the colour it was created with.
  if (Ref<Color> color = colorForKey(stored, ZCKGuidelinesColorPreference)) m_guidelinesColor->setColor(color.get());
  if (Ref<Color> color = colorForKey(stored, ZCKSpacingGuidesColorPreference)) m_spacingGuidesColor->setColor(color.get());
}

void ZCKRulersPreferencesViewController::changeGuidelinesColor(Object*) {
  // A well without a colour leaves the stored default as it was.
  if (Color* color = m_guidelinesColor->color())
    setColorForKey(UserDefaults::standardUserDefaults(), color, ZCKGuidelinesColorPreference);
}

void ZCKRulersPreferencesViewController::changeSpacingGuidesColor(Object*) {
  if (Color* color = m_spacingGuidesColor->color())
    setColorForKey(UserDefaults::standardUserDefaults(), color, ZCKSpacingGuidesColorPreference);
}

}  // namespace vg
