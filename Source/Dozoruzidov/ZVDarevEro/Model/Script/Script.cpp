/*
 * Loads and saves a script as two files in a document package, rich text for the words and an XML
 * archive for the settings. On loading, the archive decides whether there is a script at all, and
 * the text is attached afterwards. On saving, the text goes first and the archive second. The
 * coder methods handle only the settings, so archiving a script by itself does not carry its text.
 */
#include "Dozoruzidov/ZVDarevEro/Model/Script/Script.h"

#include "Dozoruzidov/ZVDarevEro/Model/ModelClasses.h"
#include "Dozoruzidov/ZVFoundation/ZVDocumentFileAccess.h"
#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVBundledFonts.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVFontSubstitution.h"
#include "Dozoruzidov/ZVFoundation/ZVXMLArchiver.h"
#include "Dozoruzidov/ZVFoundation/ZVXMLArchiverFormat.h"
#include "Dozoruzidov/ZVFoundation/ZVXMLUnarchiver.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Text/AttributeNames.h"
#include "Platform/Text/RichText.h"

namespace vg {

VG_DEFINE_CLASS(Script)

namespace {
const QString MetaDataKey = QStringLiteral("metaData");
QString namespaceURI() { return QString::fromLatin1(zvxml::XGNamespaceURI); }
}  // namespace

Script::Script() : m_metaData(make<ScriptMetaData>()) {}

void Script::setMetaData(const ScriptMetaData& metaData) {
  // The new Ref takes its own hold on the copy before the temporary returned by copy() goes away
  // at the end of the statement.
  m_metaData = Ref<ScriptMetaData>(static_cast<ScriptMetaData*>(metaData.copy().get()));
}

// Null clears the text, after which hasContent answers false.
void Script::setText(const AttributedString* text) {
  m_text = text ? Ref<AttributedString>(static_cast<AttributedString*>(text->copy().get())) : nullptr;
}

const Attributes& Script::defaultScriptTypingAttributes() {
  // Built once, on the first call, and never deleted, so the returned reference stays valid until
  // the program ends.
  static const Attributes* attributes = [] {
    // Registration comes before the lookup so that a bundled face can be found by its family name.
    // If the lookup still fails, the user font at the same size steps in.
    ZVRegisterBundledFonts();
    Ref<Font> font = Font::fontWithFamilyFaceSize(QStringLiteral("Courier Prime"), QString(), 12);
    if (!font) font = ZVUserFontOfSize(12);
    return new Attributes{{FontAttributeName, Value(font)}};
  }();
  return *attributes;
}

QString Script::scriptRTFForPath(const QString& packagePath) { return packagePath + QStringLiteral("/script.rtf"); }
QString Script::scriptXMLForPath(const QString& packagePath) { return packagePath + QStringLiteral("/script.xml"); }

Ref<Script> Script::scriptWithContentsOfFile(const QString& packagePath, const ArrayPtr& warnings) {
  if (packagePath.isEmpty()) {
    ZVRecordLogMessage(ZVLogLevelError, QStringLiteral("script with nil path"));
    return nullptr;
  }
  // Done before unarchiving, which has to create model objects from the class names in the
  // archive.
  registerModelClasses();
  // Only the package's own regular files are read, each within its cap.
  std::optional<QByteArray> xml = readRegularFile(scriptXMLForPath(packagePath), ZVDocumentScriptMaximumBytes);
  if (!xml) return nullptr;
  Value root = ZVXMLUnarchiver::unarchiveObjectWithDataCustomNamespacePrefixUrlWarnings(*xml, ScriptArchivePrefix,
                                                                                       namespaceURI(), warnings);
  // Null as well when the archive holds a root object of another class.
  Ref<Script> script = root.asRef<Script>();
  if (!script) return nullptr;
  Ref<MutableAttributedString> text;
  if (auto rtf = readRegularFile(scriptRTFForPath(packagePath), ZVDocumentScriptMaximumBytes))
    text = attributedStringFromRTF(*rtf);
  // Stored directly, without the copy setText makes, because the text was created here and has no
  // other owner. It stays null when the file could not be read.
  script->m_text = text;
  return script;
}

bool Script::writeToPackage(const QString& packagePath, Ref<Error>* error) const {
  // A script without text still writes an empty document, so text from an earlier save does not
  // remain in the package. The temporary empty string lives until the conversion has returned.
  QByteArray rtf = rtfFromAttributedString(m_text ? *m_text : *AttributedString::withString());
  if (!FileManager::writeFileAtomically(scriptRTFForPath(packagePath), rtf, error)) return false;
  QString xml = scriptXMLForPath(packagePath);
  if (!ZVXMLArchiver::archiveRootObjectToFileCustomNamespacePrefixUrl(Value(const_cast<Script*>(this)), xml,
                                                                      ScriptArchivePrefix, namespaceURI())) {
    // The archiver reports only success or failure, so the error code is worked out separately
    // from the path.
    setError(error, Error::posix(failedWriteCode(xml), xml));
    return false;
  }
  return true;
}

void Script::encodeWithCoder(Coder& coder) const { coder.encodeObjectForKey(Value(m_metaData), MetaDataKey); }

Ref<Object> Script::initWithCoder(Coder& coder) {
  // Without usable settings in the archive, the default object from the constructor stays, and
  // metaData() does not become null.
  if (auto metaData = coder.decodeObjectForKey(MetaDataKey).asRef<ScriptMetaData>()) m_metaData = metaData;
  return Ref<Object>(this);
}

}  // namespace vg
