// The face balance: a colour matrix that moves the faces' average chroma toward the
// chroma of skin, in YIQ, keeping luma.
#pragma once
#include <array>
#include <optional>
#include <vector>

#include "Platform/Imaging/FaceDetection.h"

namespace vg {

// Chroma per unit of luma (I / Y, Q / Y).
struct FaceChroma {
  double i = 0, q = 0;
};

// The faces' average chroma, each face weighted by its area; none without faces or
// when they are too dark to tell a colour.
std::optional<FaceChroma> faceChromaOf(const std::vector<DetectedFace>& faces);

// Skin: hue on the I axis (Q = 0), I / Y between these bounds.
inline constexpr double SkinChromaLow = 0.08, SkinChromaHigh = 0.35;
// The largest shift of I / Y or Q / Y the balance makes.
inline constexpr double FaceBalanceLimit = 0.06;

// The straight-RGB matrix (row major) that adds to I and Q the luma times strength times
// the distance to skin chroma (each bounded by FaceBalanceLimit); none when the faces
// already have skin chroma.
std::optional<std::array<double, 9>> faceBalanceMatrix(const FaceChroma& face, double strength);

}  // namespace vg
