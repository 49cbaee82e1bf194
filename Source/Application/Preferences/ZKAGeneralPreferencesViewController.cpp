/*
 * Builds the General pane and ties its two checkboxes to user defaults through bindings, so their
 * state is kept without code here. Choosing a template runs from changeTemplate through the
 * installed chooser to templateSheetDidEnd, which stores the path and retitles the checkbox.
 * loadView creates the controls that viewDidLoad then binds.
 */
#include "Application/Preferences/ZKAGeneralPreferencesViewController.h"

#include <QDir>
#include <QFileInfo>

#include "Application/ZKADocumentController.h"
#include "Dozoruzidov/ZVFoundation/Controllers/ZVUserDefaultsController.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UI/Sound/Sound.h"

namespace vg {

VG_DEFINE_CLASS(ZKAGeneralPreferencesViewController)

namespace {
// One chooser serves all instances of the pane; it is empty until setTemplateChooser is called.
ZKAGeneralPreferencesViewController::TemplateChooser& templateChooser() {
  static ZKAGeneralPreferencesViewController::TemplateChooser chooser;
  return chooser;
}
}  // namespace

void ZKAGeneralPreferencesViewController::setTemplateChooser(TemplateChooser chooser) {
  templateChooser() = std::move(chooser);
}

void ZKAGeneralPreferencesViewController::loadView() {
  Ref<View> view = View::create(makeRect(0, 0, 420, 90));
  // Title and action stay empty here: syncUseTemplateTitle writes the title and the binding
  // carries the value.
  m_useTemplate = Button::checkboxWithTitle(QString(), QString());
  m_useTemplate->setFrame(makeRect(20, 50, 290, 22));
  m_chooseTemplate = Button::buttonWithTitle(Bundle::localizedString(QStringLiteral("Choose…")),
                                             QStringLiteral("changeTemplate:"), this);
  m_chooseTemplate->setFrame(makeRect(310, 47, 90, 28));
  // Decided once, as the view is built, so the chooser has to be installed before then for the
  // button to show.
  m_chooseTemplate->setHidden(!templateChooser());
  m_playSounds = Button::checkboxWithTitle(Bundle::localizedString(QStringLiteral("Play sounds")),
                                           QStringLiteral("playSounds:"), this);
  m_playSounds->setFrame(makeRect(20, 20, 380, 22));
  view->addSubview(m_useTemplate.get());
  view->addSubview(m_chooseTemplate.get());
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
  // Before the view is loaded there is no checkbox to title.
  if (!m_useTemplate) return;
  // Named only when the template is there to open; without it new comics start blank
  // and the choice is not offered.
  const QString path = ZKADocumentController::defaultTemplatePath();
  const bool exists = !path.isEmpty() && QFileInfo::exists(path);
  // Only the last suffix goes: "Blank (with Styles).xgtemplate" shows as "Blank (with Styles)".
  const QString name = exists ? QFileInfo(path).completeBaseName() : Bundle::localizedString(QStringLiteral("none installed"));
  m_useTemplate->setTitle(Bundle::localizedString(QStringLiteral("Use template: %1")).arg(name));
  m_useTemplate->setEnabled(exists);
}

void ZKAGeneralPreferencesViewController::changeTemplate(Object*) {
  // Calling an empty std::function would throw, so the action checks again even though the button
  // is hidden in that case.
  if (!templateChooser()) return;
  // The sheet may end after the pane is gone; the weak reference neither keeps the pane alive nor
  // lets the callback touch a dead one.
  WeakRef<ZKAGeneralPreferencesViewController> weak(this);
  templateChooser()(view()->window(), [weak](const QString& selectedTemplate) {
    if (auto self = weak.lock()) self->templateSheetDidEnd(selectedTemplate);
  });
}

void ZKAGeneralPreferencesViewController::templateSheetDidEnd(const QString& selectedTemplate) {
  // Nothing was selected: the earlier choice stays.
  if (selectedTemplate.isEmpty()) return;
  QString stored = QDir::cleanPath(selectedTemplate);
  // The closing slash keeps a sibling folder from matching. With resources in /opt/v/res,
  // /opt/v/res/Templates/A.xgtemplate is stored as Templates/A.xgtemplate, while
  // /opt/v/res-old/A.xgtemplate keeps its full path.
  const QString resources = QDir::cleanPath(Bundle::resourcePath()) + QLatin1Char('/');
  if (stored.startsWith(resources)) stored = stored.mid(resources.size());
  UserDefaults::standardUserDefaults().setObjectForKey(Value(stored), ZKANewDocumentDefaultTemplatePreference);
  syncUseTemplateTitle();
}

void ZKAGeneralPreferencesViewController::playSounds(Object*) {
  // Reads the stored default, not the checkbox, and inverts it: the preference says "play", the
  // sound switch says "muted".
  Sound::setMuted(!UserDefaults::standardUserDefaults().boolForKey(QStringLiteral("PlaySoundsPreference")));
}

}  // namespace vg
