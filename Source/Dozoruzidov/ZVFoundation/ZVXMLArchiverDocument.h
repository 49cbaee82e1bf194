// The XML document of an archive: printing with the library's printer and deletion,
// both without recursion, so that element depth never costs stack.
#pragma once
#include <QString>
#include <memory>
#include <ostream>

namespace tinyxml2 {
class XMLDocument;
}

namespace vg::zvxml {

// Deletes the tree leaf by leaf, then the document.
struct DocumentDeleter {
  void operator()(tinyxml2::XMLDocument* document) const;
};
using DocumentPtr = std::unique_ptr<tinyxml2::XMLDocument, DocumentDeleter>;

// Whether the printed document reads back: every name is an XML name, elements nest no
// deeper than readers accept and carry no more attributes than they accept.
bool checkDocument(const tinyxml2::XMLDocument& document, QString* problem = nullptr);

// Prints the document with the library's printer (indented, no initial depth) into the
// stream, a chunk at a time.
void printDocument(const tinyxml2::XMLDocument& document, std::ostream& out);

// Parses UTF-8 XML text into an empty document without recursion, with entities processed
// and white space preserved; comments, processing instructions and document types are
// skipped, and adjacent text and CDATA sections join into one text node. Fails with a
// reason for text that is not well formed or exceeds the archive's limits.
bool parseDocument(const char* text, size_t size, tinyxml2::XMLDocument& document, QString* problem = nullptr);

}  // namespace vg::zvxml
