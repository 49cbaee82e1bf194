// The kernels of the drawn and painted looks, as plain band functions over the engine's
// buffers (each also a KernelDefinition under its library name). Images with lightness
// read it from the first channel (the L of the kit's Lab encoding, L / 100); the line
// kernels work on lightness scaled back to 0..100.
#pragma once
#include <vector>

#include "Platform/Imaging/Kernel.h"

namespace vg {

// Limits every stylising kernel clamps its numbers to, so that no input can make a
// kernel read without end.
inline constexpr double StyliseMaximumRadius = 64.0;   // window radii, in pixels
inline constexpr double StyliseMaximumSigma = 32.0;    // Gaussian sigmas, in pixels
inline constexpr int StyliseMaximumPasses = 32;        // iterated passes

// Fixed-window bilateral blur: image, radius, sr (range sigma), sd (spatial sigma);
// the window is the disc of the radius. Reads `radius` around each pixel.
void bilateralKernel(const KernelArguments& args, PixelBuffer& out, const PixelRect& band);

// Structure tensor (E, F, G, 1) of an image from Sobel derivatives; reads 1 around.
void structureTensorKernel(const KernelArguments& args, PixelBuffer& out, const PixelRect& band);
// Flow field from a (smoothed) tensor: the minor eigenvector (tangent) in the first two
// channels and the anisotropy (l1 - l2) / (l1 + l2) in the third; reads the pixel only.
void tangentFlowKernel(const KernelArguments& args, PixelBuffer& out, const PixelRect& band);
// Oriented bilateral blur, one of the two separable passes: image, flow, sigmaD,
// sigmaR, pass (0: across the flow, along the gradient; 1: along the flow). Reads
// 2 sigmaD of the image around each pixel and the flow at the pixel.
void orientedBilateralKernel(const KernelArguments& args, PixelBuffer& out, const PixelRect& band);
// An image made at a reduced size brought back to full size, each pixel from its four
// reduced neighbours weighted by nearness and by how close their guide colour comes to
// the full-size guide's, and a little by the guide itself where none comes near it.
// Arguments: full-size guide, reduced guide, reduced image, origin x and y of the full
// size, scale x and y from full to reduced size, range sigma. Reads the guide at the
// pixel and the reduced pixels around it.
void guidedUpsamplingKernel(const KernelArguments& args, PixelBuffer& out, const PixelRect& band);
// The reverse: each pixel of the reduced size (origin 0, 0) is the full-size pixel under
// its centre, so no colour between two others is made up. Image, origin x and y of the
// full size, scale x and y from full to reduced size.
void nearestReductionKernel(const KernelArguments& args, PixelBuffer& out, const PixelRect& band);
// Line integral convolution: image, flow, sigma. Follows the flow's streamline both
// ways for 2 sigma with Gaussian weights; reads 2 sigma of both images.
void lineIntegralKernel(const KernelArguments& args, PixelBuffer& out, const PixelRect& band);

// Flow-based difference of Gaussians, step 0: image, flow, sigmaE, sigmaR, tau. The 1-D
// difference G(sigmaE) - tau G(sigmaR) of lightness across the flow; reads 2 sigmaR.
void flowDoGGradientKernel(const KernelArguments& args, PixelBuffer& out, const PixelRect& band);
// Step 1: difference image, flow, sigmaM, phi. The difference smoothed along the flow
// over 2 sigmaM, then the soft threshold: 1 where positive, 1 + tanh(phi u) below
// (dark lines on white).
void flowDoGThresholdKernel(const KernelArguments& args, PixelBuffer& out, const PixelRect& band);
// Separable difference of Gaussians in two passes: image, sigma_e, sigma_r, tau, phi,
// e, pass. Pass 0 blurs rows with both sigmas (first two channels); pass 1 blurs those
// columns and answers the line strength 1 - H (white lines on black) with threshold e.
void separableDoGKernel(const KernelArguments& args, PixelBuffer& out, const PixelRect& band);
// Isotropic difference of Gaussians in one kernel: image, sigmaE, sigmaR, tau, phi;
// dark lines on white; reads 2 sigmaR.
void differenceOfGaussiansKernel(const KernelArguments& args, PixelBuffer& out, const PixelRect& band);
// Extended difference of Gaussians from two blurs: G1, G2, gamma, epsilon, phi; the
// pixel only.
void extendedDoGKernel(const KernelArguments& args, PixelBuffer& out, const PixelRect& band);

// The sector weight table of the anisotropic Kuwahara filter for sector k of n: s x s
// floats, row j at table[j * s], y increasing from row to row. A smoothing sigma of 0
// or less leaves the sharp (unsmoothed) sector mask, normalised.
void make_sector(float* table, int k, int n, int s, float sigmaR, float sigmaS);
// Anisotropic Kuwahara: image, sector table, flow, radius, q, alpha, N (sectors, 1..8).
// Reads sqrt(2) radius of the image around each pixel and the flow at the pixel; the
// sector weights are the polynomial form of the smoothed sector table.
void anisotropicKuwaharaKernel(const KernelArguments& args, PixelBuffer& out, const PixelRect& band);

// One pass of a Gaussian truncated at the radius r with sigma = r / 3: image, r,
// direction. The direction (1, 0) blurs down the columns (reads r above and below),
// (0, 1) along the rows (r left and right).
void directionalGaussianKernel(const KernelArguments& args, PixelBuffer& out, const PixelRect& band);
// Motion blur: image, radius, angle (radians); the mean along a line of the radius
// either side. Reads the radius around.
void motionBlurKernel(const KernelArguments& args, PixelBuffer& out, const PixelRect& band);
// Painted look: image, radius. Of the four quadrants of the square of the radius, the
// mean of the one whose colours vary least (the classic Kuwahara filter).
void paintedKernel(const KernelArguments& args, PixelBuffer& out, const PixelRect& band);

// The rotoscope's numbers for a level (0..1), single precision as the filters set them.
struct RotoscopeParameters {
  float sigmaR = 0, tau = 0, sigmaE = 0, phi = 0, e = 0;  // lines
  double sd = 0, sr = 0;                                  // first bilateral
  bool secondPass = false;                                // level above 0
  double secondSD = 0, secondSR = 0;                      // second bilateral
};
RotoscopeParameters rotoscopeParameters(double level);

// The definitions of these kernels under their library names ("CIBilateralBlur3Kernel",
// "SstFsKernel", ...).
std::vector<KernelDefinition> styliseKernelDefinitions();

}  // namespace vg
