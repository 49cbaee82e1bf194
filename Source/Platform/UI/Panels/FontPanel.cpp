/*
 * Keeps the chosen family, face and size, and lets a receiver apply just the part that changed. A
 * choice made in the lists or the size field updates these fields, notes in m_changed what moved
 * and calls send. While send dispatches "changeFont:", the receiver calls back into convertFont,
 * which reads m_action and m_changed. Both are reset afterwards, so convertFont called outside a
 * send returns the font it was given. setPanelFont works the other way, from the selection to the
 * panel, and sends nothing.
 */
#include "Platform/UI/Panels/FontPanel.h"

#include <QListWidget>
#include <QSignalBlocker>
#include <algorithm>
#include <cmath>
#include <functional>

#include "Platform/Graphics/Font.h"
#include "Platform/Text/FontManager.h"
#include "Platform/UI/Application/Application.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Controls/TextField.h"
#include "Platform/UI/Screens/Screen.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {

VG_DEFINE_CLASS(FontPanel)

// A single-choice list of names (families, faces, sizes).
class FontPanelList : public Control {
 public:
  // Called after m_selected has been updated, and only for a choice by the user; setSelected does
  // not call it.
  std::function<void(const QString&)> chose;

  const QStringList& items() const { return m_items; }
  void setItems(const QStringList& items) {
    m_items = items;
    updateWidget();
  }
  const QString& selected() const { return m_selected; }
  void setSelected(const QString& item) {
    m_selected = item;
    updateWidget();
  }
  // What a click on a row does.
  void userSelected(const QString& item) {
    if (!m_items.contains(item)) return;
    m_selected = item;
    if (chose) chose(item);
  }

 protected:
  QWidget* makeControlWidget() override {
    auto* list = new QListWidget();
    QObject::connect(list, &QListWidget::currentTextChanged, [this](const QString& text) {
      // Qt emits this signal for changes made in code as well. m_updating holds back those that
      // updateWidget causes; without it, showing the selection's font would send "changeFont:" as
      // if a row had been clicked.
      if (!m_updating && text != m_selected) userSelected(text);
    });
    return list;
  }
  void updateWidget() override {
    auto* list = static_cast<QListWidget*>(controlWidget());
    if (!list) return;
    m_updating = true;
    if (list->count() != m_items.size() || (list->count() && list->item(0)->text() != m_items.front())) {
      list->clear();
      list->addItems(m_items);
    }
    const QList<QListWidgetItem*> found = list->findItems(m_selected, Qt::MatchExactly);
    if (!found.isEmpty()) {
      list->setCurrentItem(found.front());
      list->scrollToItem(found.front());
    } else {
      // A value missing from the list is normal: a size of 10.5 has no row among the standard
      // sizes, so no row stays current.
      list->setCurrentRow(-1);
    }
    m_updating = false;
  }

 private:
  QStringList m_items;
  QString m_selected;
  bool m_updating = false;
};

namespace {

// The Ref lives on the heap and is not deleted, so the panel is not destroyed along with the
// static objects at exit. A null pointer means no panel yet, which lets sharedFontPanelExists
// answer without making one.
Ref<FontPanel>*& sharedPanelStorage() {
  static Ref<FontPanel>* panel = nullptr;
  return panel;
}

const QStringList& standardSizes() {
  static const QStringList sizes{"9", "10", "11", "12", "13", "14", "18", "24", "36", "48", "64", "72", "96", "144"};
  return sizes;
}

constexpr double MinimumSize = 1, MaximumSize = 1000;

// Four significant digits and no trailing zeros: 12 gives "12", the same text as the entry in
// standardSizes, which the exact match in the size list depends on. 10.5 gives "10.5".
QString sizeText(double size) { return QString::number(size, 'g', 4); }

}  // namespace

FontPanel::FontPanel() = default;
FontPanel::~FontPanel() = default;

FontPanel& FontPanel::shared() {
  Ref<FontPanel>*& storage = sharedPanelStorage();
  if (!storage) {
    // Stored before it is built, so a call to shared from within the set-up finds this panel and
    // does not make a second one.
    storage = new Ref<FontPanel>(make<FontPanel>());
    (*storage)->initWithContentRect(makeRect(0, 0, 420, 300),
                                    WindowStyleTitled | WindowStyleClosable | WindowStyleUtility);
    (*storage)->setTitle(QObject::tr("Fonts"));
    (*storage)->build();
    (*storage)->placeOnScreen();
  }
  return **storage;
}

bool FontPanel::sharedFontPanelExists() { return sharedPanelStorage() != nullptr; }

// Where the panel was last, else near the top right of the screen.
void FontPanel::placeOnScreen() {
  const QString name = QStringLiteral("FontPanel");
  if (!setFrameUsingName(name)) {
    if (Ref<Screen> screen = this->screen()) {
      const Rect visible = screen->visibleFrame();
      const Size size = frame().size;
      // On a visible area of 1920 by 1080 at the origin, a frame of 420 by 320 goes to x = 1920 -
      // 420 - 300 = 1200 and y = 1080 - 320 - 80 = 680.
      setFrameOrigin(makePoint(visible.origin.x + visible.size.width - size.width - 300,
                               visible.origin.y + visible.size.height - size.height - 80));
    }
  }
  setFrameAutosaveName(name);
}

void FontPanel::describe(ClassBuilder<FontPanel>& b) {
  // The buttons made in build name their actions by these strings, so the two places must be
  // changed together.
  b.action("modifyFontSizeUp:", &FontPanel::modifyFontSizeUp);
  b.action("modifyFontSizeDown:", &FontPanel::modifyFontSizeDown);
}

void FontPanel::build() {
  setBecomesKeyOnlyIfNeeded(true);
  View* content = contentView();
  auto label = [content](const QString& text, const Rect& frame) {
    Ref<TextField> l = TextField::labelWithString(text);
    l->setFrame(frame);
    content->addSubview(l.get());
  };
  // y grows upward: the family and face lists span 46 to 270 with their labels above at 274, and
  // the buttons sit below at 10. The size field takes 246 to 270, so its list stops at 240.
  label(QObject::tr("Family"), makeRect(10, 274, 180, 18));
  label(QObject::tr("Typeface"), makeRect(200, 274, 130, 18));
  label(QObject::tr("Size"), makeRect(340, 274, 70, 18));
  m_familyList = make<FontPanelList>();
  m_familyList->initWithFrame(makeRect(10, 46, 180, 224));
  m_familyList->setItems(families());
  m_familyList->chose = [this](const QString& family) { userChoseFamily(family); };
  m_faceList = make<FontPanelList>();
  m_faceList->initWithFrame(makeRect(200, 46, 130, 224));
  m_faceList->chose = [this](const QString& face) { userChoseFace(face); };
  m_sizeField = TextField::create(makeRect(340, 246, 70, 24));
  m_sizeField->addUserChangeObserver([this](Control& c) { sizeEdited(c.stringValue()); });
  m_sizeList = make<FontPanelList>();
  m_sizeList->initWithFrame(makeRect(340, 46, 70, 194));
  m_sizeList->setItems(standardSizes());
  m_sizeList->chose = [this](const QString& size) { userChoseSize(size.toDouble()); };
  m_smaller = Button::create(makeRect(200, 10, 100, 28), ButtonType::MomentaryPush, QObject::tr("Smaller"));
  m_smaller->setTarget(this);
  m_smaller->setAction(QStringLiteral("modifyFontSizeDown:"));
  m_bigger = Button::create(makeRect(310, 10, 100, 28), ButtonType::MomentaryPush, QObject::tr("Bigger"));
  m_bigger->setTarget(this);
  m_bigger->setAction(QStringLiteral("modifyFontSizeUp:"));
  for (View* v : {static_cast<View*>(m_familyList.get()), static_cast<View*>(m_faceList.get()),
                  static_cast<View*>(m_sizeField.get()), static_cast<View*>(m_sizeList.get()),
                  static_cast<View*>(m_smaller.get()), static_cast<View*>(m_bigger.get())})
    content->addSubview(v);
  m_sizeField->setStringValue(sizeText(m_size));
  // Comes last because it fills the controls made above. It tests only m_sizeField before it uses
  // m_sizeList too, so those two must exist together.
  setPanelFont(Font::userFontOfSize(12).get());
}

QStringList FontPanel::families() const {
  QStringList all = FontManager::shared().availableFontFamilies();
  all.sort(Qt::CaseInsensitive);
  all.removeDuplicates();
  return all;
}

QStringList FontPanel::facesOfSelectedFamily() const {
  QStringList faces;
  // Members that share a style name appear as one row; convertFont then takes the first member
  // with that name.
  for (const FontMember& member : FontManager::shared().availableMembersOfFontFamily(m_family))
    if (!faces.contains(member.styleName)) faces.push_back(member.styleName);
  return faces;
}

void FontPanel::showFaces() {
  if (!m_faceList) return;
  m_faceList->setItems(facesOfSelectedFamily());
  m_faceList->setSelected(m_face);
}

// A null font clears m_font but leaves the last family, face and size showing. With several fonts
// selected no family is highlighted, yet m_family is still set and the face list still shows its
// faces.
void FontPanel::setPanelFont(Font* font, bool isMultiple) {
  m_font = Ref<Font>(font);
  m_multiple = isMultiple;
  if (font) {
    m_family = font->familyName();
    m_face = font->faceName();
    m_size = font->pointSize();
  }
  if (m_familyList) m_familyList->setSelected(isMultiple ? QString() : m_family);
  showFaces();
  if (m_sizeField) {
    m_sizeField->setStringValue(sizeText(m_size));
    m_sizeList->setSelected(sizeText(m_size));
  }
}

Ref<Font> FontPanel::convertFont(const Font& font) const {
  FontManager& manager = FontManager::shared();
  Ref<Font> converted(const_cast<Font*>(&font));
  switch (m_action) {
    case FontAction::SizeUp:
      // Steps from the size of the font passed in, not from m_size, so a selection of 10 and 24
      // points becomes 11 and 25 and keeps its contrast. The limits hold here too: 999.5 goes to
      // 1000.
      return manager.convertFontToSize(converted, std::min(font.pointSize() + 1, MaximumSize));
    case FontAction::SizeDown:
      return manager.convertFontToSize(converted, std::max(font.pointSize() - 1, MinimumSize));
    case FontAction::ViaPanel:
      break;
    default:
      return converted;
  }
  // Family first, since the face is then looked up among the members of the family the font has
  // now. If none has the chosen style name, the font keeps the face it got from the family step.
  // Parts without a bit in m_changed are left alone, so choosing a size does not flatten mixed
  // families.
  if (m_changed & FamilyChanged) converted = manager.convertFontToFamily(converted, m_family);
  if (m_changed & FaceChanged) {
    for (const FontMember& member : manager.availableMembersOfFontFamily(converted->familyName()))
      if (member.styleName == m_face) {
        converted = manager.convertFontToFace(converted, member.postScriptName);
        break;
      }
  }
  if (m_changed & SizeChanged) converted = manager.convertFontToSize(converted, m_size);
  return converted;
}

void FontPanel::send(FontAction action) {
  // Receivers run arbitrary code during the dispatch; the reference keeps the panel alive for the
  // two resets after it.
  Ref<FontPanel> hold(this);
  m_action = action;
  Application::shared().sendAction(QStringLiteral("changeFont:"), nullptr, this);
  m_action = FontAction::NoFontChange;
  m_changed = 0;
}

void FontPanel::userChoseFamily(const QString& family) {
  if (family.isEmpty()) return;
  m_family = family;
  if (m_familyList) m_familyList->setSelected(family);
  // Keep the face when the new family has it, else take its first.
  const QStringList faces = facesOfSelectedFamily();
  // For example, with "Bold Italic" chosen, a family that offers "Book" and "Regular" switches to
  // "Regular", and one with only "Book" and "Heavy" to its first. A family without members leaves
  // m_face as it was.
  if (!faces.contains(m_face) && !faces.isEmpty())
    m_face = faces.contains(QStringLiteral("Regular")) ? QStringLiteral("Regular") : faces.front();
  showFaces();
  m_changed = FamilyChanged | FaceChanged;
  send(FontAction::ViaPanel);
}

void FontPanel::userChoseFace(const QString& styleName) {
  if (styleName.isEmpty()) return;
  m_face = styleName;
  if (m_faceList) m_faceList->setSelected(styleName);
  // The face was picked from the list of m_family, so the family goes along: a font of another
  // family moves to this one before the face is looked up.
  m_changed = FamilyChanged | FaceChanged;
  send(FontAction::ViaPanel);
}

void FontPanel::userChoseSize(double size) {
  // Infinite, NaN, zero and negative sizes are dropped without a send; other sizes are brought
  // into range, so 0.5 becomes 1 and 2000 becomes 1000.
  if (!std::isfinite(size) || size <= 0) return;
  m_size = std::clamp(size, MinimumSize, MaximumSize);
  if (m_sizeField) {
    m_sizeField->setStringValue(sizeText(m_size));
    m_sizeList->setSelected(sizeText(m_size));
  }
  m_changed = SizeChanged;
  send(FontAction::ViaPanel);
}

void FontPanel::sizeEdited(const QString& text) {
  bool ok = false;
  const double size = text.trimmed().toDouble(&ok);
  // Text such as "abc", "0" or "-3" marks the field and sends nothing, so the fonts keep their
  // size while the user is still typing. A size that is merely too large is not marked, as
  // userChoseSize clamps it.
  m_sizeMarked = !ok || !std::isfinite(size) || size <= 0;
  // On the field's outer widget: the text field restyles its own line edit as it updates.
  if (QWidget* w = m_sizeField->widget())
    w->setStyleSheet(m_sizeMarked ? QStringLiteral("QLineEdit { border: 2px solid #d02020; }") : QString());
  if (m_sizeMarked) return;
  userChoseSize(size);
}

void FontPanel::modifyFontSizeUp(Object*) {
  // Moves only the panel's own number. m_changed is not needed, because convertFont handles size
  // steps by m_action alone.
  m_size = std::min(m_size + 1, MaximumSize);
  if (m_sizeField) m_sizeField->setStringValue(sizeText(m_size));
  send(FontAction::SizeUp);
}

void FontPanel::modifyFontSizeDown(Object*) {
  m_size = std::max(m_size - 1, MinimumSize);
  if (m_sizeField) m_sizeField->setStringValue(sizeText(m_size));
  send(FontAction::SizeDown);
}

void FontPanel::updateEnabledModes() {
  unsigned modes = FontPanelStandardModesMask;
  Application& app = Application::shared();
  // When the panel itself is key, the main window is asked instead. Only the first usable window
  // counts, and in it the nearest responder that implements FontPanelValidation; if there is none,
  // everything stays enabled. An answer of 2 enables the size controls and disables both the
  // family and face lists.
  for (Window* window : {app.keyWindow(), app.mainWindow()}) {
    if (!window || window == this) continue;
    for (Responder* r = window->firstResponder(); r; r = r->nextResponder())
      if (auto* v = dynamic_cast<FontPanelValidation*>(r)) {
        modes = v->validModesForFontPanel();
        break;
      }
    break;
  }
  const bool face = modes & FontPanelFaceModeMask, size = modes & FontPanelSizeModeMask;
  if (m_familyList) m_familyList->setEnabled(face), m_faceList->setEnabled(face);
  if (m_sizeField) m_sizeField->setEnabled(size), m_sizeList->setEnabled(size);
  if (m_bigger) m_bigger->setEnabled(size), m_smaller->setEnabled(size);
}

}  // namespace vg
