// A shader effect in the named-effect style: the caller sets properties, then calls
// prepareToDraw. It compiles a program from a vertex and a pixel source with a block
// of defines that follows its state, and uploads matrices and named uniform values,
// each only when it changed.
#pragma once
#include <QSet>
#include <array>
#include <map>
#include <memory>

#include "Dozoruzidov/ZVImageFilterKit/Effects/ZVShaderProgram.h"
#include "Platform/Foundation/Runtime.h"

namespace vg {

struct ZVEffectTransform {
  std::array<float, 16> modelviewMatrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  std::array<float, 16> projectionMatrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  std::array<float, 9> normalMatrix{1, 0, 0, 0, 1, 0, 0, 0, 1};
};

class ZVShaderEffect : public Object {
  VG_OBJECT(ZVShaderEffect, Object)

 public:
  ZVShaderEffect();
  ~ZVShaderEffect() override;
  Ref<ZVShaderEffect> initWithVertexShaderPixelShader(const QString& vertexSource, const QString& pixelSource);
  // None when the pixel source cannot be read; an unreadable vertex source is logged.
  Ref<ZVShaderEffect> initWithVertexShaderPathPixelShaderPath(const QString& vertexPath, const QString& pixelPath);
  // The path of a shader resource ("Shaders/<name>.<type>"); empty when missing.
  static QString pathForShaderResource(const QString& name, const QString& type);

  ZVEffectTransform& transform() { return m_transform; }
  const QString& label() const { return m_label; }
  void setLabel(const QString& label) { m_label = label; }
  virtual bool supportsSTPQ() const { return false; }

  virtual void appendDefinesTo(QString& defines) const;
  virtual void bindAttributes();
  virtual void bindUniforms();
  void updateLocationForUniform(const QString& name);
  bool compileShader();
  virtual void updateUniformsValues();
  virtual void setupBlending() {}
  virtual void prepareToDraw();

  int uniformForName(const QString& name) const;
  static int uniformTypeForNumber(const Value& number);
  int uniformTypeForName(const QString& name) const;
  bool uniformChangedValue(const QString& name, const Value& value);
  void addUniformNeedsRecompile(const QString& name, bool needsRecompile);
  void addAttributeNeedsRecompile(const QString& name, bool needsRecompile);
  void setValueForUniform(const Value& value, const QString& name);
  void setLocationForAttribute(int location, const QString& name);
  Dictionary& currentUniformsValues() { return m_currentUniformsValues; }

  uint32_t program() const { return m_program ? m_program->name() : 0; }
  const ZVShaderProgram* compiledProgram() const { return m_program.get(); }
  bool needsRecompile() const { return m_needsRecompile; }
  void setNeedsRecompile() { m_needsRecompile = true; }
  // How many programs were compiled; the texts of the last compile.
  int compileCount() const { return m_compileCount; }
  const QString& lastPixelText() const { return m_lastPixelText; }
  const QString& lastVertexText() const { return m_lastVertexText; }

 protected:
  // Uploads through the program in use, skipping unknown locations.
  void uploadFloats(const QString& uniform, std::vector<float> values);
  void uploadInts(const QString& uniform, std::vector<int> values);
  const QString& pixelSource() const { return m_pixelSource; }

 private:
  ZVEffectTransform m_transform;
  QSet<QString> m_uniformNames;
  std::map<QString, int> m_uniformLocations;
  Dictionary m_uniformValues;
  QSet<QString> m_uniformsNeedingRecompile;
  QSet<QString> m_attributeNames;
  std::map<QString, int> m_attributeLocations;
  QSet<QString> m_attributesNeedingRecompile;
  std::unique_ptr<ZVShaderProgram> m_program;
  QString m_vertexSource;
  QString m_pixelSource;
  bool m_needsRecompile = true;
  QString m_label;
  Dictionary m_currentUniformsValues;
  std::map<QString, QByteArray> m_uploadedMatrices;
  int m_compileCount = 0;
  QString m_lastPixelText;
  QString m_lastVertexText;
};

}  // namespace vg
