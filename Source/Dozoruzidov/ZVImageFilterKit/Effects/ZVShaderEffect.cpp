/*
 * Builds a shader program from stored source text and a block of defines, and keeps its uniforms
 * in step with the effect. Setters only record values and, for flagged names, ask for a recompile.
 * The work happens in prepareToDraw, which compiles if needed, makes the program current, uploads
 * what changed and then sets the blend state. Locations and uploaded values are remembered per
 * program, so each compile starts by forgetting them. Subclasses extend the steps by overriding
 * them and calling the base.
 */
#include "Dozoruzidov/ZVImageFilterKit/Effects/ZVShaderEffect.h"

#include <QDir>
#include <QFileInfo>
#include <atomic>
#include <cstring>

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Dozoruzidov/ZVFoundation/ZVMetaData.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUContext.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUTexture2D.h"
#include "Dozoruzidov/ZVImageFilterKit/ZVGPUKit/ZVGPUVector.h"
#include "Platform/Foundation/Bundle.h"

namespace vg {

VG_DEFINE_CLASS(ZVShaderEffect)

namespace {

// Starts at 1 because program() returns 0 when there is no program.
std::atomic<uint32_t> gNextProgram{1};

const std::pair<const char*, int> FixedAttributes[] = {{"a_position", 0},  {"a_normal", 1},    {"a_color", 2},
                                                       {"a_texcoord0", 3}, {"a_texcoord1", 4}, {"a_texcoord2", 5}};

// Matrices are stored by column: row r of column c is at c * 4 + r. The product applies b first
// and then a.
std::array<float, 16> multiply(const std::array<float, 16>& a, const std::array<float, 16>& b) {
  std::array<float, 16> r{};
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += a[size_t(k * 4 + row)] * b[size_t(c * 4 + k)];
      r[size_t(c * 4 + row)] = s;
    }
  return r;
}

}  // namespace

ZVShaderEffect::ZVShaderEffect() = default;

ZVShaderEffect::~ZVShaderEffect() {
  if (!m_program) return;
  ZVGPUBracket bracket;
  // The shared state holds a plain pointer to the program, which would dangle once the program is
  // destroyed below.
  if (ZVGLState::current().program == m_program.get()) ZVGLState::current().program = nullptr;
  m_program.reset();
}

QString ZVShaderEffect::pathForShaderResource(const QString& name, const QString& type) {
  const QString path = QDir(Bundle::resourcePath()).filePath(QStringLiteral("Shaders/") + name + u'.' + type);
  return QFileInfo::exists(path) ? path : QString();
}

Ref<ZVShaderEffect> ZVShaderEffect::initWithVertexShaderPixelShader(const QString& vertexSource,
                                                                    const QString& pixelSource) {
  m_vertexSource = vertexSource;
  m_pixelSource = pixelSource;
  // Nothing is compiled here; the next prepareToDraw does it, and an existing program stays until
  // then.
  m_needsRecompile = true;
  return Ref<ZVShaderEffect>(this);
}

Ref<ZVShaderEffect> ZVShaderEffect::initWithVertexShaderPathPixelShaderPath(const QString& vertexPath,
                                                                            const QString& pixelPath) {
  std::optional<QString> vertex = ZVStringWithMetaDataFile(vertexPath, QStringConverter::Utf8);
  if (!vertex) ZVLOG(ZVLogLevelError, "Error reading vertex shader at path %@", vertexPath);
  std::optional<QString> pixel = ZVStringWithMetaDataFile(pixelPath, QStringConverter::Utf8);
  if (!pixel) {
    ZVLOG(ZVLogLevelError, "Error reading pixel shader at path %@", pixelPath);
    return nullptr;
  }
  // An unreadable vertex source goes on as empty text and is left for the compile to judge,
  // whereas a missing pixel source has already ended the call.
  return initWithVertexShaderPixelShader(vertex.value_or(QString()), *pixel);
}

void ZVShaderEffect::appendDefinesTo(QString& defines) const {
  // GLSL wants the version before other code, so it opens the block. The pixel source decides for
  // both shaders, since the same block is put in front of each.
  if (m_pixelSource.contains(QStringLiteral("ES3"))) defines += QStringLiteral("#version 300\n");
  defines += QStringLiteral("#define mediump\n#define lowp\n#define highp\n#define GLVERSION=3\n");
  // A flagged attribute gets its define only while it has a location: "a_color" gives "#define
  // A_COLOR". Setting or removing the location thus switches shader code on or off at the next
  // compile.
  for (const QString& name : m_attributesNeedingRecompile)
    if (m_attributeLocations.count(name)) defines += QStringLiteral("#define %1\n").arg(name.toUpper());
  // For a flagged uniform, holding a value is what counts; the value itself does not enter the
  // define.
  for (const QString& name : m_uniformsNeedingRecompile)
    if (m_uniformValues.contains(name)) defines += QStringLiteral("#define %1\n").arg(name.toUpper());
}

void ZVShaderEffect::bindAttributes() {
  if (!m_program) return;
  for (const auto& [name, location] : FixedAttributes) m_program->bindAttributeLocation(QString::fromLatin1(name), location);
  // The caller's locations are bound after the fixed ones, so for a shared name the caller's comes
  // last.
  for (const auto& [name, location] : m_attributeLocations) m_program->bindAttributeLocation(name, location);
}

void ZVShaderEffect::updateLocationForUniform(const QString& name) {
  if (!m_program) return;
  const int location = m_program->uniformLocation(name);
  // A name the program does not use stays out of the map, and uniformForName then reports -1,
  // which makes the uploads skip it.
  if (location != -1) m_uniformLocations[name] = location;
}

void ZVShaderEffect::bindUniforms() {
  for (const char* name : {"u_mvp", "u_projection", "u_modelview", "u_normal"})
    updateLocationForUniform(QString::fromLatin1(name));
  // Besides the matrices, a name is looked up here only if it holds a value at compile time.
  for (const auto& [name, value] : m_uniformValues) updateLocationForUniform(name);
}

bool ZVShaderEffect::compileShader() {
  // All this belongs to the old program. If the recorded values stayed, unchanged uniforms would
  // count as already uploaded and the new program would never receive them. It also means that a
  // failed compile leaves no program behind.
  m_program.reset();
  m_uniformLocations.clear();
  m_currentUniformsValues.clear();
  m_uploadedMatrices.clear();
  QString defines;
  appendDefinesTo(defines);
  // Both texts are stored before they are checked, so after a failure they show what was rejected.
  m_lastPixelText = defines + m_pixelSource;
  m_lastVertexText = defines + m_vertexSource;
  QString error;
  if (!ZVShaderProgram::checkCompiles(m_lastPixelText, &error)) {
    ZVLOG(ZVLogLevelError, "[%@] Failed to compile pix shader : %s", this, error.toUtf8().constData());
    return false;
  }
  if (!ZVShaderProgram::checkCompiles(m_lastVertexText, &error)) {
    ZVLOG(ZVLogLevelError, "[%@] Failed to compile vertex shader: %s", this, error.toUtf8().constData());
    return false;
  }
  m_program = std::make_unique<ZVShaderProgram>(gNextProgram++, m_lastVertexText, m_lastPixelText);
  // Counts successful compiles only, as both failures return earlier.
  ++m_compileCount;
  bindAttributes();
  bindUniforms();
  return true;
}

void ZVShaderEffect::prepareToDraw() {
  // A failed compile clears the flag but leaves no program, so the second condition makes the next
  // draw try again.
  if (m_needsRecompile || !m_program) {
    compileShader();
    m_needsRecompile = false;
    if (!m_program) ZVLOG(ZVLogLevelError, "No program for shader %@", this);
  }
  if (m_program) {
    // The program is made current before the uploads, which are meant for the program in use.
    ZVGLState::current().program = m_program.get();
    updateUniformsValues();
  }
  // Runs even without a program, so the blend state follows the effect in either case.
  setupBlending();
}

int ZVShaderEffect::uniformForName(const QString& name) const {
  auto it = m_uniformLocations.find(name);
  return it == m_uniformLocations.end() ? -1 : it->second;
}

int ZVShaderEffect::uniformTypeForNumber(const Value& number) { return number.numberType() == 'd' ? 0 : 1; }

int ZVShaderEffect::uniformTypeForName(const QString& name) const {
  const Value value = m_uniformValues.get(name);
  if (value.as<ZVGPUVector>()) return 2;
  if (value.as<ZVGPUTexture2D>()) return 5;
  // The last element alone decides: 3 (floats) when its number type is 'd', otherwise 4
  // (integers), also for an empty array.
  if (ArrayPtr array = value.array()) return (!array->empty() && uniformTypeForNumber(array->back()) == 0) ? 3 : 4;
  return -1;
}

// Asking also records: a second call with an equal value returns false. Call it only when the
// upload follows at once.
bool ZVShaderEffect::uniformChangedValue(const QString& name, const Value& value) {
  const Value* recorded = m_currentUniformsValues.find(name);
  if (recorded && recorded->isEqual(value)) return false;
  m_currentUniformsValues.set(name, value);
  return true;
}

void ZVShaderEffect::addUniformNeedsRecompile(const QString& name, bool needsRecompile) {
  m_uniformNames.insert(name);
  if (needsRecompile) m_uniformsNeedingRecompile.insert(name);
}

void ZVShaderEffect::addAttributeNeedsRecompile(const QString& name, bool needsRecompile) {
  m_attributeNames.insert(name);
  if (needsRecompile) m_attributesNeedingRecompile.insert(name);
}

void ZVShaderEffect::setValueForUniform(const Value& value, const QString& name) {
  m_uniformNames.insert(name);
  m_uniformValues.set(name, value);
  // Setting a flagged name asks for a recompile even when the value is the same as before.
  if (m_uniformsNeedingRecompile.contains(name)) m_needsRecompile = true;
}

void ZVShaderEffect::setLocationForAttribute(int location, const QString& name) {
  m_attributeNames.insert(name);
  // A negative location removes the attribute, and with it the define of a flagged name at the
  // next compile.
  if (location < 0) m_attributeLocations.erase(name);
  else m_attributeLocations[name] = location;
  if (m_attributesNeedingRecompile.contains(name)) m_needsRecompile = true;
}

void ZVShaderEffect::uploadFloats(const QString& uniform, std::vector<float> values) {
  const int location = uniformForName(uniform);
  if (m_program && location != -1) m_program->uploadFloats(location, std::move(values));
}

void ZVShaderEffect::uploadInts(const QString& uniform, std::vector<int> values) {
  const int location = uniformForName(uniform);
  if (m_program && location != -1) m_program->uploadInts(location, std::move(values));
}

void ZVShaderEffect::updateUniformsValues() {
  if (!m_program) return;
  auto uploadMatrix = [&](const char* name, const float* data, size_t count) {
    const QString uniform = QString::fromLatin1(name);
    // Leaving before the bytes are recorded keeps a matrix the program lacks from being marked as
    // uploaded.
    if (uniformForName(uniform) == -1) return;
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(count * sizeof(float)));
    auto it = m_uploadedMatrices.find(uniform);
    // Matrices are compared byte by byte with the last upload, as callers change them in place
    // through transform() and no setter notices.
    if (it != m_uploadedMatrices.end() && it->second == bytes) return;
    m_uploadedMatrices[uniform] = bytes;
    uploadFloats(uniform, std::vector<float>(data, data + count));
  };
  // Vertices pass through the modelview matrix first and the projection second. The product is
  // rebuilt on each update but sent only when it differs.
  const std::array<float, 16> mvp = multiply(m_transform.projectionMatrix, m_transform.modelviewMatrix);
  uploadMatrix("u_mvp", mvp.data(), 16);
  uploadMatrix("u_modelview", m_transform.modelviewMatrix.data(), 16);
  uploadMatrix("u_projection", m_transform.projectionMatrix.data(), 16);
  uploadMatrix("u_normal", m_transform.normalMatrix.data(), 9);
  for (const auto& [name, value] : m_uniformValues) {
    // The location has to be tested first: uniformChangedValue records the value, which would then
    // count as uploaded although it was never sent.
    if (uniformForName(name) == -1 || !uniformChangedValue(name, value)) continue;
    if (auto* vector = value.as<ZVGPUVector>()) {
      std::vector<float> floats;
      for (size_t i = 0; i < vector->count(); ++i) floats.push_back(float(vector->valueAtIndex(i)));
      uploadFloats(name, std::move(floats));
    } else if (value.as<ZVGPUTexture2D>()) {
      const QChar last = name.isEmpty() ? QChar() : name.back();
      // The last character of the name picks the texture unit: a name ending in 2 uses unit 2, one
      // without a final digit uses unit 0. The limit of 128 keeps out digits of other scripts,
      // which isDigit also accepts.
      const int unit = last.isDigit() && last.unicode() < 128 ? last.digitValue() : 0;
      ZVGLState::current().activeTextureUnit = unit;
      // A sampler uniform takes the number of the unit, not the name of the texture.
      uploadInts(name, {unit});
      // Unit 0 is made active again so that later texture calls do not land on the unit chosen
      // here.
      ZVGLState::current().activeTextureUnit = 0;
    } else if (ArrayPtr array = value.array()) {
      // The whole array is converted to the one type that its last element selected.
      if (uniformTypeForName(name) == 3) {
        std::vector<float> floats;
        for (const Value& v : *array) floats.push_back(v.toFloat());
        uploadFloats(name, std::move(floats));
      } else {
        std::vector<int> ints;
        for (const Value& v : *array) ints.push_back(v.toInt());
        uploadInts(name, std::move(ints));
      }
    }
  }
}

}  // namespace vg
