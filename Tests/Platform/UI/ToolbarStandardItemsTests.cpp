// The toolbar's standard items (Print, Colors, Fonts, Customize), images for the
// platform's symbol names from the icon theme and for the resources' named images, and
// view items with their labels below.
#include <QAction>
#include <QLabel>
#include <QTest>
#include <QToolBar>
#include <QWidgetAction>
#include <gtest/gtest.h>

#include "ActionRecorder.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Graphics/BitmapImage.h"
#include "Platform/UI/Containers/Toolbar.h"
#include "Platform/UI/Containers/ToolbarHostView.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Images/SymbolImages.h"
#include "Platform/UI/Windows/Window.h"

namespace vg {
namespace {

// How many of the image's pixels are drawn (not fully transparent).
int drawnPixels(RasterImage* image) {
  // A null image and an image without a bitmap both count as 0 pixels, so a caller's "more than"
  // check fails with its message instead of crashing.
  Ref<BitmapImage> bitmap = image ? image->bitmapImage(2) : nullptr;
  if (!bitmap) return 0;
  const QImage& pixels = bitmap->image();
  int drawn = 0;
  for (int y = 0; y < pixels.height(); ++y)
    for (int x = 0; x < pixels.width(); ++x) drawn += qAlpha(pixels.pixel(x, y)) > 0;
  return drawn;
}

// Labels whatever it is asked for "Zoom", so the test's check for "Print", "Colors" and the rest
// also proves that the toolbar makes the standard items itself.
class StandardItemsDelegate : public Object, public ToolbarDelegate {
 public:
  Ref<ToolbarItem> itemForItemIdentifier(Toolbar&, const QString& id, bool) override {
    Ref<ToolbarItem> item = ToolbarItem::create(id);
    item->setLabel(QStringLiteral("Zoom"));
    item->setView(Button::buttonWithTitle(QStringLiteral("100%"), QString()).get());
    return item;
  }
  QStringList allowedItemIdentifiers(Toolbar& toolbar) override { return defaultItemIdentifiers(toolbar); }
  // The order matters: the test reaches Customize as item 3 and the zoom item as item 4.
  QStringList defaultItemIdentifiers(Toolbar&) override {
    return {ToolbarPrintItemIdentifier, ToolbarShowColorsItemIdentifier, ToolbarShowFontsItemIdentifier,
            ToolbarCustomizeToolbarItemIdentifier, QStringLiteral("zoom")};
  }
};

TEST(ToolbarStandardItems, TheToolbarMakesThemWithImagesAndTheirActions) {
  // The key ends in the identifier the toolbar is created with. A configuration left there by an
  // earlier run could change which items load, so it goes first.
  UserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("NSToolbar Configuration Standard"));
  auto delegate = make<StandardItemsDelegate>();
  Ref<Toolbar> toolbar = Toolbar::create(QStringLiteral("Standard"));
  toolbar->setDelegate(delegate.get());
  toolbar->loadItems();
  ASSERT_EQ(toolbar->items().size(), 5u);
  // Customize has an empty action name; its effect is tested below by triggering its QAction.
  const char* const actions[] = {"printDocument:", "orderFrontColorPanel:", "orderFrontFontPanel:", ""};
  const char* const labels[] = {"Print", "Colors", "Fonts", "Customize"};
  for (int i = 0; i < 4; ++i) {
    ToolbarItem* item = toolbar->items()[size_t(i)].get();
    EXPECT_EQ(item->actionName(), QLatin1String(actions[i]));
    EXPECT_EQ(item->label(), QLatin1String(labels[i]));
    EXPECT_GT(drawnPixels(item->image()), 50) << labels[i];
  }

  // Customize opens the customise sheet on the toolbar's window.
  Ref<Window> window = Window::create(makeRect(100, 100, 600, 300), WindowStyleTitled);
  Ref<View> content = View::create(makeRect(0, 0, 600, 200));
  Ref<ToolbarHostView> host = ToolbarHostView::create(makeRect(0, 0, 600, 300), toolbar.get(), content.get());
  window->setContentView(host.get());
  window->makeKeyAndOrderFront();
  // The toolbar is never given the window directly; it gets it through the host view set as the
  // window's content.
  EXPECT_EQ(toolbar->window(), window.get());
  toolbar->items()[3]->qAction()->trigger();
  EXPECT_TRUE(toolbar->customizationSheet());
  // A view item shows its label below its view.
  auto* zoom = dynamic_cast<QWidgetAction*>(toolbar->items()[4]->qAction());
  // The cast gives null for an ordinary QAction, and the label search below needs the widget, so
  // both are checked first.
  ASSERT_TRUE(zoom && zoom->defaultWidget());
  QLabel* label = zoom->defaultWidget()->findChild<QLabel*>();
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text(), QStringLiteral("Zoom"));
  toolbar->items()[4]->setLabel(QStringLiteral("Zoom!"));
  // Read through the pointer found before the change, so setLabel must update the label already on
  // show; putting a new one in its place would not do.
  EXPECT_EQ(label->text(), QStringLiteral("Zoom!"));
  window->close();
}

TEST(ToolbarStandardItems, SymbolNamesAndNamedImagesDrawFromTheirFiles) {
  for (const char* symbol : {"shield.lefthalf.fill", "plus.magnifyingglass", "lock.open", "camera.badge.ellipsis",
                             "square.3.stack.3d.top.fill", "wand.and.stars", "paintbrush", "arrow.triangle.branch"})
    EXPECT_GT(drawnPixels(imageWithSystemSymbolName(QString::fromLatin1(symbol)).get()), 50) << symbol;
  // An unknown symbol gives a null image, with no placeholder drawn in its stead.
  EXPECT_FALSE(imageWithSystemSymbolName(QStringLiteral("no.such.symbol")));
  for (const char* name : {"clip", "dontClip"}) {
    Ref<RasterImage> image = imageNamed(QString::fromLatin1(name), 16);
    // Must stop the test on null, as the next line reads the image's size.
    ASSERT_TRUE(image) << name;
    EXPECT_EQ(image->size(), makeSize(16, 16));
    EXPECT_GT(drawnPixels(image.get()), 100) << name;
  }
  // Only the resources' own names: nothing outside their folder.
  EXPECT_FALSE(imageNamed(QStringLiteral("../Images/clip")));
  // A well-formed name with no file behind it gives null too, just like the path refused above.
  EXPECT_FALSE(imageNamed(QStringLiteral("missing")));
}

}  // namespace
}  // namespace vg
