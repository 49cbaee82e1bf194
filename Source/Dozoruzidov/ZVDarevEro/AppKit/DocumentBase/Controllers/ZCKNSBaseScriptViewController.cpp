/*
 * Keeps a script editor's text and keywords in step with the document's script, and serves icons
 * and pieces of text for its stanzas. Once loaded, it finds the document view controller above it
 * and observes that controller's "script" key. A change there brings in the metadata, which sets
 * the parser's keywords, and then the text. Stanza lookups combine ranges from the parser with the
 * attributed text, so the two have to match.
 */
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Controllers/ZCKNSBaseScriptViewController.h"

#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Selection/ZCKBaseDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Script/Script.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleDef.h"
#include "Platform/Text/AttributedString.h"
#include "Platform/UI/Images/SymbolImages.h"

namespace vg {

namespace {
const QString ScriptKey = QStringLiteral("script");
}  // namespace

ZCKNSBaseScriptViewController::ZCKNSBaseScriptViewController() : m_parser(std::make_unique<ZCKScriptMetaDataParser>()) {}

ZCKNSBaseScriptViewController::~ZCKNSBaseScriptViewController() { stopObservingDocumentViewController(); }

// The parent controller must be set before this runs; without a document view controller above,
// nothing is observed.
void ZCKNSBaseScriptViewController::viewDidLoad() {
  ZCKBaseDocumentViewController* dvc = enclosingDocumentViewController();
  setDocumentViewController(dvc);
  if (dvc) dvc->setScriptViewController(this);
}

ZCKBaseDocumentViewController* ZCKNSBaseScriptViewController::documentViewController() const {
  return m_documentViewController.lock().get();
}

void ZCKNSBaseScriptViewController::setDocumentViewController(ZCKBaseDocumentViewController* controller) {
  if (controller == documentViewController()) return;
  // Must come before the new assignment, because it finds the old controller through the same weak
  // reference.
  stopObservingDocumentViewController();
  m_documentViewController = WeakRef<ZCKBaseDocumentViewController>(controller);
  // The controller itself serves as the context, which the removal and observeValueForKeyPath both
  // rely on.
  if (controller) controller->addObserver(this, ScriptKey, 0, controller);
}

void ZCKNSBaseScriptViewController::stopObservingDocumentViewController() {
  // The strong reference keeps the controller alive during the removal; if it has already gone,
  // only the weak reference is cleared.
  if (Ref<ZCKBaseDocumentViewController> dvc = m_documentViewController.lock()) dvc->removeObserver(this, ScriptKey, dvc.get());
  m_documentViewController = nullptr;
}

void ZCKNSBaseScriptViewController::setScriptMetaData(ScriptMetaData* metaData) {
  _scriptMetaData = Ref<ScriptMetaData>(metaData);
  // Without metadata the parser falls back to the English keywords.
  m_parser->setMetaData(metaData ? ZCKScriptKeywords::fromMetaData(*metaData) : ZCKScriptKeywords::englishDefaults());
  resetTypingAttributes();
}

void ZCKNSBaseScriptViewController::observeValueForKeyPath(const QString& keyPath, Object* object, const Change& change,
                                                           void* context) {
  ZCKBaseDocumentViewController* dvc = documentViewController();
  // Only the controller followed now is accepted; a notification with another context goes to the
  // base class.
  if (!dvc || context != dvc) return ZCKBaseViewController::observeValueForKeyPath(keyPath, object, change, context);
  // Changes that arrive while m_updatingText is set are ignored, so the text isn't replaced in the
  // middle of an update. A prior notification comes before the change, when the old script is
  // still in place.
  if (m_updatingText || change.isPrior) return;
  takeDocumentScript();
}

void ZCKNSBaseScriptViewController::takeDocumentScript() {
  ZCKBaseDocumentViewController* dvc = documentViewController();
  Script* script = dvc && dvc->document() ? dvc->document()->script() : nullptr;
  // With no document or no script, the present text and metadata stay as they are.
  if (!script) return;
  // Metadata goes first so that the parser already has this script's keywords when its text is
  // set.
  setScriptMetaData(script->metaData());
  setScriptText(script->text().get());
}

int ZCKNSBaseScriptViewController::scriptTypeForTypeName(const QString& typeName) {
  if (typeName == ScriptElementTypePage) return 0;
  if (typeName == ScriptElementTypePanel) return 1;
  if (typeName == ScriptElementTypeCaption) return 2;
  if (typeName == ScriptElementTypeBalloon) return 3;
  if (typeName == ScriptElementTypeLettering) return 4;
  // Unknown names give -1, which iconForType turns into a null image.
  return -1;
}

Ref<RasterImage> ZCKNSBaseScriptViewController::iconForType(int type) {
  static const char* const names[] = {nullptr, "script-panel", "script-caption", "script-balloon", "script-lettering",
                                      "script-caption"};
  // Keeps the table lookup in range and leaves pages, type 0, without an icon. Type 5 shares the
  // caption icon, though scriptTypeForTypeName doesn't return it.
  if (type < 1 || type > 5) return nullptr;
  return imageNamed(QString::fromLatin1(names[type]));
}

Ref<RasterImage> ZCKNSBaseScriptViewController::iconForTypeName(const QString& typeName) {
  return iconForType(scriptTypeForTypeName(typeName));
}

Ref<AttributedString> ZCKNSBaseScriptViewController::attributedTextForStanza(const ZCKScriptStanza& stanza) const {
  const AttributedString* text = attributedText();
  const Range range = stanza.textRange();
  // A range may end exactly at the text's end but not beyond: in a text of 100 characters, 20
  // characters from 90 would end at 110 and give null.
  if (!text || range.location == Range::NotFound || range.end() > text->length()) return nullptr;
  return text->attributedSubstringFromRange(range);
}

// The panel index comes before the page index. A panel with no stanza, or one whose stanza has no
// text range, gives null.
Ref<AttributedString> ZCKNSBaseScriptViewController::attributedTextForPanelAtIndexOnPageAtIndex(uint64_t panel,
                                                                                               uint64_t page) {
  ZCKScriptStanzaRef stanza = m_parser->stanzaForPanelAtIndexOnPageAtIndex(panel, page);
  if (!stanza || stanza->textRange().location == Range::NotFound) return nullptr;
  return attributedTextForStanza(*stanza);
}

void ZCKNSBaseScriptViewController::setDefaultStyleForType(const StyleDef& style, const QString& elementType) {
  // Stores the style's name, not the style, in the metadata object given to setScriptMetaData,
  // which is the script's own after takeDocumentScript. Without metadata the call does nothing.
  if (_scriptMetaData) _scriptMetaData->setStyleNameForElementType(style.name(), elementType);
}

void ZCKNSBaseScriptViewController::setDefaultStyleForTag(const StyleDef& style, const QString& tag) {
  if (_scriptMetaData) _scriptMetaData->setStyleNameForScriptTag(style.name(), tag);
}

}  // namespace vg
