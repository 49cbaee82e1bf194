/*
 * Builds and fills the about window. The registered "ZVAbout" interface creates the window and its
 * views and hands the views to the controller, which keeps them weakly. Loading then colours the
 * two panels, fills the texts from the data source and the bundle, and centres the window. Later
 * calls to show it reuse the same window and only refresh the texts.
 */
#include "Dozoruzidov/ZVAppKit/Application/ZVAboutController.h"

#include "Dozoruzidov/ZVAppKit/Colors/ZVSolidColorView.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/UI/Controls/ImageView.h"
#include "Platform/UI/Controls/TextField.h"
#include "Platform/UI/Images/RasterImage.h"
#include "Platform/UI/InterfaceFiles/InterfaceBuilder.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

VG_DEFINE_CLASS(ZVAboutController)

Ref<RasterImage> ZVAboutControllerDataSource::iconForAboutController(ZVAboutController&) { return nullptr; }

// A white panel with the name, the copyright line and the version, over a grey band.
VG_REGISTER_INTERFACE("ZVAbout", [](NibContext& c) {
  // With an owner of another class the window is still built, but nobody receives its views.
  auto* owner = dynamic_cast<ZVAboutController*>(c.owner());
  Ref<Window> window = Window::create(makeRect(0, 0, 380, 250), WindowStyleTitled | WindowStyleClosable);
  c.add(window);
  window->setTitle(Bundle::localizedString(QStringLiteral("About")));
  View* content = window->contentView();
  // The vertical split of the 250 points is 40 for the band at the bottom and 210 for the panel
  // above it. Both are added first so that the icon and the texts lie over them.
  Ref<ZVSolidColorView> color = ZVSolidColorView::create(makeRect(0, 40, 380, 210));
  content->addSubview(color.get());
  Ref<ZVSolidColorView> buttons = ZVSolidColorView::create(makeRect(0, 0, 380, 40));
  content->addSubview(buttons.get());
  Ref<ImageView> icon = ImageView::create(makeRect(158, 170, 64, 64));
  content->addSubview(icon.get());
  // A margin of 20 on each side of the 340 wide field fills the window's width of 380.
  auto centred = [&](double y, double height) {
    Ref<TextField> field = TextField::wrappingLabelWithString(QString(), 340);
    field->setFrame(makeRect(20, y, 340, height));
    content->addSubview(field.get());
    return field;
  };
  Ref<TextField> name = centred(130, 28);
  Ref<TextField> version = centred(104, 20);
  Ref<TextField> copyright = centred(52, 44);
  if (owner) owner->setOutlets(name.get(), copyright.get(), version.get(), icon.get(), color.get(), buttons.get());
});

ZVAboutController& ZVAboutController::sharedAboutController() {
  // Never destroyed: its window must not outlive the application object at exit.
  static Ref<ZVAboutController>* shared = [] {
    auto controller = make<ZVAboutController>();
    controller->setShouldCascadeWindows(false);
    return new Ref<ZVAboutController>(controller);
  }();
  return **shared;
}

void ZVAboutController::setOutlets(TextField* name, TextField* copyright, TextField* version, ImageView* icon,
                                   ZVSolidColorView* color, ZVSolidColorView* buttons) {
  m_appNameField = WeakRef<TextField>(name);
  m_copyrightField = WeakRef<TextField>(copyright);
  m_versionField = WeakRef<TextField>(version);
  m_iconView = WeakRef<ImageView>(icon);
  m_colorView = WeakRef<ZVSolidColorView>(color);
  m_buttonView = WeakRef<ZVSolidColorView>(buttons);
}

void ZVAboutController::loadWindow() {
  // The first window among the created objects is taken. If there is none, the controller stays
  // without a window.
  for (const Ref<Object>& object : InterfaceBuilderRegistry::shared().instantiate(windowNibName(), this))
    if (auto* window = dynamic_cast<Window*>(object.get())) {
      setWindow(window);
      break;
    }
}

void ZVAboutController::windowDidLoad() {
  if (ZVSolidColorView* view = colorView()) view->setColor(Color::white());
  if (ZVSolidColorView* view = buttonView()) view->setColor(Color::calibratedWhite(0.85, 1));
  fillFields();
  window()->center();
}

void ZVAboutController::fillFields() {
  ZVAboutControllerDataSource* source = dataSource();
  if (TextField* field = appNameField()) field->setStringValue(source ? source->appNameForAboutController(*this) : QString());
  if (TextField* field = copyrightField()) field->setStringValue(source ? source->copyrightTextForAboutController(*this) : QString());
  const QString shortVersion = Bundle::objectForInfoDictionaryKey(QStringLiteral("CFBundleShortVersionString"));
  const QString build = Bundle::objectForInfoDictionaryKey(QStringLiteral("CFBundleVersion"));
  if (TextField* field = versionField(); field && !shortVersion.isEmpty() && !build.isEmpty())
    field->setStringValue(QStringLiteral("%1 (%2)").arg(shortVersion, build));
}

void ZVAboutController::showWindow(Object* sender) {
  // This must be read before window() is called, since that call may load the window, and
  // windowDidLoad has then filled the fields already.
  const bool loaded = isWindowLoaded();
  Window* w = window();
  if (!w) return;
  // The data source may have changed since the window loaded.
  if (loaded) fillFields();
  WindowController::showWindow(sender);
  w->makeKeyAndOrderFront();
}

}  // namespace vg
