// Writes the built-in templates (Resources/Templates/<Category>/<Name>.xgtemplate, saved
// by the document's template writer) and panel layouts (Resources/Panel Layouts/
// <Collection>/<Name>.xglayout, the page's own layout dictionaries).
// Usage: MakeTemplates <resource folder>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/PageFormat.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/ComicBase.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Panel.h"
#include "Dozoruzidov/ZVDarevEro/Model/Styles/Stylesheet.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/DocumentLoading/ZCKBaseDocument.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PropertyList.h"

using namespace vg;

namespace {

// One row of panels: its share of the height and the columns' shares of the width.
struct Row {
  double height;
  std::vector<double> columns;
};
// A grid of rows; `sideways` lays the same description out in columns instead.
struct Grid {
  std::vector<Row> rows;
  bool sideways = false;
};

Grid rows(std::initializer_list<std::vector<double>> columns) {
  Grid grid;
  for (const auto& c : columns) grid.rows.push_back({1, c});
  return grid;
}

Grid weighted(std::initializer_list<Row> list, bool sideways = false) { return Grid{list, sideways}; }

// The panels of the grid, in page order, inside the comic's usable area.
void addPanels(Page& page, Comic& comic, const Grid& grid, double gutter = 12) {
  const Size usable = comic.usableSize();
  const Point origin{comic.leftMargin(), comic.topMargin()};
  const double along = grid.sideways ? usable.width : usable.height;
  const double across = grid.sideways ? usable.height : usable.width;
  double total = 0;
  for (const Row& row : grid.rows) total += row.height;
  const double rowsSpace = along - gutter * double(grid.rows.size() - 1);
  StyleDef* style = comic.stylesheet()->styleWithNameType(
      StyleNameDefault, ComicBase::panelClass().callClassMethod(QStringLiteral("styleType")).string());
  double at = 0;
  for (const Row& row : grid.rows) {
    const double extent = rowsSpace * row.height / total;
    double weights = 0;
    for (double w : row.columns) weights += w;
    const double columnsSpace = across - gutter * double(row.columns.size() - 1);
    double x = 0;
    for (double w : row.columns) {
      const double width = columnsSpace * w / weights;
      Rect r = grid.sideways ? Rect{{at, x}, {extent, width}} : Rect{{x, at}, {width, extent}};
      auto panel = Panel::panelWithStyleSize(style, r.size);
      panel->moveToPoint({origin.x + r.origin.x + r.size.width / 2, origin.y + r.origin.y + r.size.height / 2});
      panel->setLocked(false);
      page.addElement(panel.get());
      panel->setPage(&page);
      x += width + gutter;
    }
    at += extent + gutter;
  }
}

Ref<PageFormat> format(Size paper, double margin) {
  auto f = PageFormat::createWithPaper(paper, {{margin, margin}, {paper.width - 2 * margin, paper.height - 2 * margin}},
                                       paper.height >= paper.width);
  return f;
}

bool writeTemplate(const QString& path, PageFormat* pageFormat, const std::vector<std::optional<Grid>>& pages) {
  auto comic = Comic::createWithPageFormat(pageFormat);
  for (const auto& grid : pages) {
    Ref<Page> page = comic->newPage();
    if (grid) addPanels(*page, *comic, *grid);
    comic->addPage(page.get());
  }
  auto document = make<ZCKBaseDocument>();
  document->setComic(comic);
  FileManager::removeItem(path);
  Ref<Error> error;
  if (!document->saveToPath(path, ZCKTemplateUTIType, SaveOperationType::SaveTo, &error)) {
    std::fprintf(stderr, "MakeTemplates: %s: %s\n", qPrintable(path), qPrintable(error ? error->localizedDescription() : QString()));
    return false;
  }
  document->close();
  return true;
}

bool writeLayout(const QString& path, const Grid& grid) {
  auto comic = Comic::createWithPageFormat(PageFormat::pageFormatWithName(QStringLiteral("US Letter")).get());
  Ref<Page> page = comic->newPage();
  addPanels(*page, *comic, grid);
  comic->addPage(page.get());
  Ref<Error> error;
  QByteArray data = PropertyListSerialization::dataWithPropertyList(Value(page->asLayout()), PropertyListFormat::XML, &error);
  if (data.isEmpty() || !FileManager::writeFileAtomically(path, data, &error)) {
    std::fprintf(stderr, "MakeTemplates: cannot write %s\n", qPrintable(path));
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: MakeTemplates <resource folder>\n");
    return 1;
  }
  const QString resources = args[0];
  bool ok = true;

  const QString templates = resources + QStringLiteral("/Templates");
  struct Template {
    const char* category;
    const char* name;
    Ref<PageFormat> format;
    std::vector<std::optional<Grid>> pages;
  };
  Ref<PageFormat> letter = PageFormat::pageFormatWithName(QStringLiteral("US Letter"));
  const std::vector<Template> list = {
      {"Blank", "Blank", letter, {std::nullopt}},
      {"Blank", "Blank (with Styles)", letter,
       {std::nullopt, rows({{1, 1}, {1, 1}}), rows({{1}, {1, 1}, {1}}), rows({{1, 1}, {1, 1}, {1, 1}})}},
      {"Creative", "Manga", PageFormat::pageFormatWithName(QStringLiteral("B5")),
       {weighted({{1.4, {1}}, {1, {1, 2}}, {1, {2, 1}}}), weighted({{1, {3, 2}}, {1, {1}}, {1, {2, 3}}}),
        weighted({{1, {1, 1, 1}}, {1, {1, 1}}}, true)}},
      {"Creative", "Webcomic", format({800, 2400}, 24),
       {rows({{1}, {1}, {1}, {1}, {1}}), weighted({{2, {1}}, {1, {1, 1}}, {1, {1}}, {1, {1, 1}}})}},
      {"Classic", "Strip", format({1224, 432}, 24), {rows({{1, 1, 1}}), rows({{1, 1, 1, 1}})}},
      {"Single Panels", "Square", PageFormat::pageFormatWithName(QStringLiteral("Square")), {rows({{1}})}},
      {"How To", "Step by Step", letter, {rows({{1, 1}, {1, 1}, {1, 1}}), rows({{1}, {1, 1}, {1, 1}})}},
  };
  for (const Template& t : list) {
    const QString folder = templates + u'/' + QString::fromUtf8(t.category);
    QDir().mkpath(folder);
    ok = writeTemplate(folder + u'/' + QString::fromUtf8(t.name) + QStringLiteral(".xgtemplate"), t.format.get(), t.pages) && ok;
  }

  const QString layouts = resources + QStringLiteral("/Panel Layouts");
  struct Layout {
    const char* collection;  // empty: a loose file of the folder
    const char* name;
    Grid grid;
  };
  const std::vector<Layout> layoutList = {
      {"Basic", "One Panel", rows({{1}})},
      {"Basic", "Two Rows", rows({{1}, {1}})},
      {"Basic", "Three Rows", rows({{1}, {1}, {1}})},
      {"Basic", "Two Columns", rows({{1, 1}})},
      {"Basic", "Four Panels", rows({{1, 1}, {1, 1}})},
      {"Basic", "Six Panels", rows({{1, 1}, {1, 1}, {1, 1}})},
      {"Grids", "Nine Panels", rows({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}})},
      {"Grids", "Eight Panels", rows({{1, 1}, {1, 1}, {1, 1}, {1, 1}})},
      {"Grids", "Twelve Panels", rows({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}})},
      {"Grids", "Wide Top", rows({{1}, {1, 1}, {1, 1}})},
      {"Grids", "Wide Middle", rows({{1, 1}, {1}, {1, 1}})},
      {"Grids", "Wide Bottom", rows({{1, 1}, {1, 1}, {1}})},
      {"Action", "Big Top", weighted({{2, {1}}, {1, {1, 1, 1}}})},
      {"Action", "Big Bottom", weighted({{1, {1, 1, 1}}, {2, {1}}})},
      {"Action", "Staircase", rows({{2, 1}, {1, 1}, {1, 2}})},
      {"Action", "Tall Left", weighted({{1, {1}}, {1, {1, 1, 1}}}, true)},
      {"Action", "Tall Right", weighted({{1, {1, 1, 1}}, {1, {1}}}, true)},
      {"Action", "Cinematic", rows({{1}, {1}, {1}, {1}})},
      {"Manga", "Opening", weighted({{1.4, {1}}, {1, {1, 2}}, {1, {2, 1}}})},
      {"Manga", "Action", weighted({{1, {3, 2}}, {1, {1}}, {1, {2, 3}}})},
      {"Manga", "Dialogue", rows({{1, 1}, {1, 1, 1}, {1}})},
      {"Manga", "Columns", weighted({{1, {1, 1, 1}}, {1, {1, 1}}}, true)},
      {"", "Strip of Three", weighted({{1, {1, 1, 1}}, {2, {1}}})},
      {"", "Title Page", weighted({{3, {1}}, {1, {1, 1}}})},
  };
  for (const Layout& l : layoutList) {
    const QString folder = *l.collection ? layouts + u'/' + QString::fromUtf8(l.collection) : layouts;
    QDir().mkpath(folder);
    ok = writeLayout(folder + u'/' + QString::fromUtf8(l.name) + QStringLiteral(".xglayout"), l.grid) && ok;
  }
  std::printf("%zu templates, %zu layouts\n", list.size(), layoutList.size());
  return ok ? 0 : 1;
}
