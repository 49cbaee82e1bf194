// One stanza of the script (with its balloon continuations) carried from the script
// editor to the comic, and its pasteboard archive.
#pragma once
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "Platform/Foundation/Runtime.h"
#include "Platform/Text/AttributedString.h"
#include "ZCKScriptMetaDataParser.h"

namespace vg {

class TextElement;

extern const QString ZCKScriptFragmentUTI;

class ZCKScriptFragment : public Object {
  VG_OBJECT(ZCKScriptFragment, Object)

 public:
  enum Type { Page = 0, Panel = 1, Caption = 2, Balloon = 3, Lettering = 4, Other = 5 };

  ZCKScriptFragment() = default;
  static Ref<ZCKScriptFragment> scriptFragmentWithTextTypeSubtypeStyleName(const AttributedString& text, int type,
                                                                          int subtype,
                                                                          std::optional<QString> styleName);
  static Ref<ZCKScriptFragment> scriptFragmentWithTextTypeSubtype(const AttributedString& text, int type, int subtype);

  // The style a stanza's element gets: by its tag first, then by its type.
  struct StyleNames {
    std::function<std::optional<QString>(const QString& tag)> forScriptTag;
    std::function<std::optional<QString>(const QString& type)> forElementType;
  };
  // The fragment of `stanza`, with the second and later stanzas of its group as
  // continuations; texts come from `script` (the parsed text with its attributes).
  static Ref<ZCKScriptFragment> fragmentFromStanza(const AttributedString& script, const ZCKScriptStanza& stanza,
                                                   const std::vector<ZCKScriptStanzaRef>& group,
                                                   const StyleNames& styles);
  static int fragmentTypeForElementType(const std::optional<QString>& type);

  const AttributedString& text() const { return *m_text; }
  int type() const { return m_type; }
  int subtype() const { return m_subtype; }
  const std::optional<QString>& styleName() const { return m_styleName; }
  const std::vector<Ref<AttributedString>>& continuations() const { return m_continuations; }
  void addContinuation(const AttributedString& text);

  // The pasteboard data: a keyed archive with the fragment as its root.
  QByteArray archivedData() const;
  // The fragment in pasteboard data; null when the data is not a fragment archive.
  static Ref<ZCKScriptFragment> fragmentFromArchivedData(const QByteArray& data);

  bool supportsCoding() const override { return true; }
  void encodeWithCoder(Coder& coder) const override;
  Ref<Object> initWithCoder(Coder& coder) override;

 private:
  Ref<AttributedString> m_text = AttributedString::withString();
  int m_type = Other;
  int m_subtype = kZCKScriptStanzaSubTypeNotFound;
  std::optional<QString> m_styleName;
  std::vector<Ref<AttributedString>> m_continuations;
};

// Gives the element's string (the fragment's text, line ends made blanks) the bold
// and italic of the fragment's runs; a single underline becomes bold. Sizes, families
// and colours stay the element's. The element then fits its frame to the text.
void applyStylesInFragment(TextElement& element, const ZCKScriptFragment& fragment);

}  // namespace vg
