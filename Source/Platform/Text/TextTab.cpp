/*
 * Builds tab stops and gives them value semantics: comparison, hashing and copying all rest on the
 * type and location set by the factory.
 */
#include "Platform/Text/TextTab.h"

#include "Platform/Foundation/StringFormat.h"

namespace vg {

VG_DEFINE_CLASS(TextTab)

Ref<TextTab> TextTab::tabWithTypeLocation(TextTabType type, double location) {
  Ref<TextTab> tab = make<TextTab>();
  tab->m_type = type;
  tab->m_location = location;
  return tab;
}

bool TextTab::isEqual(const Object* other) const {
  auto* tab = dynamic_cast<const TextTab*>(other);
  return tab && tab->m_type == m_type && tab->m_location == m_location;
}

size_t TextTab::hash() const { return std::hash<double>()(m_location) ^ size_t(m_type); }

QString TextTab::description() const {
  // Indexed by the type's value, masked to stay within the four entries: a right tab at 72 reads
  // "72R".
  static const char* names[] = {"L", "R", "C", "D"};
  return stringWithFormat("%g%s", m_location, names[int(m_type) & 3]);
}

Ref<Object> TextTab::copy() const { return tabWithTypeLocation(m_type, m_location); }

}  // namespace vg
