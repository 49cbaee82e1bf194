/*
 * Turns a comic, a script or both into one ordered list of printed pages and draws each entry with
 * its header and footer. Pagination fills m_pages; drawing, purging and header numbering then look
 * pages up there by index, so it has to run first, and again after the print mode changes. Script
 * pages are cut with the same text storage, layout manager and container that later draw the
 * pieces, so a piece is drawn in the area it was measured for. A print operation comes in through
 * knowsPageRange, drawRect and endPage with page numbers from 1, while the page source at the end
 * serves exporters with indexes from 0.
 */
#include "ZCKPrintView.h"

#include <algorithm>

#include "../ZCKExporter.h"
#include "Dozoruzidov/ZVDarevEro/Model/Comic/Comic.h"
#include "Dozoruzidov/ZVDarevEro/Model/Drawing/ExportDrawingContext.h"
#include "Dozoruzidov/ZVDarevEro/Model/Elements/Page.h"
#include "Dozoruzidov/ZVDarevEro/Model/Script/Script.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/ScriptEditing/ZCKScriptCharacters.h"
#include "Dozoruzidov/ZVDarevEro/Subsystems/ScriptEditing/ZCKScriptMetaDataParser.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImageRep.h"
#include "Dozoruzidov/ZVGraphics2DKit/Text/ZVStringDrawing.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Printing/PrintOperation.h"
#include "Platform/Text/AttributeNames.h"
#include "Platform/Text/LayoutManager.h"
#include "Platform/Text/ParagraphStyle.h"
#include "Platform/Text/TextContainer.h"
#include "Platform/Text/TextStorage.h"
#include "Platform/Text/TextTab.h"

namespace vg {

namespace {

// Where the header and footer lines sit in the top and bottom margins.
constexpr double PrintHeaderTop = 20;
// Measured up from the bottom edge: on a page 792 high the footer starts at 758, below the script
// area, which ends at 738.
constexpr double PrintFooterTopFromBottom = 34;

bool isPrintTrimmable(QChar c) { return script::isWhite(c) || script::isLineEnd(c); }

// An empty string counts as missing, so headerText picks a shorter form and leaves no stray
// separators.
std::optional<QString> presentString(const std::optional<QString>& s) {
  if (s && !s->isEmpty()) return s;
  return std::nullopt;
}

// The header and footer follow the script's typing font; the user font at 12 points steps in when
// those attributes hold none.
Ref<Font> printHeaderFont() {
  Ref<Font> font = Script::defaultScriptTypingAttributes().get(FontAttributeName).asRef<Font>();
  return font ? font : Font::userFontOfSize(12);
}

// The default paragraph style with one tab stop (and the left margin as indent).
Attributes printLineAttributes(TextTabType tabType, double tabLocation, double indent) {
  // A mutable copy, so the shared default style keeps its own tab stops and indents.
  Ref<MutableParagraphStyle> style = ParagraphStyle::defaultParagraphStyle()->mutableParagraphStyleCopy();
  style->setTabStops({TextTab::tabWithTypeLocation(tabType, double(float(tabLocation)))});
  style->setFirstLineHeadIndent(indent);
  style->setHeadIndent(indent);
  Attributes attributes;
  attributes.set(FontAttributeName, Value(printHeaderFont()));
  attributes.set(ParagraphStyleAttributeName, Value(style));
  return attributes;
}

// Callers pass an origin at the page's left edge and the full page width, so tab stops and indents
// count as page coordinates.
void drawPrintLine(const QString& text, const Attributes& attributes, double width, Point origin,
                   GraphicsContext& gc) {
  drawInWidth(gc, *AttributedString::withString(text, attributes), origin, width);
}

// Keeps a reference to the view, which must outlive it. It does not paginate: a view that has not
// been paginated yields no pages.
class PrintViewPageSource : public ZCKPageSource {
 public:
  explicit PrintViewPageSource(ZCKPrintView& view) : m_view(view) {}
  size_t pageCount() const override { return m_view.printablePages().size(); }
  Size pageSize() const override { return m_view.size(); }
  void drawPage(size_t index, GraphicsContext& gc) override {
    m_view.printPageAtIndex(index, gc);
    // No print operation reports the end of a page here, so the page's pictures are let go right
    // after it is drawn.
    m_view.endPage(index);
  }

 private:
  ZCKPrintView& m_view;
};

}  // namespace

std::vector<ZCKPrintablePage> ZCKPrintView::pagination(int mode, size_t comicPages, size_t scriptPages) {
  std::vector<ZCKPrintablePage> pages;
  switch (mode) {
    case ComicOnly:
      for (size_t i = 0; i < comicPages; ++i) pages.push_back({false, i});
      break;
    case ScriptOnly:
      for (size_t i = 0; i < scriptPages; ++i) pages.push_back({true, i});
      break;
    // The longer side runs on alone once the shorter one ends: 3 comic pages and 1 script page
    // give comic 0, script 0, comic 1, comic 2.
    case Alternate:
      for (size_t i = 0; i < std::max(comicPages, scriptPages); ++i) {
        if (i < comicPages) pages.push_back({false, i});
        if (i < scriptPages) pages.push_back({true, i});
      }
      break;
    default:
      break;
  }
  return pages;
}

// The first matching form wins. A title without an author falls through to the number alone, and a
// series counts only when title, issue and author are there too. Title "A", author "B" and page 3
// give "A - B", a tab and "3". The arguments are filled in one pass, so a "%2" inside a title is
// printed as it stands.
QString ZCKPrintView::headerText(const std::optional<QString>& t, const std::optional<QString>& i,
                                 const std::optional<QString>& s, const std::optional<QString>& a,
                                 const QString& p) {
  if (!t && a) return QStringLiteral("%1\t%2").arg(*a, p);
  if (t && a && !i) return QStringLiteral("%1 - %2\t%3").arg(*t, *a, p);
  if (t && a && i && !s) return QStringLiteral("%1, %2 - %3\t%4").arg(*t, *i, *a, p);
  if (t && a && i && s) return QStringLiteral("%1, %2 | %3 - %4\t%5").arg(*t, *i, *s, *a, p);
  return QStringLiteral("\t%1").arg(p);
}

ZCKPrintView::ZCKPrintView(Comic* comic, Size size, const AttributedString* text, ScriptMetaData* metaData,
                           int imageDPI)
    : m_comic(comic), m_size(size), m_imageDPI(std::max(imageDPI, 0)), m_printMode(comic ? ComicOnly : ScriptOnly) {
  m_pages.reserve(10);
  m_metaData = Ref<ScriptMetaData>(metaData);
  m_parser = std::make_unique<ZCKScriptMetaDataParser>();
  if (metaData) m_parser->setMetaData(ZCKScriptKeywords::fromMetaData(*metaData));
  if (text) {
    m_text = text->attributedSubstringFromRange({0, text->length()});
    // The parser works on the string of m_text, so the page ranges it returns can be used directly
    // as ranges of m_text.
    m_parser->setText(m_text->string());
  }
  m_workingStorage = TextStorage::withString();
  m_layoutManager = make<LayoutManager>();
  // The script area is the page less a margin on each side, never below zero: 612 by 792 leaves
  // 504 by 684.
  m_textContainer = TextContainer::withSize(
      {std::max(size.width - 2 * ScriptMargin, 0.0), std::max(size.height - 2 * ScriptMargin, 0.0)});
  m_workingStorage->addLayoutManager(m_layoutManager);
  m_layoutManager->addTextContainer(m_textContainer);
}

// Undoes the link made in the constructor while both the storage and the layout manager are still
// alive.
ZCKPrintView::~ZCKPrintView() { m_workingStorage->removeLayoutManager(m_layoutManager.get()); }

// Rebuilds the list from scratch. The script is parsed only when the mode can use it, and an error
// on one script page empties the whole list, so no partial job is left to print.
std::optional<QString> ZCKPrintView::paginate() {
  m_pages.clear();
  const size_t comicPages = m_comic ? m_comic->pages().size() : 0;
  size_t scriptPages = 0;
  if (m_text && m_printMode != ComicOnly) {
    m_parser->parse();
    scriptPages = size_t(m_parser->countOfPages());
    const Size area = m_textContainer->containerSize();
    // Checked up front, since no text could be laid out in an area without width or height.
    if (scriptPages > 0 && (area.width <= 0 || area.height <= 0))
      return QStringLiteral("The page is too small for the script's margins");
  }
  for (const ZCKPrintablePage& page : pagination(m_printMode, comicPages, scriptPages)) {
    if (!page.isScriptPage) {
      m_pages.push_back(page);
    } else if (std::optional<QString> error = addScriptPagesAtIndex(page.index)) {
      m_pages.clear();
      return error;
    }
  }
  return std::nullopt;
}

void ZCKPrintView::setPrintAccessoryViewController(Object* controller) {
  m_printAccessoryViewController = WeakRef<Object>(controller);
}

// The paper size, the header choice and the mode are taken over before paginate() runs, because
// the cuts depend on them. On an error the message stays in m_paginationError and `range` is left
// untouched.
bool ZCKPrintView::knowsPageRange(Range& range) {
  PrintOperation* operation = PrintOperation::currentOperation();
  if (operation) {
    m_headerAndFooter = operation->printInfo().headerAndFooter;
    // A script alone is printed on the paper, inside the margins.
    if (!m_comic) {
      // Page size and container change together; otherwise the script would be cut for one paper
      // and drawn on another.
      m_size = operation->printInfo().paperSize;
      m_textContainer->setContainerSize({std::max(m_size.width - 2 * ScriptMargin, 0.0),
                                         std::max(m_size.height - 2 * ScriptMargin, 0.0)});
    }
  }
  if (Object* accessory = printAccessoryViewController())
    m_printMode = int(accessory->valueForKey(QStringLiteral("printMode")).toInt64());
  else if (m_printMode != ComicOnly && m_printMode != ScriptOnly)
    m_printMode = -1;  // builds nothing
  m_paginationError.clear();
  if (std::optional<QString> error = paginate()) {
    m_paginationError = *error;
    return false;
  }
  // A first page number and a count, not a first and last page.
  range = {1, m_pages.size()};
  return true;
}

// Each page has the same rectangle at the origin; drawRect picks the content by page number, not
// by position.
Rect ZCKPrintView::rectForPage(int) { return {{0, 0}, m_size}; }

void ZCKPrintView::drawRect(const Rect&, GraphicsContext& gc) {
  PrintOperation* operation = PrintOperation::currentOperation();
  // Page numbers start at 1, so 0 must be kept out: subtracting 1 would wrap to a huge index.
  if (operation && operation->currentPage() > 0) {
    printPageAtIndex(size_t(operation->currentPage() - 1), gc);
  } else if (m_currentPage) {
    printPage(m_currentPage, gc);
  }
}

void ZCKPrintView::endPage() {
  PrintOperation* operation = PrintOperation::currentOperation();
  if (!operation || m_printMode == ScriptOnly || operation->currentPage() < 1) return;
  endPage(size_t(operation->currentPage() - 1));
}

// Replaces the working text and lays it out in the single container, so the glyph range ends where
// the page is full. The result counts from the start of `text`; callers add the piece's own start.
Range ZCKPrintView::fittingCharacterRange(const AttributedString& text) {
  m_workingStorage->setAttributedString(text);
  const Range glyphs = m_layoutManager->glyphRangeForTextContainer(m_textContainer.get());
  return m_layoutManager->characterRangeForGlyphRange(glyphs);
}

// Cuts one script page into printed pieces, as ranges of m_text. For the range 100 to 150 with 30
// characters fitting, the first piece is 100 to 130; if two line ends follow, the next starts at
// 132, and if its 18 characters fit it ends at 150 and closes the loop. A range outside the text
// adds no page and is not an error.
std::optional<QString> ZCKPrintView::addScriptPagesAtIndex(size_t scriptPage) {
  const Range whole = m_parser->rangeOfPageAtIndex(scriptPage);
  if (whole.location == Range::NotFound || whole.location + whole.length > m_text->length()) return std::nullopt;
  // An empty script page still takes a sheet, which keeps its place and number in the order.
  if (whole.length == 0) {
    m_pages.push_back({true, scriptPage, whole});
    return std::nullopt;
  }
  Range fit = fittingCharacterRange(*m_text->attributedSubstringFromRange(whole));
  uint64_t start = whole.location + fit.location, count = fit.length;
  if (count >= whole.length) {
    m_pages.push_back({true, scriptPage, whole});
    return std::nullopt;
  }
  const QString& chars = m_text->string();
  const uint64_t end = whole.location + whole.length;
  while (start + count < end) {
    // Nothing of what is left fits: more pages would never take it.
    if (count == 0)
      return QStringLiteral("A line of script page %1 is too large to fit on a printed page").arg(scriptPage + 1);
    m_pages.push_back({true, scriptPage, {start, count}});
    // Blanks and line ends between two pieces take no room on the next page.
    uint64_t first = start + count, last = end;
    while (first < last && isPrintTrimmable(chars[qsizetype(first)])) ++first;
    while (last > first && isPrintTrimmable(chars[qsizetype(last - 1)])) --last;
    // Only blanks were left and the piece before them is already in the list, so nothing more is
    // added.
    if (first == last) return std::nullopt;
    fit = fittingCharacterRange(*m_text->attributedSubstringFromRange({first, last - first}));
    start = first + fit.location;
    count = fit.length;
  }
  // The loop pushes a piece only when text remains after it, so the one that reaches the end is
  // added here.
  m_pages.push_back({true, scriptPage, {start, count}});
  return std::nullopt;
}

void ZCKPrintView::drawScriptPiece(Range charRange, GraphicsContext& gc) {
  if (!m_text || charRange.location == Range::NotFound || charRange.length == 0 ||
      charRange.location + charRange.length > m_text->length())
    return;
  // The storage holds whatever was measured or drawn last, so the piece is laid out afresh each
  // time.
  m_workingStorage->setAttributedString(*m_text->attributedSubstringFromRange(charRange));
  const Range glyphs = m_layoutManager->glyphRangeForTextContainer(m_textContainer.get());
  m_layoutManager->drawGlyphsForGlyphRange(glyphs, {ScriptMargin, ScriptMargin}, gc);
}

void ZCKPrintView::printPageAtIndex(size_t index, GraphicsContext& gc) {
  if (index >= m_pages.size()) return;
  const ZCKPrintablePage& page = m_pages[index];
  if (page.isScriptPage) {
    // Keeps state changed by the text drawing from reaching the header and footer, which are drawn
    // afterwards.
    gc.saveGState();
    drawScriptPiece(page.charRange, gc);
    gc.restoreGState();
  } else if (m_comic && page.index < m_comic->pages().size()) {
    printPage(m_comic->pages()[page.index].get(), gc);
  }
  if (m_headerAndFooter) drawHeaderAndFooter(index, gc);
}

void ZCKPrintView::printPage(Page* page, GraphicsContext& gc) {
  if (!page) return;
  // A plain pointer that does not keep the page alive; drawRect falls back on it when no operation
  // page is set.
  m_currentPage = page;
  ExportDrawingContext::Settings settings;
  settings.printing = true;
  settings.useCustomImageDPI = m_imageDPI > 0;
  settings.customImageDPI = m_imageDPI;
  ExportDrawingContext context(settings);
  context.page = page;
  page->updateMasterPageElementCache();  // the master page as it is now
  gc.saveGState();
  page->drawPageWithContext(gc, context);
  gc.restoreGState();
}

void ZCKPrintView::endPage(size_t index) {
  // Script pages return here, before the picture cache is cleared.
  if (index >= m_pages.size() || m_pages[index].isScriptPage || !m_comic) return;
  if (m_pages[index].index < m_comic->pages().size()) m_comic->pages()[m_pages[index].index]->purge();
  // Printing a long comic keeps only one page's pictures in memory.
  ZVImageRep::clearImageRepCache();
}

std::optional<QString> ZCKPrintView::pageHeader(size_t index) const {
  if (index >= m_pages.size() || !m_pages[index].isScriptPage) return std::nullopt;
  // Counts printed sheets, comic pages included: in the order comic, script, comic, script the
  // second script page is number 4.
  const QString number = QString::number(qulonglong(index + 1));
  if (!m_metaData) return headerText({}, {}, {}, {}, number);
  return headerText(presentString(m_metaData->title), presentString(m_metaData->issue),
                    presentString(m_metaData->series), presentString(m_metaData->author), number);
}

std::optional<QString> ZCKPrintView::pageFooter() const {
  if (!m_metaData || !m_metaData->copyright) return std::nullopt;
  // The leading tab carries the text to the centred tab stop of footerAttributes.
  return QStringLiteral("\t%1").arg(*m_metaData->copyright);
}

// On a page 612 wide the number ends at 558. The indent adds the container's line padding to the
// margin, so the header starts level with the script text below it.
Attributes ZCKPrintView::headerAttributes() const {
  return printLineAttributes(TextTabType::RightTab, m_size.width - ScriptMargin,
                             ScriptMargin + m_textContainer->lineFragmentPadding());
}

Attributes ZCKPrintView::footerAttributes() const {
  return printLineAttributes(TextTabType::CenterTab, m_size.width / 2, 0);
}

// Comic pages have no header, so they get the footer alone.
void ZCKPrintView::drawHeaderAndFooter(size_t index, GraphicsContext& gc) {
  if (std::optional<QString> header = pageHeader(index))
    drawPrintLine(*header, headerAttributes(), m_size.width, {0, PrintHeaderTop}, gc);
  if (std::optional<QString> footer = pageFooter())
    drawPrintLine(*footer, footerAttributes(), m_size.width, {0, m_size.height - PrintFooterTopFromBottom}, gc);
}

std::unique_ptr<ZCKPageSource> makePrintViewPageSource(ZCKPrintView& view) {
  return std::make_unique<PrintViewPageSource>(view);
}

}  // namespace vg
