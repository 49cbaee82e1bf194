// Printing a comic with its script: the printed pages in order (comic pages, script
// pages split to fit the printable area, or both alternating), each drawn into a
// context with its header and footer. A print operation paginates and draws it.
#pragma once
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "Platform/Foundation/Geometry.h"
#include "Platform/Foundation/Runtime.h"
#include "Platform/Printing/PrintableView.h"
#include "Platform/Text/AttributedString.h"

namespace vg {

class Comic;
class GraphicsContext;
class LayoutManager;
class Page;
class ScriptMetaData;
class TextContainer;
class TextStorage;
class ZCKPageSource;
class ZCKScriptMetaDataParser;

// One printed page: a comic page, or a piece of a script page (the characters of
// the script text it shows; not found for a whole page taken from the order alone).
struct ZCKPrintablePage {
  bool isScriptPage = false;
  size_t index = 0;  // the comic page, or the script page of the parser's page index
  Range charRange{Range::NotFound, 0};
  // 0 a comic page, 1 a script page.
  int pageType() const { return isScriptPage ? 1 : 0; }
  friend bool operator==(const ZCKPrintablePage&, const ZCKPrintablePage&) = default;
};

class ZCKPrintView : public PrintableView {
 public:
  enum PrintMode { ComicOnly = 0, ScriptOnly = 1, Alternate = 2 };
  static constexpr double ScriptMargin = 54;

  // The order of pages of a mode, one entry per comic or script page; nothing for
  // an unknown mode.
  static std::vector<ZCKPrintablePage> pagination(int mode, size_t comicPages, size_t scriptPages);

  // The header of a script page: title T, issue I, series S, author A and the
  // printed page number P; "\t" separates the right-aligned page number.
  static QString headerText(const std::optional<QString>& title, const std::optional<QString>& issue,
                            const std::optional<QString>& series, const std::optional<QString>& author,
                            const QString& pageNumber);

  // Pages of `size` points. The comic, the script text and its settings may each be
  // none; a fixed image dpi of 0 leaves images at their own resolution. The print
  // mode starts as comic only with a comic, script only without.
  ZCKPrintView(Comic* comic, Size size, const AttributedString* text, ScriptMetaData* metaData, int imageDPI = 0);
  ~ZCKPrintView() override;
  ZCKPrintView(const ZCKPrintView&) = delete;
  ZCKPrintView& operator=(const ZCKPrintView&) = delete;

  Size size() const { return m_size; }
  int printMode() const { return m_printMode; }
  void setPrintMode(int mode) { m_printMode = mode; }
  bool printsHeaderAndFooter() const { return m_headerAndFooter; }
  void setPrintsHeaderAndFooter(bool flag) { m_headerAndFooter = flag; }
  // The print panel's accessory, whose "printMode" decides the pages at pagination.
  Object* printAccessoryViewController() const { return m_printAccessoryViewController.lock().get(); }
  void setPrintAccessoryViewController(Object* controller);
  // The comic page being drawn.
  Page* currentPage() const { return m_currentPage; }

  // For the running print operation: without a comic the pages take the operation's
  // paper; the accessory's mode and the operation's header-and-footer choice apply.
  bool knowsPageRange(Range& range) override;
  QString paginationError() const override { return m_paginationError; }
  Rect rectForPage(int pageNumber) override;
  // The running operation's current page, else the current comic page.
  void drawRect(const Rect& rect, GraphicsContext& gc) override;
  // After a page of the running operation: a comic page lets go of its pictures.
  void endPage() override;

  // Lays out the printed pages of the print mode. An error when a piece of the
  // script cannot fit on a page at all (nothing is then left paginated).
  std::optional<QString> paginate();
  const std::vector<ZCKPrintablePage>& printablePages() const { return m_pages; }

  // Draws printed page `index` (zero-based) into a context whose user space is
  // the page's, origin at the top left, y down.
  void printPageAtIndex(size_t index, GraphicsContext& gc);
  // Draws a comic page, which becomes the current page.
  void printPage(Page* page, GraphicsContext& gc);
  // After a printed page: a comic page lets go of its decoded pictures.
  void endPage(size_t index);

  // The header of printed page `index`: none on comic pages.
  std::optional<QString> pageHeader(size_t index) const;
  // The copyright line drawn on every page; none without a copyright.
  std::optional<QString> pageFooter() const;
  // Courier Prime 12 with a right tab at the right margin, and with a centred tab.
  Attributes headerAttributes() const;
  Attributes footerAttributes() const;

 private:
  std::optional<QString> addScriptPagesAtIndex(size_t scriptPage);
  // The characters of `text` that fit in the script's text container.
  Range fittingCharacterRange(const AttributedString& text);
  void drawScriptPiece(Range charRange, GraphicsContext& gc);
  void drawHeaderAndFooter(size_t index, GraphicsContext& gc);

  Ref<Comic> m_comic;
  Size m_size;
  int m_imageDPI = 0;
  int m_printMode = ComicOnly;
  bool m_headerAndFooter = false;
  Ref<AttributedString> m_text;
  Ref<ScriptMetaData> m_metaData;
  std::unique_ptr<ZCKScriptMetaDataParser> m_parser;
  Ref<TextStorage> m_workingStorage;
  Ref<LayoutManager> m_layoutManager;
  Ref<TextContainer> m_textContainer;
  std::vector<ZCKPrintablePage> m_pages;
  WeakRef<Object> m_printAccessoryViewController;
  Page* m_currentPage = nullptr;
  QString m_paginationError;
};

// The printed pages of a paginated print view as pages to export (a script in a
// PDF, for one).
std::unique_ptr<ZCKPageSource> makePrintViewPageSource(ZCKPrintView& view);

}  // namespace vg
