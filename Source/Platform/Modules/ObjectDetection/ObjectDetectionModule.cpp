// The detection module: faces and people found with OpenCV behind the program's
// detector interface.
#include <memory>
#include <mutex>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include "Platform/Imaging/ObjectDetectors.h"

namespace vg {
namespace {

// A cascade of the folder, or none when it is missing or unreadable.
std::unique_ptr<cv::CascadeClassifier> loadCascade(const std::string& folder, const char* file) {
  auto cascade = std::make_unique<cv::CascadeClassifier>();
  try {
    // A missing file makes load return false, while a malformed one may throw; both end as null,
    // which the callers test before use.
    if (cascade->load(folder + file) && !cascade->empty()) return cascade;
  } catch (const cv::Exception&) {
  }
  return nullptr;
}

std::vector<cv::Rect> detect(cv::CascadeClassifier& cascade, const cv::Mat& grey, double scaleStep, int neighbours,
                             int minimumSide) {
  std::vector<cv::Rect> found;
  cascade.detectMultiScale(grey, found, scaleStep, neighbours, 0, cv::Size(minimumSide, minimumSide));
  return found;
}

// The picture reduced by area averaging to at most `maximumSide` pixels a side.
cv::Mat reduced(const BGRPicture& picture, int maximumSide) {
  // The matrix only wraps the picture's memory, with rows packed at three bytes a pixel. The cast
  // is there because cv::Mat takes a non-const pointer; the pixels are only read.
  const cv::Mat full(picture.height, picture.width, CV_8UC3, const_cast<uint8_t*>(picture.pixels.data()));
  // 4000 by 3000 with a limit of 1000 gives 0.25, so 1000 by 750. The cap at 1.0 keeps small
  // pictures from being enlarged.
  const double scale = std::min(1.0, double(maximumSide) / std::max(picture.width, picture.height));
  // Cloned so that the result owns its pixels instead of pointing into the caller's picture.
  if (scale >= 1.0) return full.clone();
  cv::Mat small;
  cv::resize(full, small, cv::Size(), scale, scale, cv::INTER_AREA);
  return small;
}

// Rows top first: the stored picture turned as its EXIF orientation says it displays.
cv::Mat uprightPicture(const cv::Mat& stored, int64_t orientation) {
  cv::Mat out;
  // Cases 5 to 8 swap width and height, so later code must take sizes from the result and not from
  // the picture. Values outside 2 to 8 leave the picture as stored, sharing its pixels.
  switch (orientation) {
    case 2: cv::flip(stored, out, 1); break;
    case 3: cv::rotate(stored, out, cv::ROTATE_180); break;
    case 4: cv::flip(stored, out, 0); break;
    case 5: cv::transpose(stored, out); break;
    case 6: cv::rotate(stored, out, cv::ROTATE_90_CLOCKWISE); break;
    // A transpose followed by a flip on both axes mirrors across the other diagonal, which is what
    // sets 7 apart from 5.
    case 7: cv::transpose(stored, out), cv::flip(out, out, -1); break;
    case 8: cv::rotate(stored, out, cv::ROTATE_90_COUNTERCLOCKWISE); break;
    default: out = stored; break;
  }
  return out;
}

cv::Mat equalisedGrey(const cv::Mat& picture) {
  cv::Mat grey;
  cv::cvtColor(picture, grey, cv::COLOR_BGR2GRAY);
  // Spreads the grey levels over the whole range, so the cascades depend less on how the picture
  // was exposed.
  cv::equalizeHist(grey, grey);
  return grey;
}

// One mutex covers both the lazy loading and the running of the classifiers, because detection
// uses working state inside them. Colour averaging and grabCut work on local data and run outside
// the lock.
class Detectors final : public ObjectDetectors {
 public:
  std::vector<FoundFace> detectFaces(const BGRPicture& picture, int maximumSide, int64_t orientation,
                                     const std::string& cascadeFolder) override {
    if (picture.width <= 0 || picture.height <= 0) return {};
    // Reducing first leaves fewer pixels to turn, and the limit still holds because turning does
    // not change the longer side. Everything after this is measured in the upright picture.
    const cv::Mat upright = uprightPicture(reduced(picture, maximumSide), orientation);
    const cv::Mat grey = equalisedGrey(upright);
    std::vector<cv::Rect> found;
    {
      std::scoped_lock lock(m_mutex);
      loadFace(cascadeFolder);
      // Faces of a tenth of the picture or more, confirmed by several neighbours, so
      // texture is not taken for a face.
      if (m_face) found = detect(*m_face, grey, 1.1, 6, std::max(24, std::min(grey.cols, grey.rows) / 10));
    }
    std::vector<FoundFace> faces;
    for (const cv::Rect& r : found) {
      // The middle of the box: cheeks, nose and forehead rather than hair and background.
      const cv::Rect middle = cv::Rect(r.x + r.width / 4, r.y + r.height / 4, r.width / 2, r.height / 2) &
                              cv::Rect(0, 0, upright.cols, upright.rows);
      if (middle.empty()) continue;
      const cv::Scalar mean = cv::mean(upright(middle));
      FoundFace face;
      // Positions are fractions of the upright, reduced picture, so they apply at any resolution:
      // x = 250 in a width of 1000 is stored as 0.25.
      face.x = double(r.x) / upright.cols, face.y = double(r.y) / upright.rows;
      face.width = double(r.width) / upright.cols, face.height = double(r.height) / upright.rows;
      // The channels come in BGR order, from 0 to 255, and are brought to the range 0 to 1.
      face.blue = float(mean[0] / 255.0), face.green = float(mean[1] / 255.0), face.red = float(mean[2] / 255.0);
      faces.push_back(face);
    }
    return faces;
  }

  // The mask has the size of the reduced picture, reported in width and height, and follows the
  // stored orientation, since none is passed in. An empty picture gives an empty result with no
  // error text.
  FoundPeople detectPeople(const BGRPicture& picture, int maximumSide, const std::string& cascadeFolder) override {
    FoundPeople out;
    if (picture.width <= 0 || picture.height <= 0) return out;
    const cv::Mat image = reduced(picture, maximumSide);
    const cv::Mat mask = personMask(image, cascadeFolder, &out.error);
    out.width = mask.cols;
    out.height = mask.rows;
    out.person.resize(size_t(mask.cols) * size_t(mask.rows));
    // Copied row by row because a matrix may pad its rows, while the output is packed.
    for (int y = 0; y < mask.rows; ++y)
      std::copy_n(mask.ptr<uint8_t>(y), mask.cols, out.person.data() + size_t(y) * size_t(mask.cols));
    return out;
  }

 private:
  // 255 where a person is, 0 elsewhere.
  cv::Mat personMask(const cv::Mat& image, const std::string& cascadeFolder, std::string* error) {
    std::vector<cv::Rect> bodies, faces;
    {
      std::scoped_lock lock(m_mutex);
      loadFace(cascadeFolder);
      loadPeople(cascadeFolder);
      std::vector<double> weights;
      // Needs the SVM detector that loadPeople sets. It takes the colour picture, whereas the
      // cascades take the equalised grey one, and boxes from both go into the same list.
      m_hog.detectMultiScale(image, bodies, weights, 0, cv::Size(8, 8), cv::Size(16, 16), 1.05, 2);
      const cv::Mat grey = equalisedGrey(image);
      for (cv::CascadeClassifier* c : {m_fullBody.get(), m_upperBody.get()}) {
        // A cascade that failed to load is skipped, so the HOG detector alone can still find
        // people.
        if (!c) continue;
        const std::vector<cv::Rect> found = detect(*c, grey, 1.1, 3, 24);
        bodies.insert(bodies.end(), found.begin(), found.end());
      }
      // Looser than detectFaces: four neighbours and 20 pixels instead of six and a tenth of the
      // shorter side, so more candidates pass.
      if (m_face) faces = detect(*m_face, grey, 1.1, 4, 20);
    }
    // Clips boxes that run past the edges. A 40 pixel face at (100, 50) becomes a body box at (60,
    // 30), 120 wide and 280 tall; in a picture 200 high, 170 rows of it remain.
    const cv::Rect all(0, 0, image.cols, image.rows);
    // A face stands for the head and shoulders below it.
    for (const cv::Rect& f : faces) bodies.push_back(cv::Rect(f.x - f.width, f.y - f.height / 2, f.width * 3, f.height * 7) & all);
    // Certain background is never reassigned by grabCut, so a person can only appear inside the
    // boxes marked below.
    cv::Mat mask(image.size(), CV_8UC1, cv::Scalar(cv::GC_BGD));
    // grabCut needs foreground samples to build its colour model, so no boxes means an all-zero
    // mask, without an error.
    if (bodies.empty()) return cv::Mat::zeros(image.size(), CV_8UC1);
    for (const cv::Rect& b : bodies) mask(b & all).setTo(cv::GC_PR_FGD);
    // Must follow the body boxes: the certain mark of a face overwrites the probable one beneath
    // it.
    for (const cv::Rect& f : faces) mask(f & all).setTo(cv::GC_FGD);
    cv::Mat background, foreground;
    try {
      // Runs three iterations from the marks in the mask; the empty rectangle is ignored in this
      // mode. If it throws, the text goes to the error and the mask is still turned into a result.
      cv::grabCut(image, mask, cv::Rect(), background, foreground, 3, cv::GC_INIT_WITH_MASK);
    } catch (const cv::Exception& e) {
      *error = e.what();
    }
    // Each comparison gives 255 or 0 per pixel, so certain and probable foreground both come out
    // as 255.
    return (mask == cv::GC_FGD) | (mask == cv::GC_PR_FGD);
  }

  // Call with m_mutex held. The flag is set before loading, so a failed load is not tried again
  // and the folder of the first call is the one that counts. loadPeople works the same way.
  void loadFace(const std::string& folder) {
    if (m_faceLoaded) return;
    m_faceLoaded = true;
    m_face = loadCascade(folder, "haarcascade_frontalface_default.xml");
  }
  void loadPeople(const std::string& folder) {
    if (m_peopleLoaded) return;
    m_peopleLoaded = true;
    m_hog.setSVMDetector(cv::HOGDescriptor::getDefaultPeopleDetector());
    m_fullBody = loadCascade(folder, "haarcascade_fullbody.xml");
    m_upperBody = loadCascade(folder, "haarcascade_upperbody.xml");
  }

  std::mutex m_mutex;
  bool m_faceLoaded = false, m_peopleLoaded = false;
  cv::HOGDescriptor m_hog;
  std::unique_ptr<cv::CascadeClassifier> m_fullBody, m_upperBody, m_face;
};

}  // namespace
}  // namespace vg

// One shared instance that lives until the program ends; callers must not delete it.
extern "C" __attribute__((visibility("default"))) vg::ObjectDetectors* vgObjectDetectors() {
  static vg::Detectors detectors;
  return &detectors;
}
