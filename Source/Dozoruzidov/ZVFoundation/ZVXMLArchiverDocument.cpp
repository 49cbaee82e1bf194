#include "Dozoruzidov/ZVFoundation/ZVXMLArchiverDocument.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "Dozoruzidov/ZVFoundation/ZVXMLArchiverFormat.h"

namespace vg::zvxml {

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;
using tinyxml2::XMLNode;

namespace {

// Indentation stops growing here, so that the text of a deep graph stays linear in its
// size; shallower documents print exactly as the library prints them.
constexpr int MaxIndentDepth = 32;

// The library's printer writing into a stream through a buffer; CDATA text holding
// "]]>" is split into adjacent sections, which the reader joins again.
class StreamPrinter : public tinyxml2::XMLPrinter {
 public:
  explicit StreamPrinter(std::ostream& out) : XMLPrinter(nullptr, false, 0), m_out(out) { m_buffer.reserve(Chunk); }
  ~StreamPrinter() override { flush(); }

  void flush() {
    m_out.write(m_buffer.data(), std::streamsize(m_buffer.size()));
    m_buffer.clear();
  }

  bool Visit(const tinyxml2::XMLText& text) override {
    if (!text.CData()) return visitPlainText(text.Value());
    const char* s = text.Value();
    std::string piece;
    while (const char* cut = std::strstr(s, "]]>")) {
      piece.assign(s, size_t(cut + 2 - s));
      PushText(piece.c_str(), true);
      s = cut + 2;
    }
    PushText(s, true);
    return true;
  }
  using XMLPrinter::Visit;

  // Plain text with CR and the control characters XML forbids written as character
  // references, so they read back unchanged.
  bool visitPlainText(const char* s) {
    std::string piece;
    for (; *s; ++s) {
      unsigned char c = static_cast<unsigned char>(*s);
      bool reference = c < 0x20 && c != '\t' && c != '\n';
      // U+FFFE and U+FFFF
      bool nonCharacter = c == 0xEF && s[1] == char(0xBF) && (s[2] == char(0xBE) || s[2] == char(0xBF));
      if (!reference && !nonCharacter) {
        piece.push_back(*s);
        continue;
      }
      PushText(piece.c_str(), false);
      piece.clear();
      char buffer[16];
      std::snprintf(buffer, sizeof buffer, "&#x%X;", reference ? unsigned(c) : (s[2] == char(0xBE) ? 0xFFFEu : 0xFFFFu));
      append(buffer);
      if (nonCharacter) s += 2;
    }
    PushText(piece.c_str(), false);
    return true;
  }

 protected:
  void PrintSpace(int depth) override { append(std::string_view(Spaces, size_t(std::min(depth, MaxIndentDepth)) * 4)); }
  void Print(const char* format, ...) override {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n > 0) {
      std::string text(size_t(n) + 1, '\0');
      std::vsnprintf(text.data(), text.size(), format, args);
      append(std::string_view(text.data(), size_t(n)));
    }
    va_end(args);
  }
  void Write(const char* data, size_t size) override { append(std::string_view(data, size)); }
  void Putc(char ch) override { append(std::string_view(&ch, 1)); }

 private:
  static constexpr size_t Chunk = size_t(1) << 18;
  static constexpr char Spaces[MaxIndentDepth * 4 + 1] =
      "                                                                "
      "                                                                ";

  void append(std::string_view s) {
    if (m_buffer.size() + s.size() > Chunk) flush();
    if (s.size() > Chunk) m_out.write(s.data(), std::streamsize(s.size()));
    else m_buffer.append(s);
  }

  std::ostream& m_out;
  std::string m_buffer;
};

// Visits the tree in document order without recursion: `enter` for every element before
// its children (answering false stops the walk), `leave` after them, `leaf` for other nodes.
template <class Enter, class Leave, class Leaf>
bool walk(const XMLDocument& document, Enter&& enter, Leave&& leave, Leaf&& leaf) {
  const XMLNode* node = document.FirstChild();
  int depth = 0;  // elements above `node`
  while (node) {
    if (const XMLElement* element = node->ToElement()) {
      if (!enter(*element, depth + 1)) return false;
      if (const XMLNode* child = element->FirstChild()) {
        node = child;
        ++depth;
        continue;
      }
      leave(*element);
    } else {
      leaf(*node);
    }
    // The next node: a sibling, or the sibling of the nearest ancestor that has one.
    for (;;) {
      if (const XMLNode* sibling = node->NextSibling()) {
        node = sibling;
        break;
      }
      const XMLNode* parent = node->Parent();
      if (!parent || parent == &document) {
        node = nullptr;
        break;
      }
      leave(*parent->ToElement());
      --depth;
      node = parent;
    }
  }
  return true;
}

}  // namespace

void DocumentDeleter::operator()(XMLDocument* document) const {
  if (!document) return;
  XMLNode* node = document;
  for (;;) {
    if (XMLNode* child = node->LastChild()) {
      node = child;
      continue;
    }
    if (node == document) break;
    XMLNode* parent = node->Parent();
    parent->DeleteChild(node);
    node = parent;
  }
  delete document;
}

bool checkDocument(const XMLDocument& document, QString* problem) {
  QString reason;
  auto enter = [&](const XMLElement& element, int depth) {
    if (depth > MaxElementDepth) {
      reason = QStringLiteral("elements nested deeper than %1").arg(MaxElementDepth);
      return false;
    }
    if (!isValidName(element.Name())) {
      reason = QStringLiteral("invalid element name '%1'").arg(QString::fromUtf8(element.Name()));
      return false;
    }
    int attributes = 0;
    for (const auto* a = element.FirstAttribute(); a; a = a->Next()) {
      if (!isValidName(a->Name()) || ++attributes > MaxAttributesPerElement) {
        reason = QStringLiteral("invalid attribute '%1' of element '%2'")
                     .arg(QString::fromUtf8(a->Name()), QString::fromUtf8(element.Name()));
        return false;
      }
    }
    return true;
  };
  if (walk(document, enter, [](const XMLElement&) {}, [](const XMLNode&) {})) return true;
  if (problem) *problem = reason;
  return false;
}

void printDocument(const XMLDocument& document, std::ostream& out) {
  StreamPrinter printer(out);
  printer.VisitEnter(document);
  walk(
      document,
      [&](const XMLElement& element, int) { return printer.VisitEnter(element, element.FirstAttribute()); },
      [&](const XMLElement& element) { printer.VisitExit(element); },
      [&](const XMLNode& node) { node.Accept(&printer); });
  printer.VisitExit(document);
  printer.flush();
}

}  // namespace vg::zvxml
