// The new-version notice: a window described by a property list fetched from an
// address ("NewVersionID", "Title", "IconURL", "Summary", "Body", "DontTell",
// "LearnMoreURL"), which the user can dismiss for good. One shared window.
#pragma once
#include <QUrl>

#include "Platform/Foundation/Network/URLConnection.h"
#include "Platform/Foundation/Value.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Controls/ImageView.h"
#include "Platform/UI/Controls/TextField.h"
#include "Platform/UI/Windows/Window.h"
#include "Platform/UI/Controllers/WindowController.h"

namespace vg {

class Button;
class ImageView;
class TextField;
class Window;

// A notice's dismissal is the boolean user default of this prefix and its "NewVersionID"
// (prefixed, so that a notice from outside can name no other default).
inline const QString ZVNewVersionDismissedKeyPrefix = QStringLiteral("ZVNewVersionDismissed.");

class ZVNewVersionController : public WindowController {
  VG_OBJECT(ZVNewVersionController, WindowController)

 public:
  ZVNewVersionController() = default;
  static ZVNewVersionController& sharedNewVersionController();
  static void describe(ClassBuilder<ZVNewVersionController>& b);

  // The notice's property list at the address (a dictionary); none when it cannot be read.
  // Waits for the answer: call it off the main thread.
  static DictionaryPtr newVersionInfoAtURL(const QUrl& url);
  // Whether there is a notice the user has not dismissed.
  static bool shouldShowNewVersionInfoAtURL(const QUrl& url);
  static bool shouldShowNewVersionInfo(const DictionaryPtr& info);
  static QString dismissalKey(const DictionaryPtr& info);
  // Fetches the notice again and shows it (from any thread).
  static void showNewVersionInfoAtURL(const QUrl& url);
  // On the main thread: shows the notice; from another thread: asks the main thread to.
  static void _showNewVersionControllerOnMainThread(const DictionaryPtr& info);

  QString windowNibName() const { return QStringLiteral("ZVNewVersion"); }
  void loadWindow() override;
  void _showNewVersionInfo(const DictionaryPtr& info);
  void _showDialog(Window* window);

  void learnMore(Object* sender);
  void cancel(Object* sender);
  void dontTellMeAgain(Object* sender);

  const DictionaryPtr& newVersionInfo() const { return m_newVersionInfo; }
  ImageView* icon() const { return m_icon.lock().get(); }
  TextField* summaryField() const { return m_summaryField.lock().get(); }
  TextField* bodyText() const { return m_bodyText.lock().get(); }
  Button* dontTellCheckbox() const { return m_dontTellCheckbox.lock().get(); }
  bool isFetchingIcon() const { return m_iconRequest && m_iconRequest->isRunning(); }
  void setOutlets(ImageView* icon, TextField* summary, TextField* body, Button* dontTell);

 private:
  DictionaryPtr m_newVersionInfo;
  Ref<URLConnection> m_iconRequest;
  WeakRef<ImageView> m_icon;
  WeakRef<TextField> m_summaryField, m_bodyText;
  WeakRef<Button> m_dontTellCheckbox;
};

}  // namespace vg
