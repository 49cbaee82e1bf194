// Saves a picture of the program's window with a comic page in it, for the README.
// Run in an X server of its own: scripts/make-window-picture.sh.
// Usage: MakeWindowPicture <output.png>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdio>

#include "Application/ApplicationStartup.h"
#include "Application/Window/ZKAAppDelegate.h"
#include "Application/Window/ZKADocumentViewController.h"
#include "Application/Window/ZKAWindowController.h"
#include "Dozoruzidov/ZVDarevEro/AppKit/ComicView/Controller/ZCKComicViewController.h"
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/Balloon.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Image.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/StyleKeys.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Application/Application.h"
#include "Platform/UI/Windows/Window.h"

using namespace vg;

namespace {

bool settle() {
  return RunLoop::runUntil([] { return RunLoop::pendingDelayedPerformCount() == 0; }, 30000);
}

// Opens a manga page with a picture, a balloon and a caption in a window and saves the
// window's picture at `output`.
int picture(const QString& output) {
  Ref<ZKAAppDelegate> delegate = ZKAAppDelegate::createWithDocumentController(startApplication({QStringLiteral("vignora")}));
  Application::shared().setDelegate(delegate.get());
  delegate->installMainMenu();

  const QString resources = Bundle::resourcePath();
  Ref<Error> error;
  ZKAWindowController* controller =
      delegate->openTemplate(resources + QStringLiteral("/Templates/Creative/Manga.xgtemplate"), &error);
  if (!controller) {
    std::fprintf(stderr, "the template did not open\n");
    return 1;
  }
  Window* window = controller->window();
  window->setFrame(Rect{{0, 0}, {1280, 800}});
  window->makeKeyAndOrderFront();
  settle();

  // The page's largest panel takes the picture, a balloon and a caption.
  ZCKComicViewController* canvas = controller->comicViewController();
  ZCKBaseDocumentViewController* document = controller->documentViewController();
  Rect panel{};
  for (const auto& element : canvas->editingPage()->elements())
    if (dynamic_cast<Panel*>(element.get()) && element->frame().size.width * element->frame().size.height >
                                               panel.size.width * panel.size.height)
      panel = element->frame();
  const Point middle{panel.origin.x + panel.size.width / 2, panel.origin.y + panel.size.height / 2};
  const std::vector<Ref<Image>> images = canvas->insertImagesFromFiles({resources + QStringLiteral("/DefaultImage.jpg")});
  if (RectIsEmpty(panel) || images.empty()) {
    std::fprintf(stderr, "the page has no panel or the picture was not inserted\n");
    return 1;
  }
  for (const Ref<Image>& image : images) {
    const Size size = image->frame().size;
    const double scale = std::min(panel.size.width / size.width, panel.size.height / size.height);
    image->resizeToSize({size.width * scale, size.height * scale});
    image->moveToPoint(middle);
  }
  Comic* comic = controller->zkaDocument()->comic();
  Ref<Balloon> balloon = Balloon::balloonWithTypeStyleAndText(
      0, comic->stylesheet()->styleWithNameType(StyleNameDefault, QStringLiteral("Balloon")),
      QStringLiteral("What a day for a picnic!"));
  balloon->moveToPoint({panel.origin.x + panel.size.width * 0.75, panel.origin.y + panel.size.height * 0.3});
  canvas->insertElement(balloon.get());
  document->insertCaptionFromPastedText(QStringLiteral("Meanwhile, at the farm…"));
  if (Element* caption = document->selectedElements().front())
    caption->moveToPoint({panel.origin.x + caption->frame().size.width / 2 + 8,
                          panel.origin.y + caption->frame().size.height / 2 + 8});
  document->deselectAll();
  settle();
  RunLoop::runUntil([window] { return window->widget()->windowHandle() && window->widget()->windowHandle()->isExposed(); },
                    30000);
  settle();

  const QImage picture = window->widget()->grab().toImage();
  if (picture.isNull() || !picture.save(output, "PNG")) {
    std::fprintf(stderr, "could not write %s\n", qPrintable(output));
    return 1;
  }
  controller->zkaDocument()->updateChangeCount(DocumentChangeType::Cleared);
  window->close();
  Application::shared().setDelegate(nullptr);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: MakeWindowPicture <output.png>\n");
    return 2;
  }
  const QString output = QString::fromLocal8Bit(argv[1]);
  // Settings, autosaves and page formats of a user who never ran the program.
  QTemporaryDir home;
  qputenv("VG_DEFAULTS_DIR", QFile::encodeName(home.filePath(QStringLiteral("defaults"))));
  qputenv("XDG_STATE_HOME", QFile::encodeName(home.filePath(QStringLiteral("state"))));
  qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
  qputenv("VG_NO_ALERTS", "1");
  if (!Application::start(argc, argv)) return 2;
  if (QGuiApplication::platformName() != QLatin1String("xcb")) {
    std::fprintf(stderr, "MakeWindowPicture needs an X server (scripts/make-window-picture.sh)\n");
    return 1;
  }
  const int status = picture(output);
  Application::shutdown();
  return status;
}

