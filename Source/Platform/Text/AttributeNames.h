// Names of the standard text attributes and their values' conventions.
#pragma once
#include <QString>

namespace vg {

// Ref<Font>
inline const QString FontAttributeName = QStringLiteral("NSFont");
// Ref<ParagraphStyle>
inline const QString ParagraphStyleAttributeName = QStringLiteral("NSParagraphStyle");
// Colours (Ref<Object> of the colour class)
inline const QString ForegroundColorAttributeName = QStringLiteral("NSColor");
inline const QString BackgroundColorAttributeName = QStringLiteral("NSBackgroundColor");
inline const QString StrokeColorAttributeName = QStringLiteral("NSStrokeColor");
inline const QString UnderlineColorAttributeName = QStringLiteral("NSUnderlineColor");
inline const QString StrikethroughColorAttributeName = QStringLiteral("NSStrikethroughColor");
// Numbers
inline const QString UnderlineStyleAttributeName = QStringLiteral("NSUnderline");  // UnderlineStyle
inline const QString StrikethroughStyleAttributeName = QStringLiteral("NSStrikethrough");
inline const QString SuperscriptAttributeName = QStringLiteral("NSSuperScript");  // integer levels
inline const QString LigatureAttributeName = QStringLiteral("NSLigature");  // 0 none, 1 default (absent: 1)
inline const QString BaselineOffsetAttributeName = QStringLiteral("NSBaselineOffset");  // points up
inline const QString KernAttributeName = QStringLiteral("NSKern");  // points added after each character
// Percent of the point size; negative: stroke and fill, positive: stroke only.
inline const QString StrokeWidthAttributeName = QStringLiteral("NSStrokeWidth");
inline const QString ObliquenessAttributeName = QStringLiteral("NSObliqueness");  // skew, tangent
inline const QString ExpansionAttributeName = QStringLiteral("NSExpansion");  // log of the x stretch
// Others
inline const QString ShadowAttributeName = QStringLiteral("NSShadow");
inline const QString AttachmentAttributeName = QStringLiteral("NSAttachment");
inline const QString LinkAttributeName = QStringLiteral("NSLink");
inline const QString CursorAttributeName = QStringLiteral("NSCursor");
inline const QString ToolTipAttributeName = QStringLiteral("NSToolTip");

// Underline and strikethrough styles (bit fields of the platform).
enum UnderlineStyle : int {
  UnderlineStyleNone = 0,
  UnderlineStyleSingle = 1,
  UnderlineStyleThick = 2,
  UnderlineStyleDouble = 9,
};

// The character that stands for an attachment.
constexpr char16_t AttachmentCharacter = 0xFFFC;

}  // namespace vg
