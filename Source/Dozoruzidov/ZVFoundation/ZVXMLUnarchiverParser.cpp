// The reader's XML parser: one pass with an explicit stack of open elements, building
// the library's document, so that nesting costs no recursion.
#include <tinyxml2.h>

#include <cstring>
#include <string>
#include <vector>

#include "Dozoruzidov/ZVFoundation/ZVXMLArchiverDocument.h"
#include "Dozoruzidov/ZVFoundation/ZVXMLArchiverFormat.h"

namespace vg::zvxml {

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;
using tinyxml2::XMLNode;

namespace {

// Every whitespace skip in the parser uses this set, which also takes in form feed and vertical
// tab.
bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// Compares by length, so the text needs no NUL at its end. The memchr range stops where a whole
// token no longer fits: with 5 bytes left and a 3-byte token, only the first 3 positions are
// tried, and memcmp cannot read past the end.
const char* find(const char* p, const char* end, const char* token, size_t length) {
  while (size_t(end - p) >= length) {
    const void* hit = std::memchr(p, token[0], size_t(end - p) - length + 1);
    if (!hit) return nullptr;
    p = static_cast<const char*>(hit);
    if (std::memcmp(p, token, length) == 0) return p;
    ++p;
  }
  return nullptr;
}

bool startsWith(const char* p, const char* end, const char* token, size_t length) {
  return size_t(end - p) >= length && std::memcmp(p, token, length) == 0;
}

// Writes one to four bytes by the size of the code point: 0x20AC becomes E2 82 AC. It checks
// nothing itself; entityValue has already refused surrogates and values above 0x10FFFF.
void appendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(char(cp));
  } else if (cp < 0x800) {
    out.push_back(char(0xC0 | (cp >> 6)));
    out.push_back(char(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(char(0xE0 | (cp >> 12)));
    out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(char(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(char(0xF0 | (cp >> 18)));
    out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(char(0x80 | (cp & 0x3F)));
  }
}

// The character a reference between '&' and ';' stands for; 0 when it stands for none.
uint32_t entityValue(const char* s, const char* e) {
  size_t n = size_t(e - s);
  if (n == 3 && std::memcmp(s, "amp", 3) == 0) return '&';
  if (n == 2 && std::memcmp(s, "lt", 2) == 0) return '<';
  if (n == 2 && std::memcmp(s, "gt", 2) == 0) return '>';
  if (n == 4 && std::memcmp(s, "quot", 4) == 0) return '"';
  if (n == 4 && std::memcmp(s, "apos", 4) == 0) return '\'';
  if (n < 2 || s[0] != '#') return 0;
  // Only a lower-case x marks hexadecimal. "#X41" is read as decimal and refused at the X.
  bool hex = s[1] == 'x';
  const char* p = s + (hex ? 2 : 1);
  if (p == e) return 0;
  uint32_t cp = 0;
  for (; p < e; ++p) {
    int d;
    if (*p >= '0' && *p <= '9') d = *p - '0';
    else if (hex && *p >= 'a' && *p <= 'f') d = *p - 'a' + 10;
    else if (hex && *p >= 'A' && *p <= 'F') d = *p - 'A' + 10;
    else return 0;
    cp = cp * (hex ? 16 : 10) + uint32_t(d);
    // Checked after each digit, so the value before a multiplication is at most 0x10FFFF and the
    // 32-bit arithmetic cannot overflow, however many digits follow.
    if (cp > 0x10FFFF) return 0;
  }
  if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return cp;
}

// Text of [s, e) with line ends normalised and, when asked, references replaced;
// an unknown reference stays as it is.
void decodeText(const char* s, const char* e, std::string& out, bool entities) {
  out.clear();
  const size_t n = size_t(e - s);
  // Text with no carriage return and no reference to replace is copied in one go.
  if (!std::memchr(s, '\r', n) && !(entities && std::memchr(s, '&', n))) {
    out.assign(s, n);
    return;
  }
  out.reserve(n);
  for (const char* p = s; p < e;) {
    char c = *p;
    if (c == '\r') {
      out.push_back('\n');
      // "\r\n" and a lone "\r" both give one "\n", so "a\r\nb\rc" becomes "a\nb\nc". A carriage
      // return written as "&#13;" survives, because replaced references are not scanned again.
      p += (p + 1 < e && p[1] == '\n') ? 2 : 1;
    } else if (c == '&' && entities) {
      // The semicolon must lie within 11 characters of the '&', enough for "&#x10FFFF;". The limit
      // keeps a text full of bare ampersands from being searched to its end for each one.
      const char* limit = e - p > 12 ? p + 12 : e;
      const char* semi = static_cast<const char*>(std::memchr(p + 1, ';', size_t(limit - p - 1)));
      uint32_t cp = semi ? entityValue(p + 1, semi) : 0;
      if (cp) {
        appendUtf8(out, cp);
        p = semi + 1;
      } else {
        // Only the '&' is copied here; the following characters pass through the loop as ordinary
        // text, so "&foo;" comes out unchanged.
        out.push_back('&');
        ++p;
      }
    } else {
      out.push_back(c);
      ++p;
    }
  }
}

// Holds pointers into the caller's text, which must outlive the parser. An object serves for one
// run. After a failure the document keeps the nodes added so far.
class Parser {
 public:
  Parser(const char* text, size_t size, XMLDocument& document)
      : m_begin(text), m_p(text), m_end(text + size), m_document(document) {}

  bool run(QString* problem) {
    if (startsWith(m_p, m_end, "\xEF\xBB\xBF", 3)) m_p += 3;
    bool sawElement = false, sawDeclaration = false;
    for (;;) {
      // Remembered before white space is skipped, so that text keeps its leading blanks: " x"
      // stays " x". Blanks followed directly by markup never reach addText, so indentation between
      // elements makes no nodes.
      const char* start = m_p;
      while (m_p < m_end && isSpace(*m_p)) ++m_p;
      if (m_p >= m_end) break;
      if (*m_p != '<') {
        if (m_open.empty()) return fail(problem, "text outside the root element");
        const char* lt = static_cast<const char*>(std::memchr(m_p, '<', size_t(m_end - m_p)));
        // Text running to the end of input is still taken in; the loop then ends and the unclosed
        // element is reported.
        if (!lt) lt = m_end;
        // Nodes are filled from C strings, so a NUL would silently cut the text short.
        if (std::memchr(start, '\0', size_t(lt - start))) return fail(problem, "NUL character in text");
        decodeText(start, lt, m_scratch, true);
        addText(false);
        m_p = lt;
        continue;
      }
      if (startsWith(m_p, m_end, "<?", 2)) {
        const char* q = find(m_p + 2, m_end, "?>", 2);
        if (!q) return fail(problem, "unterminated processing instruction");
        m_p = q + 2;
        // Any processing instruction counts as a declaration here. Its content is skipped and
        // leaves nothing in the document.
        sawDeclaration = true;
      } else if (startsWith(m_p, m_end, "<!--", 4)) {
        const char* q = find(m_p + 4, m_end, "-->", 3);
        if (!q) return fail(problem, "unterminated comment");
        m_p = q + 3;
      } else if (startsWith(m_p, m_end, "<![CDATA[", 9)) {
        if (m_open.empty()) return fail(problem, "CDATA outside the root element");
        const char* q = find(m_p + 9, m_end, "]]>", 3);
        if (!q) return fail(problem, "unterminated CDATA section");
        if (std::memchr(m_p + 9, '\0', size_t(q - m_p - 9))) return fail(problem, "NUL character in CDATA");
        // References are not replaced inside CDATA, so "&lt;" stays four characters; line ends are
        // still normalised.
        decodeText(m_p + 9, q, m_scratch, false);
        addText(true);
        m_p = q + 3;
      } else if (startsWith(m_p, m_end, "<!", 2)) {
        // Must come after the comment and CDATA tests, since both also begin with "<!" and may
        // contain '>'.
        const char* q = static_cast<const char*>(std::memchr(m_p + 2, '>', size_t(m_end - m_p - 2)));
        if (!q) return fail(problem, "unterminated declaration");
        m_p = q + 1;
      } else if (startsWith(m_p, m_end, "</", 2)) {
        if (!endTag(problem)) return false;
      } else {
        if (!startTag(problem)) return false;
        sawElement = true;
      }
    }
    if (!m_open.empty())
      return fail(problem, "element '" + std::string(m_open.back()->Name()) + "' is not closed");
    // A declaration alone is a document without a root; no markup at all is not XML.
    if (!sawElement && !sawDeclaration) return fail(problem, "no root element");
    return true;
  }

 private:
  // Links the element into the tree before reading its attributes. Only a tag ending in '>' is
  // pushed on the open stack; one ending in "/>" is complete at once and expects no end tag.
  bool startTag(QString* problem) {
    ++m_p;
    if (m_p >= m_end || !isNameStartChar(static_cast<unsigned char>(*m_p))) return fail(problem, "malformed element");
    const char* name = m_p;
    while (m_p < m_end && isNameChar(static_cast<unsigned char>(*m_p))) ++m_p;
    // The stack holds the ancestors only, so an element at depth MaxElementDepth is accepted and
    // one below it is refused, even if it closes itself.
    if (m_open.size() >= size_t(MaxElementDepth)) return fail(problem, "elements nested too deeply");
    // Pending text has to be attached before the new child, or it would end up behind it in the
    // parent.
    flushText();
    m_name.assign(name, size_t(m_p - name));
    XMLElement* element = m_document.NewElement(m_name.c_str());
    if (m_open.empty()) m_document.InsertEndChild(element);
    else m_open.back()->InsertEndChild(element);
    int attributes = 0;
    for (;;) {
      while (m_p < m_end && isSpace(*m_p)) ++m_p;
      if (m_p >= m_end) return fail(problem, "unterminated element");
      if (*m_p == '>') {
        ++m_p;
        m_open.push_back(element);
        return true;
      }
      if (*m_p == '/') {
        if (m_p + 1 < m_end && m_p[1] == '>') {
          m_p += 2;
          return true;
        }
        return fail(problem, "malformed element");
      }
      if (!isNameStartChar(static_cast<unsigned char>(*m_p))) return fail(problem, "malformed attribute");
      const char* attribute = m_p;
      while (m_p < m_end && isNameChar(static_cast<unsigned char>(*m_p))) ++m_p;
      // The buffer can be reused for attribute names because tinyxml2 has copied the element name.
      m_name.assign(attribute, size_t(m_p - attribute));
      while (m_p < m_end && isSpace(*m_p)) ++m_p;
      if (m_p >= m_end || *m_p != '=') return fail(problem, "attribute without value");
      ++m_p;
      while (m_p < m_end && isSpace(*m_p)) ++m_p;
      if (m_p >= m_end || (*m_p != '"' && *m_p != '\'')) return fail(problem, "attribute value without quotes");
      const char quote = *m_p++;
      // Only the quote that opened the value closes it, so the other kind may appear inside.
      const char* close = static_cast<const char*>(std::memchr(m_p, quote, size_t(m_end - m_p)));
      if (!close) return fail(problem, "unterminated attribute value");
      if (std::memchr(m_p, '\0', size_t(close - m_p))) return fail(problem, "NUL character in attribute value");
      // Counted before the duplicate check, which walks the attribute list each time; the limit
      // bounds that quadratic work.
      if (++attributes > MaxAttributesPerElement) return fail(problem, "too many attributes");
      if (element->FindAttribute(m_name.c_str())) return fail(problem, "duplicate attribute '" + m_name + "'");
      decodeText(m_p, close, m_scratch, true);
      element->SetAttribute(m_name.c_str(), m_scratch.c_str());
      m_p = close + 1;
    }
  }

  bool endTag(QString* problem) {
    m_p += 2;
    const char* name = m_p;
    while (m_p < m_end && isNameChar(static_cast<unsigned char>(*m_p))) ++m_p;
    const size_t length = size_t(m_p - name);
    while (m_p < m_end && isSpace(*m_p)) ++m_p;
    if (m_p >= m_end || *m_p != '>') return fail(problem, "malformed end tag");
    if (m_open.empty()) return fail(problem, "end tag without element");
    const char* open = m_open.back()->Name();
    // The second test rejects a mere prefix: "arr" matches the first three letters of "array", but
    // open[3] is not NUL. A longer name such as "arrays" already fails in strncmp, so open[length]
    // is never read past the name's end.
    if (std::strncmp(open, name, length) != 0 || open[length] != '\0')
      return fail(problem, "end tag does not match element '" + std::string(open) + "'");
    // Must run before the pop, because flushText attaches to the innermost open element.
    flushText();
    m_open.pop_back();
    ++m_p;
    return true;
  }

  // Text collects until the next element or end tag, so adjacent sections become one node.
  void addText(bool cdata) {
    if (!m_hasText) {
      m_text.clear();
      // The first section decides the kind of the whole node: plain "a" followed by a CDATA "b"
      // gives one plain node "ab".
      m_textIsCData = cdata;
      m_hasText = true;
    }
    m_text += m_scratch;
  }

  // Needs an open element whenever text is pending, which run ensures by refusing text outside the
  // root. The flag, not the length, decides, so an empty CDATA section still makes an empty text
  // node.
  void flushText() {
    if (!m_hasText) return;
    m_hasText = false;
    tinyxml2::XMLText* text = m_document.NewText(m_text.c_str());
    text->SetCData(m_textIsCData);
    m_open.back()->InsertEndChild(text);
  }

  // Returns false in every case so that callers can return its result directly. Lines are counted
  // only now, from the start of the text to m_p; an unterminated comment is thus reported at the
  // line where it opens.
  bool fail(QString* problem, const std::string& reason) {
    if (problem) {
      long line = 1;
      for (const char* p = m_begin; p < m_p && p < m_end; ++p)
        if (*p == '\n') ++line;
      *problem = QStringLiteral("%1 at line %2").arg(QString::fromStdString(reason)).arg(line);
    }
    return false;
  }

  const char* m_begin;
  const char* m_p;
  const char* m_end;
  XMLDocument& m_document;
  // Innermost element last. The document owns the elements; these pointers only mark where new
  // nodes go.
  std::vector<XMLElement*> m_open;
  std::string m_name;
  // Carries the result of decodeText to addText or to the attribute being set, and is overwritten
  // by the next call.
  std::string m_scratch;
  std::string m_text;
  bool m_hasText = false;
  bool m_textIsCData = false;
};

}  // namespace

// A null pointer with size 0 is parsed as empty text and fails for want of a root element. With
// any other size it fails without setting a problem.
bool parseDocument(const char* text, size_t size, XMLDocument& document, QString* problem) {
  if (!text && size) return false;
  Parser parser(text ? text : "", size, document);
  return parser.run(problem);
}

}  // namespace vg::zvxml
