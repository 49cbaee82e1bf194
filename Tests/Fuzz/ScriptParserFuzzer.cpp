// Parses a script, then edits it again and again: after every edit the incremental
// parse must give exactly what a fresh parse of the new text gives.
#include <fuzzer/FuzzedDataProvider.h>

#include <QString>
#include <cstdint>
#include <cstdlib>

#include "Dozoruzidov/ZVDarevEro/Subsystems/ScriptEditing/ZCKScriptMetaDataParser.h"

namespace {

bool sameParse(vg::ZCKScriptMetaDataParser& incremental, const QString& text) {
  vg::ZCKScriptMetaDataParser fresh;
  fresh.setText(text);
  const auto& expected = fresh.parse();
  const auto& held = incremental.stanzas();
  if (held.size() != expected.size()) return false;
  for (size_t i = 0; i < held.size(); ++i)
    if (!held[i]->isEqualToStanza(*expected[i])) return false;
  if (incremental.countOfPages() != fresh.countOfPages()) return false;
  for (uint64_t page = 0; page < fresh.countOfPages(); ++page)
    if (incremental.rangeOfPageAtIndex(page) != fresh.rangeOfPageAtIndex(page)) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  QString text = QString::fromUtf8(input.ConsumeRandomLengthString(4096));
  vg::ZCKScriptMetaDataParser parser;
  parser.setText(text);
  parser.parse();
  for (int edit = 0; edit < 16 && input.remaining_bytes() > 0; ++edit) {
    const qsizetype at = input.ConsumeIntegralInRange<qsizetype>(0, text.size());
    const qsizetype removed = input.ConsumeIntegralInRange<qsizetype>(0, text.size() - at);
    const QString inserted = QString::fromUtf8(input.ConsumeRandomLengthString(64));
    const bool parseLater = input.ConsumeBool();
    text.replace(at, removed, inserted);
    parser.setText(text);
    parser.dirtyFromLocation(uint64_t(at));
    if (parseLater && input.remaining_bytes() > 0) continue;  // another edit comes first, as while typing
    parser.parseFromLocation(uint64_t(at));
    if (!sameParse(parser, text)) std::abort();
  }
  return 0;
}
