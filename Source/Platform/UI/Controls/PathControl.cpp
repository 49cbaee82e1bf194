/*
 * Splits a URL or file path into component cells and shows them as tool buttons, in a row or as
 * one button with a menu. The cell owns the URL and the components and reports each replacement to
 * its control, which forgets the last clicked component and rebuilds the buttons. Buttons and menu
 * entries know their component only by index, so they must be rebuilt whenever the list changes. A
 * click or menu choice leads to the action, a drag to the pasteboard.
 */
#include "Platform/UI/Controls/PathControl.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QToolButton>
#include <QUrl>

#include "Platform/UI/Controls/ButtonRow.h"
#include "Platform/UI/Images/ImageConversion.h"
#include "Platform/UI/Images/FileIcons.h"
#include "Platform/UI/Pasteboard/Pasteboard.h"
#include "Platform/UI/Pasteboard/PasteboardTypes.h"
#include "Platform/UI/Menus/LiteralTitle.h"

namespace vg {

VG_DEFINE_CLASS(PathComponentCell)
VG_DEFINE_CLASS(PathCell)
VG_DEFINE_CLASS(PathControl)

namespace {

// A text with a scheme ("file:", "https:") is a URL; anything else a file path.
QUrl parsedURL(const QString& text) {
  static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
  if (scheme.match(text).hasMatch()) {
    const QUrl url(text, QUrl::TolerantMode);
    if (url.isValid()) return url;
  }
  return QUrl::fromLocalFile(text);
}

// A component button: a click chooses it, a drag past the platform's distance drags it.
class PathComponentButton : public QToolButton {
 public:
  PathComponentButton(PathControl* control, int index) : m_control(control), m_index(index) {
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setFocusPolicy(Qt::TabFocus);
    QObject::connect(this, &QToolButton::clicked, [this] { m_control->userClickedComponent(m_index); });
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    m_pressAt = event->position().toPoint();
    m_dragged = false;
    QToolButton::mousePressEvent(event);
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    if (!m_dragged && (event->buttons() & Qt::LeftButton) &&
        (event->position().toPoint() - m_pressAt).manhattanLength() >= QApplication::startDragDistance()) {
      // Set before the drag starts, so later moves of the same press cannot start a second one.
      m_dragged = true;
      // Qt reports a click only if the button is still down at release, so raising it here keeps a
      // drag from also counting as a click.
      setDown(false);
      // Keeps the control alive until the drag call returns, whatever the code run during it
      // releases.
      Ref<PathControl> hold(m_control);
      m_control->startDragOfComponent(m_index);
      return;
    }
    QToolButton::mouseMoveEvent(event);
  }

 private:
  PathControl* m_control;
  int m_index;
  QPoint m_pressAt;
  bool m_dragged = false;
};

}  // namespace

Ref<PathComponentCell> PathComponentCell::create(const QString& title, const QString& url, RasterImage* image) {
  auto cell = make<PathComponentCell>();
  cell->title = title;
  cell->url = url;
  cell->image = Ref<RasterImage>(image);
  return cell;
}

// Empty text leaves an empty URL and no components. Otherwise the parsed form of the text is kept,
// so a plain path reads back as a file URL.
void PathCell::setURL(const QString& text) {
  std::vector<Ref<PathComponentCell>> components;
  m_url = text.isEmpty() ? QString() : parsedURL(text).toString();
  if (!text.isEmpty()) {
    const QUrl url = parsedURL(text);
    const bool local = url.isLocalFile();
    // Scheme and host stay while the path grows part by part: /a/b gives a component "a" with path
    // /a, then "b" with path /a/b. Query and fragment are left out of the components but remain in
    // the kept URL.
    QUrl prefix = url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
    // A web address starts with its host as a component of its own; a local file starts with its
    // first folder.
    if (!local && !url.host().isEmpty()) components.push_back(PathComponentCell::create(url.host(), prefix.toString()));
    QString path;
    for (const QString& part : url.path().split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
      path += QLatin1Char('/') + part;
      prefix.setPath(path);
      Ref<RasterImage> icon = local ? iconForFile(path) : nullptr;
      components.push_back(PathComponentCell::create(part, prefix.toString(), icon.get()));
    }
  }
  // Going through the setter is what makes the control rebuild its buttons.
  setPathComponentCells(std::move(components));
}

// Replaces the components only; the kept URL stays as it was. A cell that is in no control just
// stores them.
void PathCell::setPathComponentCells(std::vector<Ref<PathComponentCell>> cells) {
  m_components = std::move(cells);
  if (PathControl* control = controlView()) control->componentsChanged();
}

PathControl::~PathControl() = default;

Ref<PathControl> PathControl::create(const Rect& frame, PathStyle style) {
  auto control = make<PathControl>();
  // The style is set before initialization, so a widget built from then on already has the right
  // form.
  control->m_style = style;
  control->initWithFrame(frame);
  return control;
}

Ref<PathCell> PathControl::makeCell() const { return make<PathCell>(); }

PathCell* PathControl::cell() const {
  // The cell comes from makeCell, so a subclass can supply its own kind by overriding that.
  return m_cell.get(this, [this] { return makeCell(); });
}

void PathControl::setCell(PathCell* cell) {
  m_cell.put(cell, this);
  componentsChanged();
}

void PathControl::setPathStyle(PathStyle style) {
  m_style = style;
  updateWidget();
}

QString PathControl::url() const { return cell()->url(); }

void PathControl::setURL(const QString& url) {
  cell()->setURL(url);
  // Stores the cell's form of the URL rather than the text passed in, so the control's value
  // agrees with url().
  storeValue(Value(cell()->url()));
}

void PathControl::componentsChanged() {
  // The clicked component may no longer be in the list, so it is dropped before the buttons are
  // rebuilt.
  m_clicked = nullptr;
  updateWidget();
}

void PathControl::userClickedComponent(int index) {
  const auto& components = cell()->pathComponentCells();
  if (index < 0 || index >= int(components.size()) || !isEnabled()) return;
  // Recorded before the action goes out, so that its receiver can ask which component was clicked.
  m_clicked = components[size_t(index)];
  userActed();
}

unsigned PathControl::draggingSourceOperationMask(DraggingContext) const { return DragOperationCopy | DragOperationLink; }

unsigned PathControl::startDragOfComponent(int index) {
  const auto& components = cell()->pathComponentCells();
  if (index < 0 || index >= int(components.size())) return DragOperationNone;
  const QUrl url(components[size_t(index)]->url);
  Ref<Pasteboard> pasteboard = Pasteboard::dragPasteboard();
  pasteboard->clearContents();
  pasteboard->setString(url.toString(), url.isLocalFile() ? PasteboardTypeFileURL : PasteboardTypeURL);
  // Where the drop will land is not known yet, so the operations allowed inside and outside the
  // application are combined.
  const unsigned allowed = draggingSourceOperationMask(DraggingContext::OutsideApplication) |
                           draggingSourceOperationMask(DraggingContext::WithinApplication);
  return beginDrag(this, pasteboard.get(), components[size_t(index)]->image.get(), allowed);
}

QWidget* PathControl::makeControlWidget() {
  return makeButtonRow(new QWidget());
}

void PathControl::updateWidget() {
  QWidget* box = controlWidget();
  if (!box) return;
  QHBoxLayout* layout = clearedButtonRow(box);
  const auto& components = cell()->pathComponentCells();
  const int count = int(components.size());
  // With no components the pop-up style falls through to the row, whose loop then adds nothing.
  if (m_style == PathStyle::PopUp && count > 0) {
    auto* button = new PathComponentButton(this, count - 1);
    button->setText(literalTitle(components.back()->title));
    button->setIcon(iconFromImage(components.back()->image.get()));
    auto* menu = new QMenu(button);
    // The menu runs from the last component back to the first: /a/b lists b, then a. The captured
    // index still counts from the front, as userClickedComponent expects.
    for (int i = count - 1; i >= 0; --i) {
      QAction* action = menu->addAction(iconFromImage(components[size_t(i)]->image.get()), components[size_t(i)]->title);
      QObject::connect(action, &QAction::triggered, [this, i] { userClickedComponent(i); });
    }
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    layout->addWidget(button);
  } else {
    for (int i = 0; i < count; ++i) {
      auto* button = new PathComponentButton(this, i);
      button->setText(literalTitle(components[size_t(i)]->title));
      button->setIcon(iconFromImage(components[size_t(i)]->image.get()));
      layout->addWidget(button);
    }
  }
  // The stretch takes up the spare width, so the buttons keep together at the leading edge.
  layout->addStretch(1);
}

}  // namespace vg
