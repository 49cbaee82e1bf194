/*
 * Holds an item's properties and copies them to a QAction, which exists once qAction() has been
 * called with a widget application. Setters for what is shown store the value first and then pass
 * it on, mostly through updateAction, which writes the whole state again and does nothing without
 * a QAction. A click on the QAction and a matched key press both end in performAction, which
 * validates the item before sending its action.
 */
#include "Platform/UI/Menus/MenuItem.h"

#include <QAction>
#include <QMenu>
#include <algorithm>

#include "Platform/Graphics/Font.h"
#include "Platform/UI/Application/Application.h"
#include "Platform/UI/Fonts/FontConversion.h"
#include "Platform/UI/Images/ImageConversion.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Images/RasterImage.h"
#include "Platform/UI/Menus/KeyEquivalent.h"
#include "Platform/UI/Menus/Menu.h"
#include "Platform/UI/Menus/LiteralTitle.h"

namespace vg {

VG_DEFINE_CLASS(MenuItem)

MenuItem::~MenuItem() { delete m_qAction; }

Ref<MenuItem> MenuItem::create(const QString& title, const QString& action, const QString& keyEquivalent) {
  auto item = make<MenuItem>();
  item->m_title = title;
  item->m_action = action;
  item->m_keyEquivalent = keyEquivalent;
  return item;
}

Ref<MenuItem> MenuItem::separatorItem() {
  auto item = make<MenuItem>();
  item->m_separator = true;
  item->m_enabled = false;
  return item;
}

void MenuItem::setTitle(const QString& title) {
  m_title = title;
  updateAction();
}

void MenuItem::setTitleFont(Font* font, double minimumLineHeight) {
  m_titleFont = Ref<Font>(font);
  // Without a font the minimum height has no meaning and returns to 0; a negative height also
  // counts as 0.
  m_titleMinimumLineHeight = font ? std::max(0.0, minimumLineHeight) : 0;
  updateAction();
}

void MenuItem::setIndentationLevel(int level) {
  // Levels outside the range are pulled in: -1 becomes 0 and 20 becomes 15.
  m_indentationLevel = std::clamp(level, 0, 15);
  updateAction();
}

// Four spaces for each level, so level 2 puts eight before the title.
QString MenuItem::displayedTitle() const { return QString(m_indentationLevel * 4, QLatin1Char(' ')) + m_title; }

void MenuItem::setKeyEquivalent(const QString& key) {
  m_keyEquivalent = key;
  updateAction();
}

void MenuItem::setKeyEquivalentModifierMask(uint64_t mask) {
  m_keyModifiers = mask;
  updateAction();
}

bool MenuItem::matchesKeyEvent(const Event& event) const {
  if (m_keyEquivalent.isEmpty() || m_separator || event.type() != EventType::KeyDown) return false;
  const uint64_t relevant = ModifierCommand | ModifierOption | ModifierControl | ModifierShift;
  // Both sides are cut down to these four modifiers, so any other flag the event carries cannot
  // spoil the match.
  uint64_t wanted = m_keyModifiers & relevant;
  const QChar key = m_keyEquivalent.at(0);
  // "S" with the Command mask therefore asks for Command and Shift, while "s" asks for Command
  // alone.
  if (key.isLetter() && key.isUpper()) wanted |= ModifierShift;
  uint64_t flags = event.modifierFlags() & relevant;
  // A symbol typed with Shift ("+", "_") says so itself: the Shift is not asked for again.
  if (!key.isLetter() && !(wanted & ModifierShift)) flags &= ~ModifierShift;
  // The match is exact: an extra Option held with Command and "s" makes it fail.
  if (flags != wanted) return false;
  // Case is ignored because Shift was settled above and may have changed the letter's case in the
  // event.
  return event.charactersIgnoringModifiers().compare(QString(key), Qt::CaseInsensitive) == 0;
}

void MenuItem::setEnabled(bool enabled) {
  m_enabled = enabled;
  if (m_qAction) m_qAction->setEnabled(enabled);
}

void MenuItem::setHidden(bool hidden) {
  m_hidden = hidden;
  if (m_qAction) m_qAction->setVisible(!hidden);
}

void MenuItem::setState(ControlStateValue state) {
  m_state = state;
  updateAction();
}

void MenuItem::setToolTip(const QString& toolTip) {
  m_toolTip = toolTip;
  updateAction();
}

void MenuItem::setImage(RasterImage* image) {
  m_image = Ref<RasterImage>(image);
  updateAction();
}

void MenuItem::setSubmenu(Menu* submenu) {
  if (m_submenu) m_submenu->setSupermenu(nullptr);
  m_submenu = Ref<Menu>(submenu);
  if (m_submenu) {
    // If the item is in no menu yet this sets null, and Menu::attachItem makes the link when the
    // item is added.
    m_submenu->setSupermenu(menu());
    // An untitled submenu takes the item's title as it is now; renaming the item later does not
    // rename the submenu.
    if (m_submenu->title().isEmpty()) m_submenu->setTitle(m_title);
  }
  updateAction();
}

bool MenuItem::performAction() {
  if (m_separator || m_action.isEmpty()) return false;
  // The action may remove the item from its menu or release it, so both are held until it returns.
  Ref<MenuItem> hold(this);
  Ref<Menu> owner(menu());
  // With autoenabling off, or outside a menu, the stored flag decides.
  const bool enabled = (owner && owner->autoenablesItems()) ? owner->validateItem(*this) : m_enabled;
  setEnabled(enabled);
  if (!enabled) return false;
  return Application::shared().sendAction(m_action, target(), this);
}

QAction* MenuItem::qAction() {
  if (!m_qAction && haveWidgetApplication()) {
    m_qAction = new QAction();
    // The destructor deletes the QAction, so the captured `this` cannot be used after the item is
    // gone.
    QObject::connect(m_qAction, &QAction::triggered, [this] { performAction(); });
    updateAction();
  }
  return m_qAction;
}

void MenuItem::updateAction() {
  if (!m_qAction) return;
  m_qAction->setSeparator(m_separator);
  m_qAction->setText(literalTitle(displayedTitle()));
  m_qAction->setFont(m_titleFont ? qFontFromFont(*m_titleFont) : QFont());
  m_qAction->setEnabled(m_enabled);
  m_qAction->setVisible(!m_hidden);
  m_qAction->setToolTip(m_toolTip);
  // Mixed makes the action checkable but leaves it unchecked, as the next line checks it for On
  // alone.
  m_qAction->setCheckable(m_state != ControlStateValue::Off);
  m_qAction->setChecked(m_state == ControlStateValue::On);
  // Shown beside the item; performed through the main menu's key equivalents.
  m_qAction->setShortcut(keySequenceForKeyEquivalent(m_keyEquivalent, m_keyModifiers));
  m_qAction->setShortcutContext(Qt::WidgetShortcut);
  m_qAction->setIcon(iconFromImage(m_image.get()));
  // Asking for the submenu's QMenu creates it along with its items' actions, so this call builds
  // the whole tree below the item.
  if (m_submenu) m_qAction->setMenu(m_submenu->qMenu());
}

}  // namespace vg
