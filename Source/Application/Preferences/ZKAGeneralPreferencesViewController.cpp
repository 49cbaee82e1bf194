#include "Application/Preferences/ZKAGeneralPreferencesViewController.h"

#include <QFileInfo>

#include "Application/ZKADocumentController.h"
#include "Dozoruzidov/ZVFoundation/Controllers/ZVUserDefaultsController.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UI/Sound/Sound.h"

namespace vg {

VG_DEFINE_CLASS(ZKAGeneralPreferencesViewController)

void ZKAGeneralPreferencesViewController::loadView() {
  Ref<View> view = View::create(makeRect(0, 0, 420, 90));
  m_useTemplate = Button::checkboxWithTitle(QString(), QString());
  m_useTemplate->setFrame(makeRect(20, 50, 380, 22));
  m_playSounds = Button::checkboxWithTitle(Bundle::localizedString(QStringLiteral("Play sounds")),
                                           QStringLiteral("playSounds:"), this);
  m_playSounds->setFrame(makeRect(20, 20, 380, 22));
  view->addSubview(m_useTemplate.get());
  view->addSubview(m_playSounds.get());
  setView(view.get());
}

void ZKAGeneralPreferencesViewController::viewDidLoad() {
  ZVUserDefaultsController& defaults = ZVUserDefaultsController::sharedUserDefaultsController();
  m_useTemplate->bind(QStringLiteral("value"), &defaults, QStringLiteral("values.") + ZKANewDocumentTemplatePreference);
  m_playSounds->bind(QStringLiteral("value"), &defaults, QStringLiteral("values.PlaySoundsPreference"));
  syncUseTemplateTitle();
}

void ZKAGeneralPreferencesViewController::syncUseTemplateTitle() {
  if (!m_useTemplate) return;
  // Named only when the template is there to open; without it new comics start blank
  // and the choice is not offered.
  const QString path = ZKADocumentController::defaultTemplatePath();
  const bool exists = !path.isEmpty() && QFileInfo::exists(path);
  const QString name = exists ? QFileInfo(path).completeBaseName() : Bundle::localizedString(QStringLiteral("none installed"));
  m_useTemplate->setTitle(Bundle::localizedString(QStringLiteral("Use template: %1")).arg(name));
  m_useTemplate->setEnabled(exists);
}

void ZKAGeneralPreferencesViewController::playSounds(Object*) {
  Sound::setMuted(!UserDefaults::standardUserDefaults().boolForKey(QStringLiteral("PlaySoundsPreference")));
}

}  // namespace vg
