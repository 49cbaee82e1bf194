// Helpers shared by the test suites.
#pragma once
#include <QString>

namespace vg::test {

// A fresh, empty folder removed when the object goes away.
class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  const QString& path() const { return m_path; }
  QString file(const QString& name) const { return m_path + u'/' + name; }

 private:
  QString m_path;
};

// The source tree, for fixtures under Tests/.
QString sourceDir();

}  // namespace vg::test
