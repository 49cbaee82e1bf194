// Reads arbitrary bytes as RTF; whatever text is read must come back unchanged from
// what the writer makes of it.
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "Platform/Text/RichText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
  vg::Ref<vg::MutableAttributedString> text = vg::attributedStringFromRTF(bytes);
  if (!text) return 0;
  vg::Ref<vg::MutableAttributedString> back = vg::attributedStringFromRTF(vg::rtfFromAttributedString(*text));
  if (!back || back->string() != text->string()) std::abort();
  return 0;
}
