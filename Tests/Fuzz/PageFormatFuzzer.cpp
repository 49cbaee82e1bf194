// Reads arbitrary bytes as a page formats file (the standard list's form and the
// user's) and works with each format read.
#include <cstdint>

#include "Dozoruzidov/ZVDarevEro/Model/Comic/PageFormat.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vg::fuzz::ensureApplication();
  static const vg::fuzz::Scratch scratch(QStringLiteral("pageformat"));
  if (!scratch.write(QStringLiteral("PageTypes.plist"), vg::fuzz::bytesOf(data, size))) return 0;
  for (bool localize : {true, false}) {
    for (const vg::Ref<vg::PageFormat>& format :
         vg::PageFormat::loadPageFormatsInFolder(scratch.file(QStringLiteral("PageTypes.plist")), localize)) {
      format->name();
      format->group();
      format->usableSize();
      format->width();
      format->topMargin();
      format->description();
      format->copy();
    }
  }
  // As the user's list: read, added to and written back.
  vg::PageFormat::resetClassState();
  vg::PageFormat::setUserPageFormatPath(scratch.file(QStringLiteral("PageTypes.plist")));
  vg::PageFormat::addUserPageFormat(vg::PageFormat::createWithPaper({595, 842}, vg::makeRect(18, 18, 559, 806), true).get());
  vg::PageFormat::resetClassState();
  return 0;
}
