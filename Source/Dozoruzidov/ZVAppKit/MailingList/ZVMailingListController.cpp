/*
 * Builds the mailing-list window in code and runs the sign-up behind it. The registered builder
 * creates the controls and hands them to the controller, whose loadWindow and windowDidLoad then
 * adopt the window and fill in the program's name. Each edit of the address decides whether Join
 * is enabled; Join copies the address into the controller and starts one request, whose callback
 * reports success in the status line or failure in an alert. The preference for showing the window
 * by itself is written by both Join and the checkbox.
 */
#include "Dozoruzidov/ZVAppKit/MailingList/ZVMailingListController.h"

#include <QUrlQuery>

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVFoundation/ZVStringAdditions.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/UI/Application/Workspace.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/InterfaceFiles/InterfaceBuilder.h"
#include "Platform/UI/Panels/Alert.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

VG_DEFINE_CLASS(ZVMailingListController)

namespace {

QString mailingListText(const char* text) { return Bundle::localizedString(QString::fromUtf8(text)); }

// The query's values as the platform's query-allowed characters leave them, but with
// the characters that would split the query ("&", "=", "#") encoded too.
QString encodedQueryValue(const QString& value) {
  // The listed characters stay as they are. A percent sign is not among them, so "50%&more"
  // becomes "50%25%26more".
  return QString::fromLatin1(QUrl::toPercentEncoding(value, "!$'()*+,;:@/?~-._"));
}

}  // namespace

// The names must match the action strings given to the buttons in the window builder below, as the
// buttons refer to these methods by name only.
void ZVMailingListController::describe(ClassBuilder<ZVMailingListController>& b) {
  b.action("join:", &ZVMailingListController::join);
  b.action("toggleCheckBox:", &ZVMailingListController::toggleCheckBox);
  b.action("showTwitter:", &ZVMailingListController::showTwitter);
  b.action("didPressFacebook:", &ZVMailingListController::didPressFacebook);
}

// The welcome and the description (with the program's name put in), the address, Join,
// the status line, a checkbox that stops the window coming up by itself, the social pages.
VG_REGISTER_INTERFACE("ZVMailingList", [](NibContext& c) {
  // Null when the owner is of another class; the window is then built without targets, delegate or
  // outlets.
  auto* owner = dynamic_cast<ZVMailingListController*>(c.owner());
  Ref<Window> window = Window::create(makeRect(0, 0, 440, 270), WindowStyleTitled | WindowStyleClosable);
  c.add(window);
  window->setTitle(mailingListText("Mailing List"));
  View* content = window->contentView();
  Ref<TextField> welcome = TextField::wrappingLabelWithString(mailingListText("Welcome to the <APPNAME> mailing list"), 400);
  welcome->setFrame(makeRect(20, 226, 400, 24));
  content->addSubview(welcome.get());
  Ref<TextField> description = TextField::wrappingLabelWithString(
      mailingListText("Leave your e-mail address to hear first about new versions of <APPNAME>, with tips and news. "
                      "Your address is used for nothing else."),
      400);
  description->setFrame(makeRect(20, 166, 400, 52));
  content->addSubview(description.get());
  Ref<TextField> email = TextField::create(makeRect(20, 128, 300, 24));
  email->setPlaceholderString(mailingListText("you@example.com"));
  content->addSubview(email.get());
  Ref<Button> join = Button::create(makeRect(328, 124, 92, 30), ButtonType::MomentaryPush, mailingListText("Join"));
  join->setAction(QStringLiteral("join:"));
  join->setKeyEquivalent(QStringLiteral("\r"));
  // Join starts disabled because the address field starts empty; updateControlText enables it
  // later.
  join->setEnabled(false);
  content->addSubview(join.get());
  Ref<TextField> confirm = TextField::labelWithString(QString());
  confirm->setFrame(makeRect(20, 98, 400, 20));
  content->addSubview(confirm.get());
  Ref<Button> dontShow = Button::create(makeRect(20, 62, 400, 22), ButtonType::Switch, mailingListText("Don't show this window again"));
  dontShow->setAction(QStringLiteral("toggleCheckBox:"));
  content->addSubview(dontShow.get());
  Ref<Button> twitter = Button::create(makeRect(20, 16, 120, 30), ButtonType::MomentaryPush, mailingListText("Twitter"));
  twitter->setAction(QStringLiteral("showTwitter:"));
  content->addSubview(twitter.get());
  Ref<Button> facebook = Button::create(makeRect(148, 16, 120, 30), ButtonType::MomentaryPush, mailingListText("Facebook"));
  facebook->setAction(QStringLiteral("didPressFacebook:"));
  content->addSubview(facebook.get());
  if (owner) {
    for (Button* button : {join.get(), dontShow.get(), twitter.get(), facebook.get()}) button->setTarget(owner);
    // As the field's delegate the controller hears of each edit through controlTextDidChange,
    // which keeps Join up to date.
    email->setDelegate(owner);
    owner->setOutlets(email.get(), join.get(), welcome.get(), description.get(), confirm.get());
  }
});

ZVMailingListController::~ZVMailingListController() {
  // A request still running is of no use once the controller is gone. Its callback holds only a
  // weak reference, so it would do nothing anyway.
  if (m_connection) m_connection->cancel();
}

ZVMailingListController& ZVMailingListController::sharedMailingListController() {
  // Never destroyed: its window must not outlive the application object at exit.
  static Ref<ZVMailingListController>* shared = [] {
    auto controller = make<ZVMailingListController>();
    // With cascading off, the window's place is left to the centring in windowDidLoad.
    controller->setShouldCascadeWindows(false);
    return new Ref<ZVMailingListController>(controller);
  }();
  return **shared;
}

bool ZVMailingListController::shouldDisplayAutomatically() {
  return UserDefaults::standardUserDefaults().boolForKey(ZVShowMailingListDialogPreference) && !serviceURL().isEmpty();
}

QUrl ZVMailingListController::serviceURL() {
  // An address of nothing but blanks counts as not set, which gives an empty URL, the sign for "no
  // service" in the methods that use it.
  const QString address = UserDefaults::standardUserDefaults().stringForKey(ZVMailingListServiceURLKey).value_or(QString()).trimmed();
  return address.isEmpty() ? QUrl() : QUrl(address);
}

QUrl ZVMailingListController::requestURL(const QString& listName, const QString& address) {
  QUrl url = serviceURL();
  if (url.isEmpty()) return {};
  // Trailing slashes are dropped so that the joined path has just one: "/api//" becomes
  // "/api/services/mailinglists/add", and "/" becomes "/services/mailinglists/add".
  QString path = url.path();
  while (path.endsWith(u'/')) path.chop(1);
  url.setPath(path + QStringLiteral("/services/mailinglists/add"));
  // Both values go in with a single arg call, so a percent escape in the list name cannot be taken
  // for a place marker when the address is inserted. The values are already encoded, and
  // StrictMode takes them as they are.
  url.setQuery(QStringLiteral("list=%1&email=%2").arg(encodedQueryValue(listName), encodedQueryValue(address)),
               QUrl::StrictMode);
  return url;
}

// The references are weak because the controls belong to the window. The accessors give null once
// a control is gone, so callers test them before use.
void ZVMailingListController::setOutlets(TextField* email, Button* join, TextField* welcome, TextField* description,
                                         TextField* confirm) {
  m_emailField = WeakRef<TextField>(email);
  m_joinButton = WeakRef<Button>(join);
  m_welcomeField = WeakRef<TextField>(welcome);
  m_descriptionField = WeakRef<TextField>(description);
  m_emailConfirmField = WeakRef<TextField>(confirm);
}

void ZVMailingListController::loadWindow() {
  // The first window among the created objects is taken. If there is none, the controller stays
  // without a window and showWindow does nothing.
  for (const Ref<Object>& object : InterfaceBuilderRegistry::shared().instantiate(windowNibName(), this))
    if (auto* window = dynamic_cast<Window*>(object.get())) {
      setWindow(window);
      break;
    }
}

// Needs the outlets, which the builder has set by the time the window is loaded. The name is asked
// for here, so a data source set after the window has loaded no longer changes these texts.
void ZVMailingListController::windowDidLoad() {
  const QString name = appName();
  for (TextField* field : {welcomeField(), descriptionField()}) {
    if (!field) continue;
    QString text = field->stringValue();
    const qsizetype at = text.indexOf(QStringLiteral("<APPNAME>"));
    // 9 is the length of "<APPNAME>", and only its first occurrence in a text is replaced. A
    // translated text must keep the marker as it stands; one without it is left unchanged.
    if (at >= 0) field->setStringValue(text.replace(at, 9, name));
  }
  updateControlText();
  window()->center();
}

void ZVMailingListController::showWindow(Object* sender) {
  Window* w = window();
  if (!w) return;
  WindowController::showWindow(sender);
  w->makeKeyAndOrderFront();
}

QString ZVMailingListController::appName() const {
  // The source is stored as a plain Object, so one that does not implement the interface counts as
  // no source.
  auto* source = dynamic_cast<ZVMailingListControllerDataSource*>(dataSourceObject());
  const QString name = source ? source->appNameForMailingListController(const_cast<ZVMailingListController&>(*this)) : QString();
  // With no name from the source, the bundle's.
  return name.isEmpty() ? Bundle::objectForInfoDictionaryKey(QStringLiteral("CFBundleName")) : name;
}

QString ZVMailingListController::listName() const {
  auto* source = dynamic_cast<ZVMailingListControllerDataSource*>(dataSourceObject());
  const std::optional<QString> name =
      source ? source->listNameForMailingListController(const_cast<ZVMailingListController&>(*this)) : std::nullopt;
  // Only a missing answer brings in the default. An empty name from the source is kept and sent as
  // an empty list value, whereas appName treats an empty answer as none.
  return name ? *name : QStringLiteral("zevrant");
}

void ZVMailingListController::updateControlText() {
  if (Button* join = joinButton()) join->setEnabled(emailField() && isValidEmailAddress(emailField()->displayedText()));
}

void ZVMailingListController::controlTextDidChange(TextField&) { updateControlText(); }

void ZVMailingListController::join(Object*) {
  UserDefaults& defaults = UserDefaults::standardUserDefaults();
  // Stored before the request is sent and whatever comes of it: once Join is pressed, the window
  // no longer comes up by itself unless the checkbox turns that on again.
  defaults.setObjectForKey(Value(false), ZVShowMailingListDialogPreference);
  defaults.synchronize();
  TextField* field = emailField();
  // The address has to be copied before the field is cleared, because the request and the later
  // status texts read the copy. updateControlText then judges the emptied field, so the same
  // address is not sent by a second press.
  setCurrentEmailAddress(field ? field->displayedText() : QString());
  if (field) field->setStringValue(QString());
  updateControlText();
  ZVLogInfo("joining with email address: %@", m_currentEmailAddress);
  addEmailAddress();
}

void ZVMailingListController::presentFailure(const QString& informative) {
  auto alert = make<Alert>();
  alert->setMessageText(mailingListText("Subscription failed"));
  alert->setInformativeText(informative);
  alert->addButtonWithTitle(mailingListText("Try again later"));
  // Kept before the modal run, so lastAlert gives the alert while it is up and also when the
  // environment variable keeps it from being shown. Its one button only closes it; nothing is sent
  // again.
  m_lastAlert = alert;
  if (!qEnvironmentVariableIsSet("VG_NO_ALERTS")) alert->runModal();
}

void ZVMailingListController::addEmailAddress() {
  const QUrl url = requestURL(listName(), m_currentEmailAddress);
  URLRequest request;
  request.url = url;
  request.timeoutSeconds = 60;
  // The callback may come after the controller is gone, so it holds a weak reference. Locking it
  // keeps the controller alive until the callback has finished.
  WeakRef<ZVMailingListController> weak(this);
  Ref<Error> error;
  // One request at a time: a new one replaces the one still running.
  if (m_connection) m_connection->cancel();
  m_connection = url.isEmpty() ? nullptr : URLConnection::start(request, [weak](const QByteArray&, int, Error* failure) {
    auto self = weak.lock();
    if (!self) return;
    // Cleared before the outcome is handled, so isRequestRunning already says no while a failure
    // alert is open.
    self->m_connection = nullptr;
    if (failure) self->connectionDidFailWithError(failure);
    else self->connectionDidFinishLoading();
  }, &error);
  if (TextField* status = emailConfirmField())
    status->setStringValue(mailingListText("Adding %1...").arg(m_currentEmailAddress));
  // Reached both when no service is set, where nothing was started, and when the connection could
  // not be started. The empty URL tells the two apart for the message.
  if (!m_connection) {
    ZVLogError("unable to connect to url: %@", url.toString());
    presentFailure(url.isEmpty() ? mailingListText("No mailing-list service is set up.")
                                 : mailingListText("The subscription server appears to be temporarily unavailable."));
  }
}

void ZVMailingListController::connectionDidFinishLoading() {
  TextField* status = emailConfirmField();
  // The address is empty when addEmailAddress was called without one having been set; the status
  // line is then cleared instead of naming nobody.
  if (!m_currentEmailAddress.isEmpty()) {
    if (status) status->setStringValue(mailingListText("Added %1 successfully").arg(m_currentEmailAddress));
    return;
  }
  ZVLogWarn("self.currentEmailAddress was not set, are we sure newsletter signup is working?");
  if (status) status->setStringValue(QString());
}

void ZVMailingListController::connectionDidFailWithError(Error* error) {
  const QString description = error ? error->localizedDescription() : QString();
  const Value failingValue = error ? error->userInfo()->get(URLErrorFailingURLStringKey) : Value();
  // The failing URL is optional detail: if it is missing or not a string, its line in the message
  // stays empty.
  const QString failing = failingValue.isString() ? failingValue.string() : QString();
  ZVLogError("Connection failed! Error - %@ %@", description, failing);
  // The three parts are inserted in one arg call, so percent signs in the description or the URL
  // are not read as place markers.
  presentFailure(QStringLiteral("%1\n\n%2\n%3")
                     .arg(mailingListText("The subscription server appears to be temporarily unavailable."), description, failing));
}

void ZVMailingListController::toggleCheckBox(Object* sender) {
  auto* box = dynamic_cast<Button*>(sender);
  if (!box) return;
  UserDefaults& defaults = UserDefaults::standardUserDefaults();
  // The box says "Don't show", so the stored value is its opposite: ticked stores false, cleared
  // stores true.
  defaults.setObjectForKey(Value(box->state() == ControlStateValue::Off), ZVShowMailingListDialogPreference);
  defaults.synchronize();
}

void ZVMailingListController::showTwitter(Object*) {
  // Spaces are removed to make one path segment: a program named "Foo Bar" opens the page ending
  // in "/social/twitter/FooBar".
  Workspace::openURL(QUrl(ZVSocialPagesURL + QStringLiteral("/social/twitter/") + appName().remove(u' ')));
}

void ZVMailingListController::didPressFacebook(Object*) {
  Workspace::openURL(QUrl(ZVSocialPagesURL + QStringLiteral("/social/facebook")));
}

}  // namespace vg
