/*
 * Points the style inspector at the selected page instead of at elements. Adding, applying,
 * reverting and redefining a style are overridden to work on that page, while the strip, its menu
 * and the undo naming around the commands come from the base class. The fill area gains a texture
 * switch with its well and two numbering radio buttons. The radio buttons are not bound: a click
 * writes the restart key path, and an observer on that path sets both buttons from the stored
 * value.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ZCKPageInspectorViewController.h"

#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Selection/ZCKBaseDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageManager.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Dozoruzidov/ZVGraphKit/Recipes/ZCKBundledAssetsManager.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Menus/MenuItem.h"

namespace vg {

VG_DEFINE_CLASS(ZCKPageInspectorViewController)

namespace {
QString localized(const char* text) { return Bundle::localizedString(QString::fromUtf8(text)); }
// Observing, reading and writing the restart flag share this one path through the pages
// controller's selection, so the buttons reflect the same value a click stores.
const QString RestartKey = QStringLiteral("pagesController.selection.restartPageNumber");
}  // namespace

void ZCKPageInspectorViewController::describe(ClassBuilder<ZCKPageInspectorViewController>& b) {
  b.action("changeNumberingMode:", &ZCKPageInspectorViewController::changeNumberingMode)
      .action("textureEnabled:", &ZCKPageInspectorViewController::textureEnabled);
}

Page* ZCKPageInspectorViewController::selectedPage() const { return dvc() ? dvc()->selectedPage() : nullptr; }

void ZCKPageInspectorViewController::configureFillArea(FormBuilder& form) {
  // The base rows go in first, which places the page's texture and numbering rows below the fill
  // controls.
  ZCKStyleInspectorViewController::configureFillArea(form);
  m_texture = checkbox(localized("Texture"), selectionKeyPathWithKey(StyleTextureEnabled), localized("Texture"));
  // The checkbox is bound and also sends an action: the binding stores the switch, and the action
  // gives textureEnabled the chance to supply a picture.
  m_texture->setAction(QStringLiteral("textureEnabled:"));
  m_texture->setTarget(this);
  m_continueNumbering = Button::radioButtonWithTitle(localized("Continue"), QStringLiteral("changeNumberingMode:"), this);
  // The tags carry the meaning of the two buttons, as both send the same action: 0 is stored as
  // false and 1 as true.
  m_continueNumbering->setTag(0);
  m_restartNumbering = Button::radioButtonWithTitle(localized("Restart"), QStringLiteral("changeNumberingMode:"), this);
  m_restartNumbering->setTag(1);
  m_textureWell = ZCKImageAssetCollectionWell::create(makeRect(0, 0, 48, 48), 0);
  m_textureWell->setToolTip(localized("Texture"));
  m_textureWell->setDelegate(this);
  bindControl(m_textureWell.get(), QStringLiteral("comic"), QStringLiteral("comic"), QString());
  bindControl(m_textureWell.get(), ZVDroppableImageView::RepresentedObjectBinding, selectionKeyPathWithKey(StyleTextureImageHandle),
              localized("Texture"));
  form.row(QString(), m_texture.get())
      .row(localized("Texture:"), m_textureWell.get())
      .row(localized("Numbers:"), m_continueNumbering.get())
      .row(QString(), m_restartNumbering.get());
}

void ZCKPageInspectorViewController::viewDidLoad() {
  ZCKStyleInspectorViewController::viewDidLoad();
  observeDvcKeyPath(RestartKey, [this] { _syncNumberingRadioButtons(); });
  _syncNumberingRadioButtons();
}

void ZCKPageInspectorViewController::observeSelection() {
  // The base class watches the element selection here; this inspector follows the page instead.
  // The stroke display needs no refresh, because the stroking area is left empty and has no end
  // point controls.
  observeDvcKeyPath(QStringLiteral("selectedPage"), [this] { synchronizeStyles(); });
}

void ZCKPageInspectorViewController::_syncNumberingRadioButtons() {
  if (!m_restartNumbering || !dvc()) return;
  const Value restart = dvc()->valueForKeyPath(RestartKey);
  // Without a number for the flag both buttons stay as they are.
  if (!restart.isNumber()) return;
  const bool on = restart.toBool();
  m_restartNumbering->setState(on ? ControlStateValue::On : ControlStateValue::Off);
  m_continueNumbering->setState(on ? ControlStateValue::Off : ControlStateValue::On);
}

void ZCKPageInspectorViewController::changeNumberingMode(Object* sender) {
  auto* button = dynamic_cast<Button*>(sender);
  if (!button || !dvc()) return;
  setUndoActionName(localized("Page Numbering"));
  dvc()->setValueForKeyPath(Value(button->tag() == 1), RestartKey);
  // The name is set again after the write, so it is the last one given even if the write names the
  // step itself.
  setUndoActionName(localized("Page Numbering"));
  _syncNumberingRadioButtons();
}

// The switch's binding has written (and named) its step; the first texture joins it.
void ZCKPageInspectorViewController::textureEnabled(Object*) {
  Page* page = selectedPage();
  Comic* c = comic();
  // A page that already has a texture picture keeps it; only an empty handle is filled.
  if (!page || !c || !page->valueForKey(StyleTextureImageHandle).isNil()) return;
  const Value first = ZCKBundledAssetsManager::sharedBundledAssetsManager().representedObjectForAssetOfType(0, 0, 0, c);
  if (!first.isNil()) page->setValueForKey(first, StyleTextureImageHandle);
}

void ZCKPageInspectorViewController::selectionChangedForImageCollectionWell(ZCKAssetCollectionWell& well) {
  // Emptying the well leaves the switch as it is. Only a real choice turns the texture on.
  if (well.representedObject().isNil() || !dvc()) return;
  dvc()->setValueForKeyPath(Value(true), selectionKeyPathWithKey(StyleTextureEnabled));
  setUndoActionName(localized("Texture"));
}

void ZCKPageInspectorViewController::doAddStyle() {
  Page* page = selectedPage();
  Comic* c = comic();
  if (!page || !c || !c->stylesheet()) return;
  Ref<StyleDef> style = page->newStyleFromOverrides();
  if (!style) return;
  // The style enters the stylesheet under the page's type before the page takes it, so the page
  // refers to a style the stylesheet already holds. The local Ref keeps it alive in between.
  c->stylesheet()->addStyleType(style.get(), page->styleType());
  page->applyNewStyle(style.get());
}

void ZCKPageInspectorViewController::doApplyStyle() {
  // An index outside the list gives null, and then the page is left alone.
  StyleDef* style = styleDefForStyleAtIndex(selectedStyleIndexPath());
  if (Page* page = selectedPage(); page && style) page->applyNewStyle(style);
}

void ZCKPageInspectorViewController::doRevertStyle() {
  if (Page* page = selectedPage()) page->revertToStyle();
}

void ZCKPageInspectorViewController::doRedefineStyle() {
  Page* page = selectedPage();
  if (!page) return;
  page->updateStyleFromOverrides();
  // This has to follow the update, because the thumbnail is redrawn from the style's new values.
  // The call is made here directly, as the base class's styleChanged looks only at styles of
  // selected main elements.
  styleWasRedefined(page->styleDef(), page->styleType());
}

}  // namespace vg
