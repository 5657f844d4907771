/*
 * Builds ICC profiles in memory with LittleCMS and returns their serialized bytes, with Saved
 * serializing and closing each profile handle.
 */
#include "imaging/test_profiles.h"

#include <lcms2.h>

namespace ql::test {

namespace {

// The bytes of `profile`, which is closed.
std::vector<std::uint8_t> Saved(cmsHPROFILE profile) {
  // The first call, with no buffer, only reports the size; the second call writes into a buffer of
  // that size.
  cmsUInt32Number size = 0;
  cmsSaveProfileToMem(profile, nullptr, &size);
  std::vector<std::uint8_t> bytes(size);
  cmsSaveProfileToMem(profile, bytes.data(), &size);
  // The handle is closed here, so callers must not use the profile afterwards.
  cmsCloseProfile(profile);
  return bytes;
}

}  // namespace

std::vector<std::uint8_t> PlainCmykProfile() {
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
  cmsHTRANSFORM toLab = cmsCreateTransform(srgb, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
  cmsHPROFILE p = cmsCreateProfilePlaceholder(nullptr);
  cmsSetProfileVersion(p, 4.3);
  cmsSetDeviceClass(p, cmsSigOutputClass);
  cmsSetColorSpace(p, cmsSigCmykData);
  cmsSetPCS(p, cmsSigLabData);
  cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, 4, 3);
  // Nine grid points on each of the four CMYK inputs, with three outputs at every node.
  cmsStage* table = cmsStageAllocCLut16bit(nullptr, 9, 4, 3, nullptr);
  cmsStageSampleCLut16bit(
      table,
      [](const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo) -> cmsInt32Number {
        // Each node's CMYK, scaled to 0..1, goes through the formula to RGB and then to encoded
        // Lab; C = M = Y = K = 0 gives RGB 1, 1, 1, which is white.
        const double k = in[3] / 65535.0;
        const double rgb[3] = {(1 - in[0] / 65535.0) * (1 - k), (1 - in[1] / 65535.0) * (1 - k),
                               (1 - in[2] / 65535.0) * (1 - k)};
        cmsCIELab l;
        // cargo is the sRGB-to-Lab transform passed after the lambda.
        cmsDoTransform(static_cast<cmsHTRANSFORM>(cargo), rgb, &l, 1);
        cmsFloat2LabEncoded(out, &l);
        return TRUE;
      },
      toLab, 0);
  // A version 4 table from device to PCS is curves, table, curves; these curves change nothing.
  cmsPipelineInsertStage(pipeline, cmsAT_BEGIN, table);
  cmsPipelineInsertStage(pipeline, cmsAT_BEGIN, cmsStageAllocToneCurves(nullptr, 4, nullptr));
  cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
  cmsWriteTag(p, cmsSigAToB1Tag, pipeline);
  cmsWriteTag(p, cmsSigMediaWhitePointTag, cmsD50_XYZ());
  // The profile is saved before the pipeline and transform it was built from are freed.
  std::vector<std::uint8_t> bytes = Saved(p);
  cmsPipelineFree(pipeline);
  cmsDeleteTransform(toLab);
  cmsCloseProfile(lab);
  cmsCloseProfile(srgb);
  return bytes;
}

std::vector<std::uint8_t> GreyProfile() {
  cmsToneCurve* curve = cmsBuildGamma(nullptr, 2.2);
  std::vector<std::uint8_t> bytes = Saved(cmsCreateGrayProfile(cmsD50_xyY(), curve));
  // The curve is freed only after the grey profile built from it has been saved.
  cmsFreeToneCurve(curve);
  return bytes;
}

}  // namespace ql::test
