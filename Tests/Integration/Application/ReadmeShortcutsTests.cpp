// The README's table of keyboard shortcuts is the menus' own: every item of the menu bar
// with a key, in menu order, written as the menu shows it.
#include <QFile>
#include <QKeySequence>
#include <gtest/gtest.h>

#include "Integration/Application/DocumentWindowFixture.h"
#include "Platform/UI/Menus/KeyEquivalent.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Menus/MenuItem.h"

namespace vg {
namespace {

const QString kTableStart = QStringLiteral("<!-- shortcuts: kept true by Tests/Integration/Application/ReadmeShortcutsTests.cpp -->\n");
const QString kTableEnd = QStringLiteral("<!-- end of shortcuts -->");

void addRows(Menu* menu, const QString& path, QString& rows) {
  for (const Ref<MenuItem>& item : menu->items()) {
    if (item->isSeparatorItem()) continue;
    const QString title = path.isEmpty() ? item->title() : path + QStringLiteral(" ▸ ") + item->title();
    if (item->submenu()) {
      addRows(item->submenu(), title, rows);
      continue;
    }
    if (item->keyEquivalent().isEmpty()) continue;
    const QKeySequence keys = keySequenceForKeyEquivalent(item->keyEquivalent(), item->keyEquivalentModifierMask());
    rows += QStringLiteral("| %1 | %2 |\n").arg(title, keys.toString(QKeySequence::PortableText));
  }
}

class ReadmeShortcutsTest : public test::DocumentWindowFixture {};

TEST_F(ReadmeShortcutsTest, TheReadmeTableListsEveryMenuShortcut) {
  m_delegate->installMainMenu();
  QString expected = QStringLiteral("| Command | Keys |\n|---|---|\n");
  addRows(Menu::mainMenu(), QString(), expected);
  // Save As, Select All and zoom: plain, shifted, Alt and punctuation keys all appear.
  ASSERT_TRUE(expected.contains(QStringLiteral("| File ▸ Save As… | Ctrl+Shift+S |")));
  ASSERT_TRUE(expected.contains(QStringLiteral("| View ▸ Zoom In | Ctrl+= |")));

  QFile readme(test::sourceDir() + QStringLiteral("/README.md"));
  ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(readme.readAll());
  const qsizetype start = text.indexOf(kTableStart);
  ASSERT_GE(start, 0) << "README.md has no shortcut table";
  const qsizetype end = text.indexOf(kTableEnd, start);
  ASSERT_GT(end, start);
  const QString table = text.mid(start + kTableStart.size(), end - start - kTableStart.size());
  EXPECT_EQ(table.toStdString(), expected.toStdString()) << "Paste this table into README.md:\n" << expected.toStdString();
}

}  // namespace
}  // namespace vg
