// ICC profiles the imaging tests make with LittleCMS instead of keeping files of them.
#pragma once

#include <cstdint>
#include <vector>

namespace ql::test {

// A CMYK profile whose table is the plain CMYK-to-RGB formula (R = (1 - C)(1 - K) ...), taken
// to Lab through sRGB. It offers only the colorimetric intent (its one table is A2B1), so that
// a picture comes back as it was, with no gamut mapping of a perceptual table.
std::vector<std::uint8_t> PlainCmykProfile();

// A grey profile of gamma 2.2.
std::vector<std::uint8_t> GreyProfile();

}  // namespace ql::test
