// A comic's script: free text beside the pages, with its settings. The text lives in
// "script.rtf", the settings in "script.xml" inside a document package.
#pragma once
#include "Dozoruzidov/ZVDarevEro/Model/Script/ScriptMetaData.h"
#include "Platform/Foundation/Error.h"
#include "Platform/Text/AttributedString.h"

namespace vg {

class Script : public Object {
  VG_OBJECT(Script, Object)
 public:
  // A default metadata object and no text.
  Script();

  ScriptMetaData* metaData() const { return m_metaData.get(); }
  // Keeps a copy of the metadata.
  void setMetaData(const ScriptMetaData& metaData);
  const Ref<AttributedString>& text() const { return m_text; }
  void setText(const AttributedString* text);
  bool hasContent() const { return m_text && m_text->length() > 0; }

  // The typing attributes of the script editor: the typewriter face "Courier Prime" at
  // 12 points, in its regular style. Made on first use; the same dictionary afterwards.
  static const Attributes& defaultScriptTypingAttributes();

  static QString scriptRTFForPath(const QString& packagePath);
  static QString scriptXMLForPath(const QString& packagePath);
  // The script of a package: settings from "script.xml", text from "script.rtf" (none
  // when that file is missing or unreadable). None when the settings cannot be read.
  static Ref<Script> scriptWithContentsOfFile(const QString& packagePath, const ArrayPtr& warnings = nullptr);
  // Writes "script.rtf", then "script.xml"; a failed text write stops before the settings.
  bool writeToPackage(const QString& packagePath, Ref<Error>* error = nullptr) const;

  bool supportsCoding() const override { return true; }
  void encodeWithCoder(Coder& coder) const override;
  Ref<Object> initWithCoder(Coder& coder) override;

 private:
  Ref<ScriptMetaData> m_metaData;
  Ref<AttributedString> m_text;
};

// The namespace prefix of the script's settings archive.
inline const QString ScriptArchivePrefix = QStringLiteral("xg");

}  // namespace vg
