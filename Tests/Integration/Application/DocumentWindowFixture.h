// A program started as the user would start it, in folders of its own: defaults, state,
// settings and page formats; every window it opened is closed afterwards unchanged.
#pragma once
#include <QWidget>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "Application/ApplicationStartup.h"
#include "Application/Window/ZKAAppDelegate.h"
#include "Application/Window/ZKAWindowController.h"
#include "Application/ZKADocument.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/DocumentBase/Selection/ZCKBaseDocumentViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/PageFormat.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UndoManager.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Menus/MenuItem.h"
#include "Platform/UI/Windows/Window.h"
#include "TestSupport.h"

namespace vg::test {

// Runs the main loop until the work a window defers (a new comic's zoom to fit, a new
// page's reveal) has run, however slowly the machine goes; false after 20 s.
inline bool finishDeferredWork() {
  return RunLoop::runUntil([] { return RunLoop::pendingDelayedPerformCount() == 0; }, 20000);
}

// The item of the menu, or of its submenus, that sends the action; none without one.
inline MenuItem* menuItemWithAction(Menu* menu, const QString& action) {
  if (!menu) return nullptr;
  for (const Ref<MenuItem>& entry : menu->items()) {
    if (entry->actionName() == action) return entry.get();
    if (MenuItem* inner = menuItemWithAction(entry->submenu(), action)) return inner;
  }
  return nullptr;
}

class DocumentWindowFixture : public ::testing::Test {
 protected:
  // The main menu in place and a new document's window key and active, past the work its
  // first appearance defers.
  ZKAWindowController* openKeyWindow() {
    m_delegate->installMainMenu();
    ZKAWindowController* c = m_delegate->newDocument();
    c->window()->makeKeyWindow();
    c->window()->widget()->activateWindow();
    EXPECT_TRUE(finishDeferredWork());
    return c;
  }
  void SetUp() override {
    for (const char* name : {"VG_DEFAULTS_DIR", "XDG_STATE_HOME", "XDG_CONFIG_DIRS", "VG_NO_ALERTS"})
      m_saved.push_back({name, qgetenv(name)});
    qputenv("VG_DEFAULTS_DIR", m_folder.file(QStringLiteral("defaults")).toUtf8());
    qputenv("XDG_STATE_HOME", m_folder.file(QStringLiteral("state")).toUtf8());
    qputenv("XDG_CONFIG_DIRS", m_folder.file(QStringLiteral("etc")).toUtf8());
    qputenv("VG_NO_ALERTS", "1");
    PageFormat::setUserPageFormatPath(m_folder.file(QStringLiteral("PageFormats.plist")));
    m_delegate = ZKAAppDelegate::createWithDocumentController(startApplication({QStringLiteral("vignora")}));
  }
  void TearDown() override {
    for (const Ref<ZKAWindowController>& c : std::vector<Ref<ZKAWindowController>>(m_delegate->windowControllers()))
      if (c->isWindowLoaded() && !c->window()->isClosed()) {
        c->zkaDocument()->updateChangeCount(DocumentChangeType::Cleared);
        c->window()->close();
      }
    Application::shared().setDelegate(nullptr);
    // A test that quit leaves no quit behind for the next.
    Application::shared().resetTerminationForTesting();
    Menu::setMainMenu(nullptr);
    m_delegate = nullptr;
    for (const auto& [name, value] : m_saved) qputenv(name, value);
    UserDefaults::resetStandardUserDefaults({});
    PageFormat::resetClassState();
  }
  TemporaryFolder m_folder;
  std::vector<std::pair<const char*, QByteArray>> m_saved;
  Ref<ZKAAppDelegate> m_delegate;
};

// One new document's window, key, with the main menu installed and its page emptied
// (nothing to undo): the setting of tests that drop or paste onto the page.
class EmptyPageWindowFixture : public DocumentWindowFixture {
 protected:
  void SetUp() override {
    DocumentWindowFixture::SetUp();
    m_delegate->installMainMenu();
    m_window = m_delegate->newDocument();
    m_window->window()->makeKeyWindow();
    ASSERT_TRUE(finishDeferredWork());
    std::vector<Element*> all;
    for (const Ref<Element>& e : page()->elements()) all.push_back(e.get());
    comic()->removeElementsFromOwners(all);
    RunLoop::runFor(0);
    m_window->zkaDocument()->undoManager()->removeAllActions();
  }
  Comic* comic() const { return m_window->zkaDocument()->comic(); }
  Page* page() const { return m_window->documentViewController()->selectedPage(); }
  template <class T> std::vector<T*> onPage() const {
    std::vector<T*> found;
    for (const Ref<Element>& e : page()->elements())
      if (auto* t = dynamic_cast<T*>(e.get())) found.push_back(t);
    return found;
  }

  ZKAWindowController* m_window = nullptr;
};

}  // namespace vg::test
