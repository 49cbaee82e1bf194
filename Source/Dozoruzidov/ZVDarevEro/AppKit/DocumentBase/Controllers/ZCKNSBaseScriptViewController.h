// The base of the script editor: what does not depend on the text view. It holds the
// script settings in use (the document script's own object), the parser, and the link to
// the document view controller, follows the document's script, and maps element types
// to numbers and ruler icons.
#pragma once
#include <QByteArray>

#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Controllers/ZCKBaseViewController.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/ScriptEditing/ZCKScriptMetaDataParser.h"

namespace vg {

class AttributedString;
class RasterImage;
class ScriptMetaData;
class StyleDef;

class ZCKNSBaseScriptViewController : public ZCKBaseViewController {
  VG_OBJECT(ZCKNSBaseScriptViewController, ZCKBaseViewController)
 public:
  ZCKNSBaseScriptViewController();
  ~ZCKNSBaseScriptViewController() override;

  // Registers with the enclosing document view controller, observes its "script" and makes
  // the parser. Called once the controller sits under its document view controller.
  virtual void viewDidLoad();

  ScriptMetaData* scriptMetaData() const { return _scriptMetaData.get(); }
  // Keeps the object given (not a copy), gives the parser its keywords, then resets the
  // typing attributes.
  virtual void setScriptMetaData(ScriptMetaData* metaData);
  bool updatingText() const { return m_updatingText; }
  // Held weakly: the document view controller holds this controller.
  ZCKBaseDocumentViewController* documentViewController() const;
  void setDocumentViewController(ZCKBaseDocumentViewController* controller);
  ZCKScriptMetaDataParser& parser() const { return *m_parser; }

  // A change of the document view controller's "script" puts the document's script here,
  // unless this controller is itself writing the text.
  void observeValueForKeyPath(const QString& keyPath, Object* object, const Change& change, void* context) override;
  // The document's script settings and text put here (what a change of "script" does).
  void takeDocumentScript();

  // TypeMapping: page 0, panel 1, caption 2, balloon 3, lettering 4, anything else -1;
  // the ruler icon of a type number (1 to 5), none for the others.
  static int scriptTypeForTypeName(const QString& typeName);
  static Ref<RasterImage> iconForType(int type);
  static Ref<RasterImage> iconForTypeName(const QString& typeName);

  // AttributedText: the characters of a stanza's text range with their attributes; none
  // without a text range or text.
  Ref<AttributedString> attributedTextForStanza(const ZCKScriptStanza& stanza) const;
  Ref<AttributedString> attributedTextForPanelAtIndexOnPageAtIndex(uint64_t panel, uint64_t page);

  // StyleMapping: the style's name becomes the default of the element type or tag.
  void setDefaultStyleForType(const StyleDef& style, const QString& elementType);
  void setDefaultStyleForTag(const StyleDef& style, const QString& tag);

  // What the text view's controller fills in.
  virtual void resetTypingAttributes() {}
  virtual void setScriptText(const AttributedString*) {}
  virtual void setScriptAsRTFData(const QByteArray&) {}
  virtual void setScriptAsTextData(const QByteArray&) {}
  virtual AttributedString* attributedText() const { return nullptr; }
  virtual QByteArray scriptAsRTFData() const { return {}; }

 protected:
  Ref<ScriptMetaData> _scriptMetaData;
  bool m_updatingText = false;

 private:
  void stopObservingDocumentViewController();

  WeakRef<ZCKBaseDocumentViewController> m_documentViewController;
  std::unique_ptr<ZCKScriptMetaDataParser> m_parser;
};

}  // namespace vg
