// A window's Return, Enter and Escape click its default and cancel buttons.
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Events/Event.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

namespace {
Button* findButtonWithKeyEquivalent(View* view, const QString& key) {
  if (!view || view->isHidden()) return nullptr;
  if (auto* button = dynamic_cast<Button*>(view); button && button->keyEquivalent() == key && button->isEnabled())
    return button;
  for (const Ref<View>& sub : view->subviews())
    if (Button* found = findButtonWithKeyEquivalent(sub.get(), key)) return found;
  return nullptr;
}

// The key equivalent a plain Return, Enter or Escape stands for; empty for other keys.
QString buttonKeyOf(const Event& event) {
  if (event.modifierFlags() & (ModifierCommand | ModifierControl | ModifierOption)) return {};
  const QString& characters = event.characters();
  if (characters == QLatin1String("\r") || characters == QString(QChar(0x03))) return QStringLiteral("\r");
  if (characters == QString(QChar(0x1B))) return characters;
  return {};
}
}  // namespace

Button* Window::buttonWithKeyEquivalent(const QString& key) const {
  return key.isEmpty() ? nullptr : findButtonWithKeyEquivalent(m_contentView.get(), key);
}

bool Window::performButtonKeyEquivalent(const Event& event) {
  Ref<Button> button(buttonWithKeyEquivalent(buttonKeyOf(event)));
  if (!button) return false;
  button->performClick();
  return true;
}

}  // namespace vg
