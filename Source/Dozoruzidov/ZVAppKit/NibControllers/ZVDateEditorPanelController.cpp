/*
 * Runs a single panel that edits a date, its format and an update switch, and reports each edit to
 * a delegate. The controls are bound to the controller's properties, whose setters announce their
 * changes; while the panel is open the controller observes itself, refreshes the format menu when
 * the date changes and calls the delegate. Opening starts the observing and the fade in. Losing
 * key status stops the observing, starts the fade out and tells the delegate. The panel is taken
 * off the screen when its opacity has reached zero.
 */
#include "Dozoruzidov/ZVAppKit/NibControllers/ZVDateEditorPanelController.h"

#include <QCoreApplication>
#include <QVariantAnimation>

#include "Dozoruzidov/ZVAppKit/Additions/ZVAppKitAdditions.h"
#include "Dozoruzidov/ZVAppKit/Windows/ZVTitlelessKeyWindow.h"
#include "Dozoruzidov/ZVFoundation/ZVDateAdditions.h"
#include "Dozoruzidov/ZVFoundation/ZVNotificationCenter.h"
#include "Platform/Foundation/Bindings/BindingOptions.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Controls/DatePicker.h"
#include "Platform/UI/Controls/PopUpButton.h"
#include "Platform/UI/InterfaceFiles/InterfaceBuilder.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Menus/MenuItem.h"
#include "Platform/UI/Screens/Screen.h"

namespace vg {

VG_DEFINE_CLASS(ZVDateEditorPanelController)

namespace {

const QString DateEditorCategory = QStringLiteral("ZVDateEditorPanelController");
// The date and time styles are both announced under this one key, whichever setter changes them.
const QString DateAndTimeStyleKey = QStringLiteral("dateAndTimeStyle");
// The changes reported to the delegate. The calendar toggle is left out, because it changes the
// panel's look and not the edited token.
const QString ObservedKeys[] = {DateAndTimeStyleKey, QStringLiteral("updateOnOpen"), QStringLiteral("date")};

// Packs two styles into one menu tag, the same way dateAndTimeStyle() does, so a tag can be
// compared with that property directly. For example styles(2, 1) is 2 * 65536 + 1 = 131073.
constexpr uint32_t styles(int dateStyle, int timeStyle) { return uint32_t(dateStyle) << 16 | uint32_t(timeStyle); }

// The format menu: a title item (tag 0, gone at the first rebuild), then the formats.
Ref<Menu> makeFormatMenu() {
  Ref<Menu> menu = Menu::create();
  menu->addItem(MenuItem::create(QObject::tr("Format")).get());
  const uint32_t formats[] = {
      styles(DateFormatterShortStyle, DateFormatterNoStyle),    styles(DateFormatterMediumStyle, DateFormatterNoStyle),
      styles(DateFormatterLongStyle, DateFormatterNoStyle),     styles(DateFormatterFullStyle, DateFormatterNoStyle),
      styles(DateFormatterShortStyle, DateFormatterShortStyle), styles(DateFormatterMediumStyle, DateFormatterShortStyle),
      styles(DateFormatterLongStyle, DateFormatterShortStyle),  styles(DateFormatterNoStyle, DateFormatterShortStyle),
      styles(DateFormatterNoStyle, DateFormatterMediumStyle),
  };
  // The items have no titles yet; rebuildDateMenu fills them in from the tags. A format whose two
  // styles were both 0 would have tag 0 and be removed there as if it were the title item.
  for (uint32_t tag : formats) {
    Ref<MenuItem> item = MenuItem::create(QString());
    item->setTag(tag);
    menu->addItem(item.get());
  }
  return menu;
}

}  // namespace

// The panel: the date and time with a Today button, the format menu, the update
// switch and the calendar toggle above the calendar.
VG_REGISTER_INTERFACE("ZVDateEditorPanelController", [](NibContext& c) {
  auto* owner = dynamic_cast<ZVDateEditorPanelController*>(c.owner());
  Ref<ZVTitlelessKeyWindow> window = ZVTitlelessKeyWindow::create(makeRect(0, 0, 260, 276), WindowStyleBorderless);
  c.add(window);
  Ref<Menu> menu = makeFormatMenu();
  c.add(menu);
  View* content = window->contentView();
  auto place = [content](View* view) {
    // The margin below each view is the flexible one, so the controls keep their distance from the
    // top edge when the panel grows or shrinks for the calendar.
    view->setAutoresizingMask(ViewMinYMargin);
    content->addSubview(view);
  };
  Ref<DatePicker> field = DatePicker::create(makeRect(10, 242, 170, 26), DatePickerStyle::TextFieldAndStepper);
  field->setContinuous(true);
  place(field.get());
  Ref<Button> today = Button::create(makeRect(186, 242, 64, 26), ButtonType::MomentaryPush, QObject::tr("Today"));
  today->setAction(QStringLiteral("setDateToToday:"));
  place(today.get());
  Ref<PopUpButton> formats = PopUpButton::create(makeRect(10, 210, 240, 26));
  formats->setMenu(menu.get());
  place(formats.get());
  Ref<Button> update = Button::create(makeRect(10, 180, 160, 22), ButtonType::Switch, QObject::tr("Update on open"));
  place(update.get());
  Ref<Button> toggle = Button::create(makeRect(176, 178, 74, 26), ButtonType::PushOnPushOff, QObject::tr("Calendar"));
  place(toggle.get());
  Ref<DatePicker> calendar = DatePicker::create(makeRect(10, 6, 240, 168), DatePickerStyle::ClockAndCalendar,
                                                DatePickerYearMonthDay);
  place(calendar.get());
  // Without an owner the panel is built but stays unbound.
  if (!owner) return;
  today->setTarget(owner);
  // The field and the calendar are bound to the same property, so an edit in one reaches the other
  // through the controller.
  field->bind(ValueBinding, owner, QStringLiteral("date"));
  calendar->bind(ValueBinding, owner, QStringLiteral("date"));
  // Choosing a format writes the item's tag to dateAndTimeStyle, which splits it into the two
  // styles.
  formats->bind(SelectedTagBinding, owner, DateAndTimeStyleKey);
  update->bind(ValueBinding, owner, QStringLiteral("updateOnOpen"));
  toggle->bind(ValueBinding, owner, QStringLiteral("calendarShown"));
  // The controller holds the window and the menu strongly, but the calendar and the pop-up weakly,
  // since they belong to the window's view tree.
  owner->setOutlets(window.get(), menu.get(), calendar.get(), formats.get());
});

void ZVDateEditorPanelController::describe(ClassBuilder<ZVDateEditorPanelController>& b) {
  b.property("date", &ZVDateEditorPanelController::date, &ZVDateEditorPanelController::setDate);
  b.property("dateStyle", &ZVDateEditorPanelController::dateStyle, &ZVDateEditorPanelController::setDateStyle);
  b.property("timeStyle", &ZVDateEditorPanelController::timeStyle, &ZVDateEditorPanelController::setTimeStyle);
  b.property("dateAndTimeStyle", &ZVDateEditorPanelController::dateAndTimeStyle,
             &ZVDateEditorPanelController::setDateAndTimeStyle);
  b.property("updateOnOpen", &ZVDateEditorPanelController::updateOnOpen, &ZVDateEditorPanelController::setUpdateOnOpen);
  b.property("calendarShown", &ZVDateEditorPanelController::calendarShown,
             &ZVDateEditorPanelController::setCalendarShown);
  b.action("setDateToToday:", &ZVDateEditorPanelController::setDateToToday);
}

ZVDateEditorPanelController& ZVDateEditorPanelController::shared() {
  // Made once (static initialisation is thread-safe) and kept for the whole run: its
  // window must not go after the Qt application object.
  static Ref<ZVDateEditorPanelController>* instance = [] {
    // setUp runs once a Ref owns the object, because it hands the controller out to bindings and
    // observers. Nothing it calls may ask for shared(): the static is still being initialised at
    // that point.
    auto* made = new Ref<ZVDateEditorPanelController>(make<ZVDateEditorPanelController>());
    (*made)->setUp();
    return made;
  }();
  return **instance;
}

void ZVDateEditorPanelController::setUp() {
  // Comes first, because the notification below needs the window and rebuildDateMenu needs the
  // menu, both set as outlets.
  loadNib();
  // Matches the interface, which is built at full height with the calendar visible. With false
  // here, the first setCalendarShown(false) would return early and leave the panel tall.
  m_calendarShown = true;
  m_date = Date::now();
  // Limited to this panel's window, so other windows losing key status do not close it.
  ZVNotificationCenter::defaultCenter().addObserverSelectorNameCategoryObject(
      this, &ZVDateEditorPanelController::windowLostKey, WindowDidResignKeyNotification, DateEditorCategory,
      m_window.get());
  rebuildDateMenu();
}

ZVDateEditorPanelController::~ZVDateEditorPanelController() {
  ZVNotificationCenter::defaultCenter().removeObserverCategory(this, DateEditorCategory);
  // The animation's slots capture this, so it must not run on into destruction.
  if (m_animation) m_animation->stop();
}

void ZVDateEditorPanelController::setOutlets(ZVTitlelessKeyWindow* window, Menu* menu, View* calendarView,
                                             PopUpButton* formatPopUp) {
  m_window = Ref<ZVTitlelessKeyWindow>(window);
  m_menu = Ref<Menu>(menu);
  m_calendarView = WeakRef<View>(calendarView);
  m_formatPopUp = WeakRef<PopUpButton>(formatPopUp);
}

// ---- Properties --------------------------------------------------------------------

void ZVDateEditorPanelController::setDate(const Date& date) {
  willChangeValueForKey(QStringLiteral("date"));
  m_date = date;
  didChangeValueForKey(QStringLiteral("date"));
}

// Announced under the combined key, because the pop-up's binding and the controller's own
// observing use that one.
void ZVDateEditorPanelController::setDateStyle(uint64_t style) {
  willChangeValueForKey(DateAndTimeStyleKey);
  m_dateStyle = style;
  didChangeValueForKey(DateAndTimeStyleKey);
}

void ZVDateEditorPanelController::setTimeStyle(uint64_t style) {
  willChangeValueForKey(DateAndTimeStyleKey);
  m_timeStyle = style;
  didChangeValueForKey(DateAndTimeStyleKey);
}

// Each style must fit in 16 bits, or it would spill into the other half or be cut off. Date style
// 2 and time style 1 give 131073.
uint32_t ZVDateEditorPanelController::dateAndTimeStyle() const { return uint32_t(m_dateStyle << 16 | m_timeStyle); }

// The reverse split: 131073 >> 16 is 2 and 131073 & 0xffff is 1. Both halves change within one
// notification, so observers never see a new date style with an old time style.
void ZVDateEditorPanelController::setDateAndTimeStyle(uint32_t styles) {
  willChangeValueForKey(DateAndTimeStyleKey);
  m_dateStyle = styles >> 16;
  m_timeStyle = styles & 0xffff;
  didChangeValueForKey(DateAndTimeStyleKey);
}

void ZVDateEditorPanelController::setUpdateOnOpen(bool update) {
  willChangeValueForKey(QStringLiteral("updateOnOpen"));
  m_updateOnOpen = update;
  didChangeValueForKey(QStringLiteral("updateOnOpen"));
}

// Goes through setDate, so the pickers, the menu titles and the delegate all follow.
void ZVDateEditorPanelController::setDateToToday(Object*) { setDate(Date::now()); }

// ---- Observing ---------------------------------------------------------------------

void ZVDateEditorPanelController::startObserving() {
  // The panel can be opened again while still open; the flag keeps the observers from being added
  // twice, and keeps stopObserving from removing ones that were never added.
  if (m_isObserving) return;
  m_isObserving = true;
  for (const QString& key : ObservedKeys) addObserver(this, key);
}

void ZVDateEditorPanelController::stopObserving() {
  if (!m_isObserving) return;
  m_isObserving = false;
  for (const QString& key : ObservedKeys) removeObserver(this, key);
}

void ZVDateEditorPanelController::observeValueForKeyPath(const QString& keyPath, Object* object, const Change& change,
                                                         void* context) {
  if (object != this) {
    ZVNibController::observeValueForKeyPath(keyPath, object, change, context);
    return;
  }
  // Keeps the controller alive during the delegate call, whatever the delegate releases. The
  // delegate is held in the same way below.
  Ref<ZVDateEditorPanelController> hold(this);
  // The menu titles depend on the date alone; a change of style or of the update switch does not
  // alter them.
  if (keyPath == QLatin1String("date")) rebuildDateMenu();
  Ref<Object> d(delegate());
  // The delegate is stored as a plain Object, so one that does not implement the interface is
  // skipped. Despite its name, the call is made for changes of the date and the update switch too.
  if (auto* delegate = dynamic_cast<ZVDateEditorPanelDelegate*>(d.get())) delegate->dateFormatDidChangeForDateEditor(*this);
}

void ZVDateEditorPanelController::rebuildDateMenu() {
  if (!m_menu) return;
  // A copy of the list, because items are removed from the menu inside the loop.
  const std::vector<Ref<MenuItem>> items = m_menu->items();
  for (const Ref<MenuItem>& item : items) {
    if (item->tag() == 0) {
      m_menu->removeItem(item.get());
      continue;
    }
    const uint64_t tag = uint64_t(item->tag());
    // Each item shows the current date in its own format: tag 131073 is unpacked to date style 2
    // and time style 1.
    item->setTitle(descriptionWithDateStyleTimeStyle(m_date, int(tag >> 16 & 0xffff), int(tag & 0xffff)));
  }
  if (Ref<PopUpButton> popUp = m_formatPopUp.lock()) {
    // The titles have changed beneath the pop-up, so it is brought up to date before the current
    // format is selected again.
    popUp->synchronizeTitlesAndSelectedItem();
    popUp->selectItemWithTag(dateAndTimeStyle());
  }
}

// ---- Showing -----------------------------------------------------------------------

void ZVDateEditorPanelController::setCalendarShown(bool shown) {
  // More than a shortcut: the frame is changed by a difference, so a repeated call would move the
  // edge a second time.
  if (shown == m_calendarShown) return;
  willChangeValueForKey(QStringLiteral("calendarShown"));
  m_calendarShown = shown;
  didChangeValueForKey(QStringLiteral("calendarShown"));
  Ref<View> calendar = m_calendarView.lock();
  if (!calendar || !m_window) return;
  // The top edge stays; the bottom moves by the calendar's height.
  const double height = calendar->frame().size.height;
  Rect frame = m_window->frame();
  // The origin is the bottom left corner, so moving it by the opposite of the change in height
  // keeps the top fixed. Hiding a calendar 168 high in a panel 276 high at y 400 gives y 568 and
  // height 108; the top is 676 both times.
  frame.origin.y += shown ? -height : height;
  frame.size.height += shown ? height : -height;
  // Hidden before the panel shrinks and, below, shown after it has grown, so the calendar is not
  // visible while the panel is too small for it.
  if (!shown) calendar->setHidden(true);
  Ref<Screen> screen = m_window->screen();
  m_window->setFrame(rectInsideScreenForRect(screen.get(), frame), true);
  if (shown) calendar->setHidden(false);
}

void ZVDateEditorPanelController::openAtLocation(Point point, Window* window) {
  if (!m_window) return;
  // Done before observing starts, so preparing the panel is not reported to the delegate as an
  // edit.
  rebuildDateMenu();
  startObserving();
  // Comes before the placing, so that the panel is positioned at its small size.
  setCalendarShown(false);
  // Transparent before it is ordered in, so it does not flash at full opacity ahead of the fade.
  m_window->setAlphaValue(0);
  m_window->displayNextToRect(makeRect(point.x, point.y, 0, 0), window);
  // The panel must become key, since losing key status is what closes it.
  m_window->makeKeyAndOrderFront();
  fade(true);
}

void ZVDateEditorPanelController::fade(bool in) {
  // Stopping a Qt animation early does not emit finished, so an interrupted fade does not run
  // fadeEnded; the fade that replaces it does.
  if (m_animation) m_animation->stop();
  const double target = in ? 1 : 0;
  // Qt animations need a running application to advance. Without one the final opacity is set
  // directly and the end step is called by hand.
  if (!QCoreApplication::instance()) {
    m_window->setAlphaValue(target);
    fadeEnded();
    return;
  }
  // Made once and reused, so its signals are connected a single time.
  if (!m_animation) {
    m_animation = std::make_unique<QVariantAnimation>();
    QObject::connect(m_animation.get(), &QVariantAnimation::valueChanged, [this](const QVariant& value) {
      if (m_window) m_window->setAlphaValue(value.toDouble());
    });
    QObject::connect(m_animation.get(), &QVariantAnimation::finished, [this] { fadeEnded(); });
  }
  m_animation->setDuration(FadeMilliseconds);
  // Starts from the present opacity: a panel that loses key status at 0.4 fades from 0.4 to 0
  // without jumping to 1 first.
  m_animation->setStartValue(m_window->alphaValue());
  m_animation->setEndValue(target);
  m_animation->start();
}

void ZVDateEditorPanelController::fadeEnded() {
  // Called after fades in both directions; an opacity above 0 means the panel has just faded in
  // and must stay.
  if (!m_window || m_window->alphaValue() > 0) return;
  Ref<ZVTitlelessKeyWindow> window = m_window;
  // Detached from its parent before it is ordered out, so the hidden panel does not remain among
  // that window's children. The opacity is then put back to 1 while nothing is visible.
  if (Window* parent = window->parentWindow()) parent->removeChildWindow(window.get());
  window->orderOut();
  window->setAlphaValue(1);
}

void ZVDateEditorPanelController::windowLostKey(const Notification&) {
  Ref<ZVDateEditorPanelController> hold(this);
  // Observing ends before the delegate is told, so later changes of the properties are not
  // reported for a closed panel. The delegate hears of the closing while the fade may still be
  // running.
  stopObserving();
  fade(false);
  Ref<Object> d(delegate());
  if (auto* delegate = dynamic_cast<ZVDateEditorPanelDelegate*>(d.get())) delegate->dateEditorPanelDidClose(*this);
}

}  // namespace vg
