/*
 * Compares, hashes and prints index paths by their contents, and makes a URL object only from text
 * that passes a strict parse.
 */
#include "Platform/Foundation/IndexPath.h"

#include <QStringList>
#include <QUrl>

namespace vg {

VG_DEFINE_CLASS_NAMED(IndexPath, "NSIndexPath")
VG_DEFINE_CLASS_NAMED(URL, "NSURL")

bool IndexPath::isEqual(const Object* other) const {
  auto* path = dynamic_cast<const IndexPath*>(other);
  return path && path->m_indexes == m_indexes;
}

// Seeding with the length and multiplying at each step makes order count. Where std::hash returns
// the integer itself, {1, 2} gives 2*31+1 = 63, then 63*31+2 = 1955.
size_t IndexPath::hash() const {
  size_t h = m_indexes.size();
  for (int64_t i : m_indexes) h = h * 31 + std::hash<int64_t>()(i);
  return h;
}

QString IndexPath::description() const {
  QStringList parts;
  for (int64_t i : m_indexes) parts << QString::number(i);
  return QStringLiteral("{length = %1, path = %2}").arg(m_indexes.size()).arg(parts.join(QStringLiteral(" - ")));
}

Ref<URL> URL::fromString(const QString& text) {
  if (text.isEmpty() || !QUrl(text, QUrl::StrictMode).isValid()) return nullptr;
  return make<URL>(text);
}

bool URL::isEqual(const Object* other) const {
  auto* url = dynamic_cast<const URL*>(other);
  return url && url->m_text == m_text;
}

}  // namespace vg
