// Input keys of the kit's own filters.
#pragma once
#include <QString>

namespace vg {

inline const QString kZVFilterSRKey = QStringLiteral("sr");
inline const QString kZVFilterSDKey = QStringLiteral("sd");
// The oriented bilateral, FDoG and LIC filters look for their flow under this key and make one
// with ZVCITangentFlowMap when no image is there.
inline const QString kZVFilterInputFlowImageKey = QStringLiteral("inputFlowImage");
inline const QString kZVFilterInputSigmaKey = QStringLiteral("inputSigma");
inline const QString kZVFilterInputSigmaDKey = QStringLiteral("inputSigmaD");
// Not interchangeable with sigma_r below: ZVCIDog reads that spelling, while the oriented
// bilateral, ZVCIFDog and ZVDogFS read this one.
inline const QString kZVFilterInputSigmaRKey = QStringLiteral("inputSigmaR");
inline const QString kZVFilterInputSigmaEKey = QStringLiteral("inputSigmaE");
inline const QString kZVFilterInputSigmaMKey = QStringLiteral("inputSigmaM");
inline const QString kZVFilterInputTauKey = QStringLiteral("inputTau");
inline const QString kZVFilterInputPhiKey = QStringLiteral("inputPhi");
// An iteration count in the Kuwahara, oriented bilateral, ZVCIFDog and ZVDogFS filters, each of
// which caps it at StyliseMaximumPasses.
inline const QString kZVFilterInputNumberKey = QStringLiteral("inputNumber");
// In ZVCITangentFlowMap a true value replaces the flow by a picture of it, so filters that need
// the flow as data pass false.
inline const QString kZVFilterInputDebugKey = QStringLiteral("inputDebug");
inline const QString kZVFilterInputTypeKey = QStringLiteral("inputType");
inline const QString kZVFilterInputBordersKey = QStringLiteral("inputBorders");
inline const QString kZVFilterInputLevelKey = QStringLiteral("inputLevel");
inline const QString kZVFilterInputDotSizeKey = QStringLiteral("inputDotSize");
inline const QString kZVFilterInputDPIKey = QStringLiteral("inputDPI");
inline const QString kZVFilterLevelKey = QStringLiteral("level");
inline const QString kZVFilterDotWidthKey = QStringLiteral("dotWidth");
// ZVCIDog names these in its kernel parameters and sets defaults under the same strings, so a
// changed spelling has to reach whatever sets them by name.
inline const QString kZVFilterSigmaRKey = QStringLiteral("sigma_r");
inline const QString kZVFilterSigmaEKey = QStringLiteral("sigma_e");
inline const QString kZVFilterTauKey = QStringLiteral("tau");
inline const QString kZVFilterPhiKey = QStringLiteral("phi");
inline const QString kZVFilterEKey = QStringLiteral("e");
inline const QString kZVFilterNBinsKey = QStringLiteral("nbins");
inline const QString kZVFilterPhiQKey = QStringLiteral("phi_q");
inline const QString kCIInputAngleKey = QStringLiteral("inputAngle");
inline const QString kCIInputAmountKey = QStringLiteral("inputAmount");
inline const QString kCIInputCenterKey = QStringLiteral("inputCenter");

}  // namespace vg
