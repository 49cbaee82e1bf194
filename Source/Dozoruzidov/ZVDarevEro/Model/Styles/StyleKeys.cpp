/*
 * Expands one list of fragments and keys twice, first into the string constants and then into a
 * lookup table. Both expansions read the same list, so constants and table cannot drift apart.
 * Splitting a key into its fragment works on the text alone and does not consult the table.
 */
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"

#include <QHash>

namespace vg {

const QString StyleFragmentSeparator = QStringLiteral("_");
const QString StyleNameDefault = QStringLiteral("default");

#define VG_STYLE_FRAGMENT(constant, name) const QString constant = QStringLiteral(name);
#define VG_STYLE_KEY(constant, key) const QString constant = QStringLiteral(key);
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeyList.h"
#undef VG_STYLE_FRAGMENT
#undef VG_STYLE_KEY

namespace {

struct FragmentTable {
  QStringList fragments;
  QHash<QString, QStringList> keys;
  FragmentTable() {
    QString current;
#define VG_STYLE_FRAGMENT(constant, name) \
  current = QStringLiteral(name);         \
  fragments.append(current);
// Files the key under the latest fragment, so in the list a fragment must precede its keys.
#define VG_STYLE_KEY(constant, key) keys[current].append(QStringLiteral(key));
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeyList.h"
#undef VG_STYLE_FRAGMENT
#undef VG_STYLE_KEY
  }
};

const FragmentTable& table() {
  static const FragmentTable t;
  return t;
}

}  // namespace

const QStringList& allStyleFragments() { return table().fragments; }

const QStringList* keysInFragment(const QString& fragment) {
  auto it = table().keys.constFind(fragment);
  return it == table().keys.constEnd() ? nullptr : &it.value();
}

// Only the first underscore counts: "a_b_c" gives "a".
QString fragmentOfKey(const QString& key) {
  qsizetype at = key.indexOf(u'_');
  return at < 0 ? key : key.left(at);
}

bool keyHasFragment(const QString& key) { return key.indexOf(u'_') >= 0; }

}  // namespace vg
