/*
 * Resolves a picture identifier through an image manager. Path, name and picture requests lock the
 * weak manager reference, ask the manager by identifier, and answer empty or null when there is
 * none. An archive stores the identifier alone, so a decoded handle has no manager and resolves
 * nothing by itself; equality is loosened for that case so it can still be matched with a managed
 * handle.
 */
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageHandle.h"

#include <QHash>

#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageFile.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImageManager.h"
#include "Dozoruzidov/ZVDarevEro/Model/Images/ImagePaths.h"
#include "Dozoruzidov/ZVDarevEro/Model/ModelDecoding.h"
#include "Dozoruzidov/ZVGraphics2DKit/Images/ZVImage.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/StringFormat.h"

namespace vg {

VG_DEFINE_CLASS(ImageHandle)

namespace {
const QString ImageIDKey = QStringLiteral("imageID");
}

Ref<ImageHandle> ImageHandle::createWithManager(ImageManager* manager, const QString& imageID) {
  auto h = make<ImageHandle>();
  h->m_imageID = imageID;
  h->m_manager = WeakRef<ImageManager>(manager);
  // Remembered separately, because the weak reference also turns null when a manager goes away,
  // and isEqual must tell that from never having had one.
  h->m_hasManager = manager != nullptr;
  return h;
}

// Answers a strong reference, so the manager stays alive while the caller uses it.
Ref<ImageManager> ImageHandle::manager() const { return m_manager.lock(); }

QString ImageHandle::path() const {
  auto m = manager();
  return m ? m->pathForID(m_imageID) : QString();
}

QString ImageHandle::originalPath() const {
  auto m = manager();
  return m ? m->originalPathForID(m_imageID) : QString();
}

QString ImageHandle::name() const {
  auto m = manager();
  return m ? m->nameForID(m_imageID) : QString();
}

Ref<ZVImage> ImageHandle::image() const {
  auto m = manager();
  return m ? m->imageForID(m_imageID) : nullptr;
}

QString ImageHandle::imagePath() const {
  auto m = manager();
  return m ? m->imagePathForID(m_imageID) : QString();
}

// The copy starts with no users of its own; the count is not carried over.
Ref<Object> ImageHandle::copy() const { return createWithManager(manager().get(), m_imageID); }

bool ImageHandle::isEqual(const Object* other) const {
  auto* o = dynamic_cast<const ImageHandle*>(other);
  if (!o) return false;
  if (o == this) return true;
  // Managers are compared only when both handles were given one. Two handles for "a" from
  // different managers differ, while a decoded "a" without a manager equals either of them.
  if (m_hasManager && o->m_hasManager) {
    Ref<ImageManager> a = manager(), b = o->manager();
    if (a.get() != b.get()) return false;
  }
  return m_imageID == o->m_imageID;
}

// Equal handles have equal identifiers, so the identifier is the hash.
size_t ImageHandle::hash() const { return qHash(m_imageID); }

QString ImageHandle::description() const {
  auto m = manager();
  Ref<ImageFile> file = m ? m->imageFileForID(m_imageID) : nullptr;
  return stringWithFormat("%@ imageID: %@ manager: %@ users: %d file: %@", Object::description(), m_imageID,
                          Value(m.get()), Value(users()), Value(file.get()));
}

void ImageHandle::encodeWithCoder(Coder& coder) const { coder.encodeObjectForKey(Value(m_imageID), ImageIDKey); }

Ref<Object> ImageHandle::initWithCoder(Coder& coder) {
  // The identifier comes from a document and is checked before it is stored. Anything that is not
  // text, or that neither check accepts, gives a warning and a null result, so callers must expect
  // a missing handle.
  Value id = coder.decodeObjectForKey(ImageIDKey);
  // A handle names a picture of the document or a built-in picture (stamps, textures).
  if (!id.isString() || !(isSafeImageIdentifier(id.string()) || isSafeBuiltInImageName(id.string()))) {
    addDecodingWarning(coder, QStringLiteral("A picture reference has an unusable identifier; ignored"));
    return nullptr;
  }
  m_imageID = id.string();
  return Ref<Object>(this);
}

}  // namespace vg
