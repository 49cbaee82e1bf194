// The keyword tables that tell the script parser which words start a page, a panel, a
// caption, a lettering or a balloon.
#pragma once
#include "Dozoruzidov/ZVDarevEro/Model/Balloons/BubbleTypes.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"

namespace vg {

inline const QString ScriptElementTypePage = QStringLiteral("page");
inline const QString ScriptElementTypePanel = QStringLiteral("panel");
inline const QString ScriptElementTypeCaption = QStringLiteral("caption");
inline const QString ScriptElementTypeBalloon = QStringLiteral("balloon");
inline const QString ScriptElementTypeLettering = QStringLiteral("lettering");
inline const QString ScriptElementTypeKey = QStringLiteral("scriptElementType");
inline const QString ScriptElementSubtypeKey = QStringLiteral("scriptElementSubtype");

// One balloon keyword and the bubble type it selects; equal when the keywords are.
class BalloonMetaDataTag : public Object {
  VG_OBJECT(BalloonMetaDataTag, Object)
 public:
  BalloonMetaDataTag() = default;
  static Ref<BalloonMetaDataTag> tagWithType(const QString& tag, int type);
  const QString& keywordTag() const { return m_keywordTag; }
  void setKeywordTag(const QString& tag) { m_keywordTag = tag; }
  int type() const { return m_type; }
  void setType(int type) { m_type = type; }

  bool isEqual(const Object* other) const override;
  size_t hash() const override;
  Ref<Object> copy() const override;
  QString description() const override;
  bool supportsCoding() const override { return true; }
  void encodeWithCoder(Coder& coder) const override;
  Ref<Object> initWithCoder(Coder& coder) override;

 private:
  QString m_keywordTag;
  int m_type = 0;
};

// The keywords of one element type, in order.
class ScriptElementTypeMetaData : public Object {
  VG_OBJECT(ScriptElementTypeMetaData, Object)
 public:
  ScriptElementTypeMetaData() = default;
  static Ref<ScriptElementTypeMetaData> withElementType(const QString& elementType);
  // The default table of a type; none for an unknown type.
  static Ref<ScriptElementTypeMetaData> defaultMetaDataForElementType(const QString& elementType);

  const QString& elementType() const { return m_elementType; }
  const ValueArray& tags() const { return m_tags; }
  void setTags(ValueArray tags) { m_tags = std::move(tags); }
  // A keyword the table does not hold yet.
  virtual Value uniqueKeywordTag() const;

  bool isEqual(const Object* other) const override;
  Ref<Object> copy() const override;
  QString description() const override;
  bool supportsCoding() const override { return true; }
  void encodeWithCoder(Coder& coder) const override;
  Ref<Object> initWithCoder(Coder& coder) override;

 protected:
  QString m_elementType;
  ValueArray m_tags;
};

// The balloon table: its tags are `BalloonMetaDataTag`s.
class ScriptBalloonTypeMetaData : public ScriptElementTypeMetaData {
  VG_OBJECT(ScriptBalloonTypeMetaData, ScriptElementTypeMetaData)
 public:
  ScriptBalloonTypeMetaData() = default;
  Value uniqueKeywordTag() const override;
};

}  // namespace vg
