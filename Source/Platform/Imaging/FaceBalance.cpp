/*
 * Derives a colour correction from the faces in two steps: faceChromaOf reduces them to one pair
 * of chroma ratios, and faceBalanceMatrix turns the pair's distance from the skin range into a
 * matrix. The shift is proportional to each pixel's own luma, which makes it linear in RGB and
 * lets one matrix carry it. Either step can answer none, so a caller has to test both results.
 */
#include "Platform/Imaging/FaceBalance.h"

#include <algorithm>
#include <cmath>

namespace vg {

namespace {
// FCC YIQ rows.
constexpr double kYRow[3] = {0.299, 0.587, 0.114};
constexpr double kIRow[3] = {0.596, -0.274, -0.322};
constexpr double kQRow[3] = {0.211, -0.523, 0.312};

double dotYIQ(const double row[3], double r, double g, double b) { return row[0] * r + row[1] * g + row[2] * b; }

// Columns of the inverse of the YIQ matrix that carry I and Q back to RGB.
std::array<std::array<double, 3>, 2> chromaColumns() {
  const double m[3][3] = {{kYRow[0], kYRow[1], kYRow[2]}, {kIRow[0], kIRow[1], kIRow[2]}, {kQRow[0], kQRow[1], kQRow[2]}};
  const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                     m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  // inverse[r][c] = cofactor(c, r) / det, for c = 1 (I) and c = 2 (Q).
  std::array<std::array<double, 3>, 2> columns{};
  for (int c = 1; c <= 2; ++c)
    for (int r = 0; r < 3; ++r) {
      // The minor leaves out row c and column r, swapped because the inverse is the transposed
      // cofactor matrix. The Y column is not computed, as the balance leaves luma alone.
      const int r0 = c == 0 ? 1 : 0, r1 = c == 2 ? 1 : 2;
      const int c0 = r == 0 ? 1 : 0, c1 = r == 2 ? 1 : 2;
      const double minor = m[r0][c0] * m[r1][c1] - m[r0][c1] * m[r1][c0];
      columns[size_t(c - 1)][size_t(r)] = ((r + c) % 2 ? -minor : minor) / det;
    }
  return columns;
}
}  // namespace

std::optional<FaceChroma> faceChromaOf(const std::vector<DetectedFace>& faces) {
  double weight = 0, y = 0, i = 0, q = 0;
  for (const DetectedFace& f : faces) {
    const double w = f.bounds.size.width * f.bounds.size.height;
    // Written as a negation so that a NaN area is skipped along with zero and negative ones.
    if (!(w > 0)) continue;
    weight += w;
    y += w * dotYIQ(kYRow, f.red, f.green, f.blue);
    i += w * dotYIQ(kIRow, f.red, f.green, f.blue);
    q += w * dotYIQ(kQRow, f.red, f.green, f.blue);
  }
  // Testing the weight first avoids dividing by zero, and the darkness test keeps y well above
  // zero for the ratios below.
  if (weight <= 0 || y / weight < 0.08) return std::nullopt;
  return FaceChroma{i / y, q / y};
}

std::optional<std::array<double, 9>> faceBalanceMatrix(const FaceChroma& face, double strength) {
  strength = std::isfinite(strength) ? std::clamp(strength, 0.0, 1.0) : 0.0;
  if (!std::isfinite(face.i) || !std::isfinite(face.q)) return std::nullopt;
  // Inside the skin range the distance is 0. At strength 1, an I / Y of 0.45 is 0.10 above the
  // upper bound, and the limit cuts the shift to -0.06.
  const double di = std::clamp(strength * (std::clamp(face.i, SkinChromaLow, SkinChromaHigh) - face.i),
                               -FaceBalanceLimit, FaceBalanceLimit);
  const double dq = std::clamp(strength * -face.q, -FaceBalanceLimit, FaceBalanceLimit);
  if (std::abs(di) < 1e-4 && std::abs(dq) < 1e-4) return std::nullopt;
  // rgb' = rgb + Y (di * inverse column I + dq * inverse column Q).
  const auto columns = chromaColumns();
  std::array<double, 9> m{1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (int r = 0; r < 3; ++r) {
    const double shift = di * columns[0][size_t(r)] + dq * columns[1][size_t(r)];
    // Adding shift times the luma row to row r adds shift * Y to that output channel.
    for (int c = 0; c < 3; ++c) m[size_t(3 * r + c)] += shift * kYRow[c];
  }
  return m;
}

}  // namespace vg
