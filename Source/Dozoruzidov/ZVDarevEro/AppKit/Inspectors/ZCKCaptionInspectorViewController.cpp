/*
 * Lays out the caption's text controls and edits the font of its decorative capital. The document
 * holds that font as one value, and this class presents it as separate family, style and size
 * properties. Each setter reads the current font, converts one aspect of it and writes the whole
 * font back through setCapsFont. In the other direction, an observer on the font's key path calls
 * synchronizeCapsFontDisplay, which announces the properties as changed so that bound controls
 * read them again. The remaining controls are bound straight to the selection.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ZCKCaptionInspectorViewController.h"

#include "Dozoruzidov/ZVAppKit/Colors/ZVColorWell.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Selection/ZCKBaseDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ZCKBalloonInspectorViewController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/Inspectors/ZCKStokePreview.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVFontAssistant.h"
#include "Platform/Foundation/Bindings/SelectionMarkers.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Text/FontManager.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Controls/Formatter.h"
#include "Platform/UI/Controls/PopUpButton.h"
#include "Platform/UI/Controls/SegmentedControl.h"
#include "Platform/UI/Controls/TextField.h"
#include "Platform/UI/Panels/Popover.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

VG_DEFINE_CLASS(ZCKCaptionInspectorViewController)

namespace {
QString localized(const char* text) { return Bundle::localizedString(QString::fromUtf8(text)); }
QString selectionKey(const QString& key) { return ZCKElementsSelectionPath + key; }
// The properties worked out from the capital's font, which all have to be announced when it
// changes. The list of available families is left out because it doesn't depend on the selection.
const QString CapsKeys[] = {QStringLiteral("selectedCapsFontFamily"), QStringLiteral("stylesInSelectedCapsFontFamily"),
                            QStringLiteral("selectedCapsFontStyle"), QStringLiteral("selectedCapsFontSize")};
}  // namespace

void ZCKCaptionInspectorViewController::describe(ClassBuilder<ZCKCaptionInspectorViewController>& b) {
  using C = ZCKCaptionInspectorViewController;
  // The names are the keys that bindings and change notices use, so they must agree with CapsKeys
  // and with the key the size field binds to. The two list properties have no setter and can only
  // be read.
  b.property("selectedCapsFontFamily", &C::selectedCapsFontFamily, &C::setSelectedCapsFontFamily)
      .property("selectedCapsFontStyle", &C::selectedCapsFontStyle, &C::setSelectedCapsFontStyle)
      .property("selectedCapsFontSize", &C::selectedCapsFontSize, &C::setSelectedCapsFontSize)
      .property("stylesInSelectedCapsFontFamily", &C::stylesInSelectedCapsFontFamilyValue)
      .property("availableCapsFontFamilies", &C::availableCapsFontFamiliesValue);
  b.action("showAdvancedOptions:", &C::showAdvancedOptions).action("showDecorativeCapsOptions:", &C::showDecorativeCapsOptions);
}

void ZCKCaptionInspectorViewController::buildControls(FormBuilder& form) {
  m_alignment = makeHorizontalAlignmentControl(*this);
  form.row(localized("Alignment:"), m_alignment.get())
      .row(localized("Margin:"), lengthField(selectionKey(StyleTextMargin), localized("Margin")).get())
      .row(localized("Stroke:"), lengthField(selectionKey(StyleStrokeWidth), localized("Stroke Width")).get())
      .fullRow(checkbox(localized("Decorative capital"), selectionKey(StyleDecorativeCapsEnabled), localized("Decorative Capital")).get())
      .fullRow(Button::buttonWithTitle(localized("Text Options…"), QStringLiteral("showAdvancedOptions:"), this).get())
      .fullRow(Button::buttonWithTitle(localized("Capital Options…"), QStringLiteral("showDecorativeCapsOptions:"), this).get());

  m_advancedOptions = makeOptionsPopover(*this, [this](FormBuilder& rows) {
    rows.row(localized("Line spacing:"), numberField(selectionKey(StyleTextLineSpacing), localized("Line Spacing"), 0, 10).get());
  });
  // The capital's font is set through this inspector's own properties.
  Ref<TextField> capsSize = TextField::create(makeRect(0, 0, 70, 22));
  // Limits typed sizes to 1 through 999, so a 0, which the getter returns when there is no font,
  // can't be entered as a size.
  auto sizeFormatter = make<NumberFormatter>();
  sizeFormatter->minimum = 1.0;
  sizeFormatter->maximum = 999.0;
  capsSize->setFormatter(sizeFormatter.get());
  // Bound to this object and not to the selection, because the document has no separate size to
  // bind to, only the whole font.
  capsSize->bind(ValueBinding, this, QStringLiteral("selectedCapsFontSize"));
  m_strokePopUp = makeStrokeTypePopUpButton();
  bindControl(m_strokePopUp.get(), SelectedTagBinding, selectionKey(StyleDecorativeCapsBackgroundStrokeType), localized("Capital Stroke"));
  // Capturing the local capsSize by reference works because makeOptionsPopover runs the lambda
  // before it returns.
  m_capsOptions = makeOptionsPopover(*this, [&](FormBuilder& rows) {
    rows.row(localized("Lines:"), numberField(selectionKey(StyleDecorativeCapsLength), localized("Capital Lines"), 1, 20).get())
        .row(localized("Size:"), capsSize.get())
        .row(localized("Margin:"), lengthField(selectionKey(StyleDecorativeCapsMargin), localized("Capital Margin")).get())
        .row(localized("Stroke:"), m_strokePopUp.get());
  });
}

void ZCKCaptionInspectorViewController::viewDidLoad() {
  ZCKElementInspectorViewController::viewDidLoad();
  synchronizeFontDisplay();
  observeDvcKeyPath(ZCKTextSelectionPath + QStringLiteral("selectedFontFamily"), [this] { synchronizeFontDisplay(); });
  // Covers changes that don't come from this inspector's setters as well, such as another
  // selection with a different capital font.
  observeDvcKeyPath(selectionKey(StyleDecorativeCapsFont), [this] { synchronizeCapsFontDisplay(); });
  updateHorizontalAlignmentTags();
  // Waits until here because the pop-up is made in buildControls; the test skips the preview if it
  // wasn't.
  if (m_strokePopUp) updateStrokingPreviewWithContext(*m_strokePopUp, *this);
}

// The base class takes the new controller first, so that the properties announced afterwards are
// read from the new document and not the old one.
void ZCKCaptionInspectorViewController::setDvc(ZCKBaseDocumentViewController* dvc) {
  ZCKElementInspectorViewController::setDvc(dvc);
  synchronizeCapsFontDisplay();
}

void ZCKCaptionInspectorViewController::updateHorizontalAlignmentTags() {
  if (m_alignment) vg::updateHorizontalAlignmentTags(*m_alignment);
}

void ZCKCaptionInspectorViewController::showAdvancedOptions(Object* sender) { showPopover(m_advancedOptions.get(), sender); }

void ZCKCaptionInspectorViewController::showDecorativeCapsOptions(Object* sender) {
  showPopover(m_capsOptions.get(), sender);
}

// ---- The decorative capital's font ------------------------------------------------------

Ref<Font> ZCKCaptionInspectorViewController::selectedCapsFont() const {
  // With no document view controller there is no selection to ask. The getters turn the null into
  // an empty family, style and style list and a size of 0, and the setters do nothing.
  if (!dvc()) return nullptr;
  const Value v = dvc()->valueForKeyPath(selectionKey(StyleDecorativeCapsFont));
  // A marker stands in for a value when the selection can't give a single one, so it must not be
  // taken for a font.
  if (isSelectionMarker(v)) return nullptr;
  return v.asRef<Font>();
}

void ZCKCaptionInspectorViewController::setCapsFont(Font* font) {
  // A conversion that yields no font ends here, and the capital keeps the font it had.
  if (!font || !dvc()) return;
  setUndoActionName(localized("Capital Font"));
  // Writes to the same path that viewDidLoad observes, so the displayed family, style and size are
  // refreshed through that observer and the setters don't have to announce them.
  dvc()->setValueForKeyPath(Value(font), selectionKey(StyleDecorativeCapsFont));
  setUndoActionName(localized("Capital Font"));
}

QStringList ZCKCaptionInspectorViewController::availableCapsFontFamilies() const {
  return ZVFontAssistant::sharedFontAssistant().availableFontFamilies();
}

namespace {
// Wraps the strings in the array value that the property system passes around. An empty list gives
// an empty array, not a null value.
Value stringsValue(const QStringList& strings) {
  ValueArray list;
  for (const QString& s : strings) list.emplace_back(s);
  return Value(makeArray(std::move(list)));
}
}  // namespace

Value ZCKCaptionInspectorViewController::availableCapsFontFamiliesValue() const { return stringsValue(availableCapsFontFamilies()); }
Value ZCKCaptionInspectorViewController::stylesInSelectedCapsFontFamilyValue() const {
  return stringsValue(stylesInSelectedCapsFontFamily());
}

QString ZCKCaptionInspectorViewController::selectedCapsFontFamily() const {
  Ref<Font> font = selectedCapsFont();
  return font ? font->familyName() : QString();
}

void ZCKCaptionInspectorViewController::setSelectedCapsFontFamily(const QString& family) {
  Ref<Font> font = selectedCapsFont();
  // Converts the current font instead of making a new one from the family name, so the other
  // traits are there for the font manager to carry over.
  if (font) setCapsFont(FontManager::shared().convertFontToFamily(font, family).get());
}

QStringList ZCKCaptionInspectorViewController::stylesInSelectedCapsFontFamily() const {
  Ref<Font> font = selectedCapsFont();
  return font ? ZVFontAssistant::sharedFontAssistant().stylesInFontFamily(font->familyName()) : QStringList();
}

QString ZCKCaptionInspectorViewController::selectedCapsFontStyle() const {
  Ref<Font> font = selectedCapsFont();
  return font ? font->faceName() : QString();
}

void ZCKCaptionInspectorViewController::setSelectedCapsFontStyle(const QString& style) {
  Ref<Font> font = selectedCapsFont();
  if (!font) return;
  // The style arrives as a localized name, while the conversion needs the face name, so it is
  // looked up within the current family first.
  const QString face = ZVFontAssistant::sharedFontAssistant().faceOfFontWithFamilyAndLocalizedStyle(font->familyName(), style);
  // An unknown style is logged and the font is left alone, since there is no face to convert to.
  if (face.isEmpty()) {
    ZVLogWarn("unable to determine face for style %@ (%@)", style, font->fontName());
    return;
  }
  setCapsFont(FontManager::shared().convertFontToFace(font, face).get());
}

double ZCKCaptionInspectorViewController::selectedCapsFontSize() const {
  Ref<Font> font = selectedCapsFont();
  return font ? font->pointSize() : 0;
}

void ZCKCaptionInspectorViewController::setSelectedCapsFontSize(double size) {
  Ref<Font> font = selectedCapsFont();
  // Sizes of 0 or less are refused here too, because the property can be set without passing
  // through the field's formatter.
  if (font && size > 0) setCapsFont(FontManager::shared().convertFontToSize(font, size).get());
}

// Nothing is stored to update, as each getter works its answer out from the document's font. Every
// key is opened before the first is closed, so the keys change as one group: a new family also
// brings a new style list, and both are announced together.
void ZCKCaptionInspectorViewController::synchronizeCapsFontDisplay() {
  for (const QString& key : CapsKeys) willChangeValueForKey(key);
  for (const QString& key : CapsKeys) didChangeValueForKey(key);
}

}  // namespace vg
