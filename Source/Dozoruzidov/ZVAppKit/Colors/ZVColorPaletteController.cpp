/*
 * Runs the pop-up palette that a colour well opens to pick a swatch. The registered interface
 * builds the content in a plain source window, and init() moves it into the key window that is
 * shown. sharedColorPaletteForColorWell() creates the controller once and points it at a well;
 * showColorPalette() then brings it up. The swatch view reports choices and the release to this
 * controller, which passes them to the selected well. Losing key status hides the palette and lets
 * go of the well, so a well has to be set again before the next use.
 */
#include "Dozoruzidov/ZVAppKit/Colors/ZVColorPaletteController.h"

#include <QObject>

#include "Dozoruzidov/ZVAppKit/Colors/ZVColorWell.h"
#include "Dozoruzidov/ZVAppKit/Windows/ZVTitlelessKeyWindow.h"
#include "Platform/Graphics/Color.h"
#include "Platform/UI/Application/Application.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/InterfaceFiles/InterfaceBuilder.h"
#include "Platform/UI/Colors/ColorPanel.h"

namespace vg {

VG_DEFINE_CLASS(ZVColorPaletteController)

// The palette: the swatch grid over the command that opens the colour panel.
VG_REGISTER_INTERFACE("ZVColorPaletteController", [](NibContext& c) {
  // With an owner of another class the views are still built, but they get no target, delegate or
  // outlets.
  auto* owner = dynamic_cast<ZVColorPaletteController*>(c.owner());
  Ref<Window> source = Window::create(makeRect(0, 0, 190, 192), WindowStyleBorderless);
  c.add(source);
  View* content = source->contentView();
  // Exactly 12 by 10 cells of 15 points. The 5 point margin, the 26 point button and a gap of 6
  // put its lower edge at 37.
  Ref<ZVColorView> colors = ZVColorView::create(makeRect(5, 37, 180, 150));
  content->addSubview(colors.get());
  Ref<Button> panel = Button::create(makeRect(5, 5, 180, 26), ButtonType::MomentaryPush, QObject::tr("Show Colors…"));
  // Must match the name registered in describe(), through which the button's action finds its
  // method.
  panel->setAction(QStringLiteral("showColorPanel:"));
  content->addSubview(panel.get());
  if (!owner) return;
  panel->setTarget(owner);
  colors->setDelegate(owner);
  owner->setOutlets(source.get(), colors.get());
});

void ZVColorPaletteController::describe(ClassBuilder<ZVColorPaletteController>& b) {
  b.action("showColorPanel:", &ZVColorPaletteController::showColorPanel);
}

ZVColorPaletteController::~ZVColorPaletteController() = default;

void ZVColorPaletteController::setOutlets(Window* sourceWindow, ZVColorView* colorView) {
  m_sourceWindow = Ref<Window>(sourceWindow);
  m_colorView = WeakRef<ZVColorView>(colorView);
}

void ZVColorPaletteController::init() {
  loadNib();
  if (!m_sourceWindow) return;
  // This reference keeps the content view alive between leaving the source window and entering the
  // new one.
  Ref<View> content(m_sourceWindow->contentView());
  m_window = ZVTitlelessKeyWindow::create(content->bounds(), WindowStyleBorderless);
  m_sourceWindow->setContentView(nullptr);
  m_window->setContentView(content.get());
}

ZVColorPaletteController* ZVColorPaletteController::sharedColorPaletteForColorWell(ZVColorWell* well) {
  if (!haveWidgetApplication()) return nullptr;
  // Kept for the whole run: its window must not go after the Qt application object.
  static Ref<ZVColorPaletteController>* shared = [] {
    auto* made = new Ref<ZVColorPaletteController>(make<ZVColorPaletteController>());
    (*made)->init();
    return made;
  }();
  (*shared)->setSelectedWell(well);
  return shared->get();
}

void ZVColorPaletteController::setSelectedWell(ZVColorWell* well) {
  // Stored even when there is no window. The strong reference keeps the well alive while the
  // palette serves it.
  m_selectedWell = Ref<ZVColorWell>(well);
  if (!m_window) return;
  if (well) m_window->displayNextToView(well);
  // The framed swatch depends on the well's colour, so a change of well needs a redraw.
  if (ZVColorView* view = colorView()) view->setNeedsDisplay(true);
  m_window->setDelegate(this);
}

void ZVColorPaletteController::showColorPalette() {
  if (m_window) m_window->makeKeyAndOrderFront(this);
}

void ZVColorPaletteController::orderOutPalette() {
  if (!m_window) return;
  // Detached from its parent first, so that the parent does not keep a hidden child window.
  if (Window* parent = m_window->parentWindow()) parent->removeChildWindow(m_window.get());
  m_window->orderOut(this);
}

void ZVColorPaletteController::colorViewDidChooseColor(ZVColorView&, Color* color) {
  // The local reference keeps the well alive during the call, even if m_selectedWell is cleared
  // meanwhile.
  if (Ref<ZVColorWell> well = m_selectedWell) well->takeColorFromPalette(color, well->isContinuous());
}

void ZVColorPaletteController::colorViewDidMouseUp(ZVColorView&) {
  Ref<ZVColorPaletteController> hold(this);
  // A well that is not continuous gets its action here, once per press, however many swatches the
  // drag crossed. This comes before closing, because losing key status clears m_selectedWell.
  if (Ref<ZVColorWell> well = m_selectedWell; well && !well->isContinuous()) well->sendColorAction();
  orderOutPalette();
}

Ref<Color> ZVColorPaletteController::selectedColorForColorView(ZVColorView&) {
  return m_selectedWell ? Ref<Color>(m_selectedWell->color()) : nullptr;
}

void ZVColorPaletteController::showColorPanel(Object*) {
  Ref<ZVColorPaletteController> hold(this);
  if (Ref<ZVColorWell> well = m_selectedWell) {
    ColorPanel& panel = ColorPanel::shared();
    // The panel is set up to suit the well before the well is activated.
    panel.setShowsAlpha(true);
    panel.setContinuous(well->isContinuous());
    well->activate(true);
  }
  orderOutPalette();
}

void ZVColorPaletteController::windowDidResignKey(Window&) {
  orderOutPalette();
  m_selectedWell = nullptr;
}

}  // namespace vg
