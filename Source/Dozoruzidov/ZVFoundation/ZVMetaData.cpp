/*
 * Moves resource data between its plain and its enveloped form, and loads property lists and text
 * through that step. The file readers pass raw bytes to ZVMetaData, which strips the marker and
 * hands the rest to crypt; ZVMetaDataUTF8 runs the same crypt in the other direction and puts the
 * marker in front. crypt asks for the key and vector anew on each call, first from the
 * mutex-guarded process settings, then from the environment and the user defaults, so a changed
 * key takes effect with the next call.
 */
#include "Dozoruzidov/ZVFoundation/ZVMetaData.h"

#include <openssl/evp.h>

#include <QStringDecoder>
#include <memory>
#include <mutex>

#include "Dozoruzidov/ZVFoundation/ZVLogging.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Foundation/UserDefaults.h"

namespace vg {

namespace {

constexpr int BlockSize = 16;
constexpr qsizetype MarkerSize = 4;

// The mutex guards both arrays. An empty array means "not set here" and sends the getters on to
// the environment and user defaults.
struct CipherSettings {
  std::mutex mutex;
  QByteArray key;
  QByteArray vector;
};

CipherSettings& cipherSettings() {
  static CipherSettings* s = new CipherSettings;  // lives for the process
  return *s;
}

// OpenSSL reads 16 bytes through a bare pointer and cannot see the array's length, so a 5-byte
// value must gain 11 zero bytes. Longer values pass through whole.
QByteArray padded(const QByteArray& value) {
  QByteArray result = value;
  if (result.size() < BlockSize) result.append(BlockSize - result.size(), '\0');
  return result;
}

// Hexadecimal text as bytes; none for other text.
std::optional<QByteArray> fromHex(const QByteArray& text) {
  const QByteArray trimmed = text.trimmed();
  if (trimmed.isEmpty() || trimmed.size() % 2) return std::nullopt;
  // QByteArray::fromHex skips characters that are not hexadecimal digits, so without this check
  // "12zz34" would quietly become the two bytes 12 34.
  for (char c : trimmed)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
  return QByteArray::fromHex(trimmed);
}

// The environment, else the user defaults; none when neither holds a usable value.
std::optional<QByteArray> setting(const char* variable, const QString& defaultsKey) {
  if (qEnvironmentVariableIsSet(variable)) {
    if (auto bytes = fromHex(qgetenv(variable))) return padded(*bytes);
    ZVLogWarn("%s is not hexadecimal text; ignored", variable);
  }
  const Value stored = UserDefaults::standardUserDefaults().objectForKey(defaultsKey);
  if (stored.isData() && !stored.dataValue().isEmpty()) return padded(stored.dataValue());
  if (stored.isString()) {
    if (auto bytes = fromHex(stored.string().toLatin1())) return padded(*bytes);
    ZVLogWarn("the user default %@ is not hexadecimal text; ignored", defaultsKey);
  }
  return std::nullopt;
}

struct ContextDeleter {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

// AES-128-CBC with PKCS#7 padding; none on any failure.
std::optional<QByteArray> crypt(bool encrypt, const char* bytes, qsizetype length) {
  const std::optional<QByteArray> key = ZVGetMetaData();
  const std::optional<QByteArray> vector = ZVGetMetaDataUTF8();
  if (!key || !vector) {
    ZVLogWarn("no resource key is set: enveloped data cannot be %s", encrypt ? "written" : "read");
    return std::nullopt;
  }
  // OpenSSL counts in int; the margin of two blocks keeps length + BlockSize below that limit.
  if (length > INT32_MAX - 2 * BlockSize) return std::nullopt;
  std::unique_ptr<EVP_CIPHER_CTX, ContextDeleter> context(EVP_CIPHER_CTX_new());
  if (!context) return std::nullopt;
  const auto* k = reinterpret_cast<const unsigned char*>(key->constData());
  const auto* iv = reinterpret_cast<const unsigned char*>(vector->constData());
  if (EVP_CipherInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, k, iv, encrypt ? 1 : 0) != 1) return std::nullopt;
  // Padding adds 1 to 16 bytes, so one spare block is enough: 20 bytes encipher to 32, and 16
  // bytes also to 32.
  QByteArray out(length + BlockSize, Qt::Uninitialized);
  int written = 0, last = 0;
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  if (EVP_CipherUpdate(context.get(), o, &written, reinterpret_cast<const unsigned char*>(bytes), int(length)) != 1 ||
      EVP_CipherFinal_ex(context.get(), o + written, &last) != 1)
    return std::nullopt;
  // When deciphering, the last block is held back until the final call, which strips its padding:
  // 32 bytes in may give written = 16 and last = 4, so 20 bytes remain.
  out.truncate(written + last);
  return out;
}

}  // namespace

void ZVSetMetaData(const QByteArray& key) {
  CipherSettings& s = cipherSettings();
  std::lock_guard lock(s.mutex);
  // Empty data must stay empty: padded would make it 16 bytes long, and the getter would take it
  // for a key that was set.
  s.key = key.isEmpty() ? QByteArray() : padded(key);
}

void ZVSetMetaDataUTF8(const QByteArray& vector) {
  CipherSettings& s = cipherSettings();
  std::lock_guard lock(s.mutex);
  s.vector = vector.isEmpty() ? QByteArray() : padded(vector);
}

// The inner scope releases the mutex before setting reads the user defaults and perhaps logs.
std::optional<QByteArray> ZVGetMetaData() {
  {
    CipherSettings& s = cipherSettings();
    std::lock_guard lock(s.mutex);
    if (!s.key.isEmpty()) return s.key;
  }
  return setting(ZVResourceKeyEnvironmentVariable, ZVResourceKeyDefaultsKey);
}

std::optional<QByteArray> ZVGetMetaDataUTF8() {
  {
    CipherSettings& s = cipherSettings();
    std::lock_guard lock(s.mutex);
    if (!s.vector.isEmpty()) return s.vector;
  }
  if (auto vector = setting(ZVResourceVectorEnvironmentVariable, ZVResourceVectorDefaultsKey)) return vector;
  return ZVGetMetaData();
}

bool ZVHasMetaData(const QByteArray& data) {
  return data.size() > MarkerSize && data.startsWith(QByteArrayView(ZVMetaDataMarker, MarkerSize));
}

QByteArray ZVMetaData(const QByteArray& data) {
  if (!ZVHasMetaData(data)) return data;
  const qsizetype length = data.size() - MarkerSize;
  // A 36-byte file holds 32 bytes of ciphertext and passes; a 40-byte one holds 36, leaves 4 over,
  // and comes back as it was.
  if (length % BlockSize) {
    ZVLogError("enveloped data of %lld bytes is not whole cipher blocks", static_cast<long long>(length));
    return data;
  }
  std::optional<QByteArray> plain = crypt(false, data.constData() + MarkerSize, length);
  if (plain) return *plain;
  ZVLogError("enveloped data cannot be deciphered");
  return data;
}

std::optional<QByteArray> ZVMetaDataUTF8(const QByteArray& data) {
  // Empty data still yields a full block of padding, so the result is 20 bytes. Data that already
  // carries the marker is enveloped a second time.
  std::optional<QByteArray> cipher = crypt(true, data.constData(), data.size());
  if (!cipher) return std::nullopt;
  return QByteArray(ZVMetaDataMarker, MarkerSize) + *cipher;
}

Value ZVDictionaryWithMetaDataFile(const QString& path) {
  std::optional<QByteArray> bytes = FileManager::readFile(path);
  if (!bytes) return {};
  Value list = PropertyListSerialization::propertyListWithData(ZVMetaData(*bytes));
  // A list whose root is a lone string or number also answers nil.
  return list.isDictionary() || list.isArray() ? list : Value();
}

std::optional<QString> ZVStringWithMetaDataFile(const QString& path, QStringConverter::Encoding encoding) {
  std::optional<QByteArray> bytes = FileManager::readFile(path);
  if (!bytes) return std::nullopt;
  QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
  // decode returns a lazy object that refers to the temporary bytes; storing it as a QString runs
  // the conversion in time. hasError therefore means something only after this line.
  QString text = decoder.decode(ZVMetaData(*bytes));
  if (decoder.hasError()) return std::nullopt;
  return text;
}

}  // namespace vg
