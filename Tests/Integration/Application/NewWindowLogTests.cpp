// A program started with only the shipped fonts opens its first window without a warning
// in the log, its lettering in the shipped comic faces.
#include <QMutex>
#include <gtest/gtest.h>

#include "Integration/Application/DocumentWindowFixture.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleDef.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleDefaults.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Platform/Foundation/UnifiedLog.h"
#include "Platform/Graphics/Font.h"

namespace vg {
namespace {

// Captures log entries while the first document window is built, then goes through the new comic's
// stylesheet and checks the family of the fonts its styles store. The sink writes to locals of the
// test, so it is set before the menu and window are made and taken off once deferred work has
// finished.
class NewWindowLogTest : public test::DocumentWindowFixture {};

TEST_F(NewWindowLogTest, ANewWindowLogsNoWarningAndLettersInTheShippedComicFaces) {
  QMutex mutex;
  QStringList warnings;
  UnifiedLog::setCaptureSink([&](const LogEntry& e) {
    if (e.text.startsWith(QStringLiteral("WARN")) || e.text.startsWith(QStringLiteral("ERROR"))) {
      // The lock lets entries logged from another thread append to the same list.
      QMutexLocker lock(&mutex);
      warnings << e.text;
    }
  });
  m_delegate->installMainMenu();
  ZKAWindowController* c = m_delegate->newDocument();
  ASSERT_TRUE(c);
  c->window()->makeKeyWindow();
  ASSERT_TRUE(test::finishDeferredWork());
  // The sink comes off first because the check below reads the list without the lock.
  UnifiedLog::setCaptureSink(nullptr);
  EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();

  Stylesheet* styles = c->zkaDocument()->comic()->stylesheet();
  int fonts = 0;
  for (const QString& type : styleTypes()) {
    ArrayPtr ofType = styles->stylesForType(type);
    if (!ofType) continue;
    for (const Value& entry : *ofType) {
      auto* style = entry.as<StyleDef>();
      const Value* value = style ? style->storedValue(StyleFontFont) : nullptr;
      if (!value || !value->as<Font>()) continue;
      ++fonts;
      EXPECT_TRUE(QStringList({"Comic Neue", "Humor Sans"}).contains(value->as<Font>()->familyName()))
          << type.toStdString() << ": " << value->as<Font>()->familyName().toStdString();
    }
  }
  // Styles without a stored font are skipped above, so a stylesheet holding no fonts would
  // otherwise pass.
  EXPECT_GT(fonts, 0);
}

}  // namespace
}  // namespace vg
