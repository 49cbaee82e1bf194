// Names, limits and text forms of the XML object archive, shared by the archiver,
// the unarchiver and the coders that the graphics kit adds to them.
#pragma once
#include <QString>
#include <cstddef>
#include <cstdint>
#include <string>

namespace vg::zvxml {

// Namespace URIs declared on the root element; readers compare prefixes only.
inline constexpr const char* ZVNamespaceURI = "http://www.zevrant.com/namespaces/zv";
inline constexpr const char* ZVANamespaceURI = "http://www.zevrant.com/namespaces/zva";
inline constexpr const char* XGNamespaceURI = "http://www.zevrant.com/namespaces/xg";

// The first line of every archive file (22 bytes).
inline constexpr const char Declaration[] = "<?xml version=\"1.0\"?>\n";

// Objects may nest this deep (each array, dictionary and object counts one level);
// the archiver refuses deeper graphs, so every archive it writes reads back.
inline constexpr int MaxObjectDepth = 20000;
// Elements may nest this deep in a file; a few elements stand for each object level.
inline constexpr int MaxElementDepth = MaxObjectDepth * 10;
// Attributes one element may carry.
inline constexpr int MaxAttributesPerElement = 256;
// Largest archive text read into memory.
inline constexpr size_t MaxTextBytes = size_t(1) << 30;

// Locale-independent number text.
struct NumberText {
  char text[40];
  const char* c_str() const { return text; }
};
NumberText formatInt64(int64_t value);   // "%lld"
NumberText formatUInt64(uint64_t value); // "%llu"
NumberText formatDouble(double value);   // "%.17g"
NumberText formatFloat(float value);     // "%.9g" of the value widened to double
// The shortest text that reads back to the same double or float.
NumberText formatShortestDouble(double value);
NumberText formatShortestFloat(float value);

// Readings of attribute text: leading white space and a sign are allowed, trailing
// text is ignored; no digits, or a value out of range, is a failure.
bool parseInt64(const char* text, int64_t& out);
bool parseInt32(const char* text, int32_t& out);
bool parseUInt64(const char* text, uint64_t& out);
bool parseUInt32(const char* text, uint32_t& out);
bool parseDouble(const char* text, double& out);
bool parseFloat(const char* text, float& out);

// Percent-encodes with the characters a URL query allows unescaped; the result is ASCII.
void appendPercentEncoded(const QString& string, std::string& out);
// Reverses it; false for an invalid percent sequence or bytes that are not UTF-8.
bool percentDecode(const char* text, QString& out);

// Characters of element and attribute names (bytes of UTF-8 sequences count as letters).
inline bool isNameStartChar(unsigned char c) {
  return c >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
}
inline bool isNameChar(unsigned char c) { return isNameStartChar(c) || (c >= '0' && c <= '9') || c == '.' || c == '-'; }
// Whether the name reads back as an element or attribute name.
bool isValidName(const char* name);

}  // namespace vg::zvxml
