// The mailing-list window: the user enters an e-mail address that is sent to the
// mailing-list service set in the user defaults ("ZVMailingListServiceURL"). Join is
// enabled only for a plausible address. One shared window; main thread only.
#pragma once
#include <optional>

#include "Platform/Foundation/Network/URLConnection.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Panels/Alert.h"
#include "Platform/UI/Controllers/WindowController.h"
#include "Platform/UI/Controls/TextField.h"

namespace vg {

class Alert;
class Button;
class ZVMailingListController;

// Whether the background check may show the window by itself (boolean; NO unless stored).
inline const QString ZVShowMailingListDialogPreference = QStringLiteral("ShowMailingListDialog");
// The service's address; the request goes to its "/services/mailinglists/add" path.
inline const QString ZVMailingListServiceURLKey = QStringLiteral("ZVMailingListServiceURL");
// The maker's social pages.
inline const QString ZVSocialPagesURL = QStringLiteral("https://www.zevrant.com");

class ZVMailingListControllerDataSource {
 public:
  virtual ~ZVMailingListControllerDataSource() = default;
  virtual QString appNameForMailingListController(ZVMailingListController&) { return {}; }
  // None: the source does not answer, and the list is "zevrant".
  virtual std::optional<QString> listNameForMailingListController(ZVMailingListController&) { return std::nullopt; }
};

class ZVMailingListController : public WindowController, public TextFieldDelegate {
  VG_OBJECT(ZVMailingListController, WindowController)

 public:
  ZVMailingListController() = default;
  ~ZVMailingListController() override;
  static ZVMailingListController& sharedMailingListController();
  static void describe(ClassBuilder<ZVMailingListController>& b);
  // Whether the user asked for the window to come up by itself, and a service is set.
  static bool shouldDisplayAutomatically();
  // The request for an address: "<service>/services/mailinglists/add?list=…&email=…".
  static QUrl requestURL(const QString& listName, const QString& address);
  static QUrl serviceURL();

  QString windowNibName() const { return QStringLiteral("ZVMailingList"); }
  void loadWindow() override;
  void windowDidLoad() override;
  void showWindow(Object* sender = nullptr);

  Object* dataSourceObject() const { return m_dataSource.lock().get(); }
  void setDataSource(Object* source) { m_dataSource = WeakRef<Object>(source); }
  QString appName() const;
  QString listName() const;

  // Sends the current address to the service.
  void addEmailAddress();
  // Join enabled exactly for a plausible address.
  void updateControlText();
  void join(Object* sender);
  void toggleCheckBox(Object* sender);
  void showTwitter(Object* sender);
  void didPressFacebook(Object* sender);
  void controlTextDidChange(TextField& field) override;
  // The request's answers.
  void connectionDidFinishLoading();
  void connectionDidFailWithError(Error* error);

  const QString& currentEmailAddress() const { return m_currentEmailAddress; }
  void setCurrentEmailAddress(const QString& address) { m_currentEmailAddress = address; }
  TextField* emailField() const { return m_emailField.lock().get(); }
  Button* joinButton() const { return m_joinButton.lock().get(); }
  TextField* welcomeField() const { return m_welcomeField.lock().get(); }
  TextField* descriptionField() const { return m_descriptionField.lock().get(); }
  TextField* emailConfirmField() const { return m_emailConfirmField.lock().get(); }
  void setOutlets(TextField* email, Button* join, TextField* welcome, TextField* description, TextField* confirm);
  // The alert shown last (failures); none before.
  Alert* lastAlert() const { return m_lastAlert.get(); }
  bool isRequestRunning() const { return m_connection && m_connection->isRunning(); }

 private:
  void presentFailure(const QString& informative);
  WeakRef<TextField> m_emailField;
  WeakRef<Button> m_joinButton;
  WeakRef<TextField> m_welcomeField, m_descriptionField, m_emailConfirmField;
  WeakRef<Object> m_dataSource;
  QString m_currentEmailAddress;
  Ref<URLConnection> m_connection;
  Ref<Alert> m_lastAlert;
};

}  // namespace vg
