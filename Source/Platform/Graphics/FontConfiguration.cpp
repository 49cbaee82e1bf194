#include "Platform/Graphics/FontConfiguration.h"

#include <fontconfig/fontconfig.h>

#include <QFile>
#include <QFileInfo>
#include <mutex>

namespace vg {

namespace {

// The program's files parsed apart from the process's configuration: what they alone
// make of a lookup tells which family they put in place of the one asked for.
struct ProgramRules {
  std::mutex mutex;
  FcConfig* config = nullptr;
};

ProgramRules& programRules() {
  static ProgramRules* rules = new ProgramRules;  // lives for the whole run
  return *rules;
}

QString patternString(FcPattern* pattern, const char* property) {
  FcChar8* value = nullptr;
  if (FcPatternGetString(pattern, property, 0, &value) != FcResultMatch) return {};
  return QString::fromUtf8(reinterpret_cast<const char*>(value));
}

}  // namespace

bool addFontConfigurationFile(const QString& path) {
  if (!QFileInfo(path).isFile()) return false;
  const QByteArray encoded = QFile::encodeName(path);
  const auto* name = reinterpret_cast<const FcChar8*>(encoded.constData());
  ProgramRules& rules = programRules();
  {
    std::lock_guard lock(rules.mutex);
    if (!rules.config) rules.config = FcConfigCreate();
    if (!rules.config || !FcConfigParseAndLoad(rules.config, name, FcTrue)) return false;
  }
  FcConfig* current = FcConfigGetCurrent();
  return current && FcConfigParseAndLoad(current, name, FcTrue);
}

std::optional<FontStandIn> fontStandIn(const QString& family) {
  if (family.isEmpty()) return std::nullopt;
  ProgramRules& rules = programRules();
  std::lock_guard lock(rules.mutex);
  if (!rules.config) return std::nullopt;
  FcPattern* pattern = FcPatternCreate();
  const QByteArray utf8 = family.toUtf8();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(utf8.constData()));
  FcConfigSubstitute(rules.config, pattern, FcMatchPattern);
  // The family asked for stays first; what the rules put after it stands in for it.
  FcPatternRemove(pattern, FC_FAMILY, 0);
  FontStandIn standIn{patternString(pattern, FC_FAMILY), patternString(pattern, FC_STYLE)};
  FcPatternDestroy(pattern);
  if (standIn.family.isEmpty() || standIn.family.compare(family, Qt::CaseInsensitive) == 0) return std::nullopt;
  return standIn;
}

}  // namespace vg
