/*
 * Makes and deletes scratch folders, and finds the source tree from VG_SOURCE_DIR or, when that is
 * unset or empty, the compiled-in path.
 */
#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

namespace vg::test {

TemporaryFolder::TemporaryFolder() {
  QTemporaryDir dir;
  // Otherwise the folder would be deleted with this local object.
  dir.setAutoRemove(false);
  m_path = dir.path();
}

TemporaryFolder::~TemporaryFolder() { QDir(m_path).removeRecursively(); }

QString sourceDir() {
  QByteArray env = qgetenv("VG_SOURCE_DIR");
  return env.isEmpty() ? QStringLiteral(VG_TEST_SOURCE_DIR) : QString::fromUtf8(env);
}

}  // namespace vg::test
