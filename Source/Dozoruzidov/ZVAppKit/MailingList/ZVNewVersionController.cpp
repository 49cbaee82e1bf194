/*
 * Shows a notice, fetched as a property list over the network, in one shared window. The fetch
 * blocks the calling thread; the display then moves to the main thread, where the fields are
 * filled at once and the icon follows from a second request that does not block. The controller
 * keeps the dictionary on display: the buttons take their link and dismissal key from it, and an
 * icon reply is matched against it. Dismissal lives in the user defaults under a key made from the
 * notice's identifier, so dismissing one notice leaves those with other identifiers alone.
 */
#include "Dozoruzidov/ZVAppKit/MailingList/ZVNewVersionController.h"

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Network/URLConnection.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/ImageIO/ImageSource.h"
#include "Platform/Graphics/RectFunctions.h"
#include "Platform/UI/Application/Workspace.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Controls/ImageView.h"
#include "Platform/UI/Controls/TextField.h"
#include "Platform/UI/Images/RasterImage.h"
#include "Platform/UI/InterfaceFiles/InterfaceBuilder.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

VG_DEFINE_CLASS(ZVNewVersionController)

namespace {

// A null dictionary, a missing key and a value that is not a string all give an empty string, so
// callers can pass whatever the server sent without checking it first.
QString noticeString(const DictionaryPtr& info, const char* key) {
  const Value value = info ? info->get(QString::fromLatin1(key)) : Value();
  return value.isString() ? value.string() : QString();
}

// The icon is shown 64 points wide: a bitmap declaring more pixels than this is not
// decoded at all (the server chooses it, and a small file can declare a huge picture).
constexpr double MaximumIconPixels = 1024.0 * 1024.0;

Ref<RasterImage> noticeIcon(const QByteArray& data, const QUrl& url) {
  // PDF data goes straight to the image class; other data must first pass the pixel limit. The
  // size is read from the image source before the bitmap is created: 1024 x 1024 is exactly at the
  // limit and passes, while 2000 x 1000 makes 2,000,000 pixels and is refused.
  if (!data.startsWith("%PDF-")) {
    Ref<ImageSource> source = ImageSource::createWithData(data);
    if (!source) return nullptr;
    const Size pixels = source->pixelSize();
    if (pixels.width * pixels.height > MaximumIconPixels) {
      ZVLogInfo("the new-version icon at %@ is too large: %d x %d pixels", url.toString(), int(pixels.width),
                int(pixels.height));
      return nullptr;
    }
  }
  Ref<RasterImage> image = RasterImage::createWithData(data);
  return image && image->isValid() ? image : nullptr;
}

}  // namespace

// An identifier of "42" gives "ZVNewVersionDismissed.42". Without an identifier the key is empty,
// which the callers take as "cannot be dismissed": the notice is shown each time and the checkbox
// stores nothing.
QString ZVNewVersionController::dismissalKey(const DictionaryPtr& info) {
  const QString identifier = noticeString(info, "NewVersionID");
  return identifier.isEmpty() ? QString() : ZVNewVersionDismissedKeyPrefix + identifier;
}

// These names must match the strings given to setAction in the interface below, since the buttons
// name their actions by string.
void ZVNewVersionController::describe(ClassBuilder<ZVNewVersionController>& b) {
  b.action("learnMore:", &ZVNewVersionController::learnMore);
  b.action("cancel:", &ZVNewVersionController::cancel);
  b.action("dontTellMeAgain:", &ZVNewVersionController::dontTellMeAgain);
}

// The icon beside the summary and the body, the checkbox, Learn More and Close.
VG_REGISTER_INTERFACE("ZVNewVersion", [](NibContext& c) {
  auto* owner = dynamic_cast<ZVNewVersionController*>(c.owner());
  Ref<Window> window = Window::create(makeRect(0, 0, 480, 250), WindowStyleTitled | WindowStyleClosable);
  c.add(window);
  View* content = window->contentView();
  Ref<ImageView> icon = ImageView::create(makeRect(20, 166, 64, 64));
  content->addSubview(icon.get());
  Ref<TextField> summary = TextField::wrappingLabelWithString(QString(), 364);
  summary->setFrame(makeRect(96, 196, 364, 34));
  content->addSubview(summary.get());
  Ref<TextField> body = TextField::wrappingLabelWithString(QString(), 364);
  body->setFrame(makeRect(96, 86, 364, 102));
  content->addSubview(body.get());
  Ref<Button> dontTell = Button::create(makeRect(96, 56, 364, 22), ButtonType::Switch, QString());
  dontTell->setAction(QStringLiteral("dontTellMeAgain:"));
  content->addSubview(dontTell.get());
  Ref<Button> close = Button::create(makeRect(254, 12, 100, 30), ButtonType::MomentaryPush, Bundle::localizedString(QStringLiteral("Close")));
  close->setAction(QStringLiteral("cancel:"));
  // Escape closes the notice and Return follows Learn More, so both can be reached from the
  // keyboard.
  close->setKeyEquivalent(QStringLiteral("\x1b"));
  content->addSubview(close.get());
  Ref<Button> learnMore = Button::create(makeRect(360, 12, 100, 30), ButtonType::MomentaryPush,
                                         Bundle::localizedString(QStringLiteral("Learn More")));
  learnMore->setAction(QStringLiteral("learnMore:"));
  learnMore->setKeyEquivalent(QStringLiteral("\r"));
  content->addSubview(learnMore.get());
  // With another kind of owner, or none, the window is still built, but its buttons get no target
  // and no outlets are set.
  if (owner) {
    for (Button* button : {dontTell.get(), close.get(), learnMore.get()}) button->setTarget(owner);
    owner->setOutlets(icon.get(), summary.get(), body.get(), dontTell.get());
  }
});

ZVNewVersionController& ZVNewVersionController::sharedNewVersionController() {
  // Never destroyed: its window must not outlive the application object at exit.
  static Ref<ZVNewVersionController>* shared = new Ref<ZVNewVersionController>(make<ZVNewVersionController>());
  return **shared;
}

// The outlets are weak, so the controller does not keep the controls alive; the accessors return
// null before the interface is built and after a control is gone, and callers test for that.
void ZVNewVersionController::setOutlets(ImageView* icon, TextField* summary, TextField* body, Button* dontTell) {
  m_icon = WeakRef<ImageView>(icon);
  m_summaryField = WeakRef<TextField>(summary);
  m_bodyText = WeakRef<TextField>(body);
  m_dontTellCheckbox = WeakRef<Button>(dontTell);
}

void ZVNewVersionController::loadWindow() {
  // The interface's setOutlets call happens while it is instantiated, so the outlets are in place
  // before setWindow. The first window among the created objects is taken.
  for (const Ref<Object>& object : InterfaceBuilderRegistry::shared().instantiate(windowNibName(), this))
    if (auto* window = dynamic_cast<Window*>(object.get())) {
      setWindow(window);
      break;
    }
}

DictionaryPtr ZVNewVersionController::newVersionInfoAtURL(const QUrl& url) {
  if (url.isEmpty()) return nullptr;
  URLRequest request;
  request.url = url;
  request.timeoutSeconds = 30;
  int status = 0;
  Ref<Error> error;
  const QByteArray data = URLConnection::sendSynchronousRequest(request, &status, &error);
  // The status starts at 0, so a request that ends without any HTTP answer counts as a failure
  // even if no error object was set. Anything outside 200 to 299 is logged and gives null.
  if (error || status < 200 || status >= 300) {
    ZVLogInfo("no new-version notice at %@: %@", url.toString(), error ? error->localizedDescription() : QString::number(status));
    return nullptr;
  }
  const Value list = PropertyListSerialization::propertyListWithData(data);
  // A list whose root is an array or a string is no notice and gives null as well.
  return list.isDictionary() ? list.dictionary() : nullptr;
}

// No notice means nothing to show. A notice without an identifier is always shown, as there is no
// key under which a dismissal could have been stored.
bool ZVNewVersionController::shouldShowNewVersionInfo(const DictionaryPtr& info) {
  if (!info) return false;
  const QString key = dismissalKey(info);
  return key.isEmpty() || !UserDefaults::standardUserDefaults().boolForKey(key);
}

bool ZVNewVersionController::shouldShowNewVersionInfoAtURL(const QUrl& url) {
  return shouldShowNewVersionInfo(newVersionInfoAtURL(url));
}

// Dismissal is not checked here: a caller that wants to respect it asks
// shouldShowNewVersionInfoAtURL first. If the fetch fails, nothing is shown.
void ZVNewVersionController::showNewVersionInfoAtURL(const QUrl& url) {
  if (DictionaryPtr info = newVersionInfoAtURL(url)) _showNewVersionControllerOnMainThread(info);
}

void ZVNewVersionController::_showNewVersionControllerOnMainThread(const DictionaryPtr& info) {
  if (!RunLoop::isMainThread()) {
    // The lambda holds its own copy of the dictionary pointer, because the reference passed in may
    // be gone when the main thread gets to it.
    RunLoop::performOnMainThread([info] { _showNewVersionControllerOnMainThread(info); }, false);
    return;
  }
  sharedNewVersionController()._showNewVersionInfo(info);
}

void ZVNewVersionController::_showNewVersionInfo(const DictionaryPtr& info) {
  // Set before anything else, since the button actions and the icon reply below both read it.
  m_newVersionInfo = info;
  // The window is asked for before the fields are filled, because the outlets are null until the
  // interface has been built.
  Window* w = window();
  if (!w) return;
  w->setTitle(noticeString(info, "Title"));
  if (TextField* field = summaryField()) field->setStringValue(noticeString(info, "Summary"));
  if (TextField* field = bodyText()) field->setStringValue(noticeString(info, "Body"));
  if (Button* box = dontTellCheckbox()) {
    box->setTitle(noticeString(info, "DontTell"));
    // The window is shared, so a tick left from the previous notice must be cleared, or it would
    // seem to apply to this one. The old icon is removed below for the same reason.
    box->setState(ControlStateValue::Off);
  }
  if (ImageView* view = icon()) view->setImage(nullptr);
  const QUrl iconURL(noticeString(info, "IconURL"));
  if (!iconURL.isEmpty()) {
    // A weak reference, so that a pending download does not keep the controller alive.
    WeakRef<ZVNewVersionController> weak(this);
    URLRequest request;
    request.url = iconURL;
    request.timeoutSeconds = 30;
    // The notice shows without its icon until the icon comes.
    m_iconRequest = URLConnection::start(request, [weak, info, iconURL](const QByteArray& data, int, Error* error) {
      auto self = weak.lock();
      // Dictionaries are compared by pointer: if another notice has been shown since the request
      // began, m_newVersionInfo is a different object and the late icon is dropped. The HTTP
      // status is not looked at; a body that does not decode as an image simply leaves the notice
      // without an icon.
      if (!self || error || self->m_newVersionInfo != info) return;
      if (Ref<RasterImage> image = noticeIcon(data, iconURL))
        if (ImageView* view = self->icon()) view->setImage(image.get());
    });
  }
  WeakRef<ZVNewVersionController> weak(this);
  // Showing is queued on the run loop rather than done here, so the controller and its window are
  // checked again when the block runs.
  RunLoop::performOnMainThread([weak] {
    if (auto self = weak.lock(); self && self->isWindowLoaded()) self->_showDialog(self->window());
  }, false);
}

void ZVNewVersionController::_showDialog(Window* window) {
  if (!window) return;
  window->setLevel(WindowLevel::Floating);
  window->center();
  window->makeKeyAndOrderFront();
}

void ZVNewVersionController::learnMore(Object*) {
  const QUrl url(noticeString(m_newVersionInfo, "LearnMoreURL"));
  // The link comes from the fetched list, so web schemes alone are passed to the workspace; any
  // other kind is ignored. The window closes either way.
  if (url.isValid() && !url.isEmpty() && (url.scheme() == u"https" || url.scheme() == u"http")) Workspace::openURL(url);
  if (isWindowLoaded()) window()->close();
}

void ZVNewVersionController::cancel(Object*) {
  if (isWindowLoaded()) window()->close();
}

// Runs at each click of the checkbox, not when the window closes. It stores the box's current
// state, so unticking writes false and the notice may appear again.
void ZVNewVersionController::dontTellMeAgain(Object*) {
  const QString key = dismissalKey(m_newVersionInfo);
  Button* box = dontTellCheckbox();
  if (key.isEmpty() || !box) return;
  UserDefaults& defaults = UserDefaults::standardUserDefaults();
  defaults.setObjectForKey(Value(box->state() == ControlStateValue::On), key);
  defaults.synchronize();
}

}  // namespace vg
