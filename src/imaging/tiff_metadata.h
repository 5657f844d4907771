// The metadata of a TIFF file for the copies: an EXIF block made anew from the file's own
// directories, and the ICC profile of IFD0. A TIFF file is one TIFF structure of which the
// metadata is only a part: its directories also describe the picture (strips, tiles, samples),
// and their values lie anywhere in a file of any size. The block made here holds, in the file's
// byte order, IFD0's metadata entries and the Exif, GPS and Interoperability directories it
// points to, with every offset counted anew, so that a copy can carry it in an APP1 section.
#pragma once

#include <cstdint>

#include "imaging/container_metadata.h"

namespace ql {

class TByteSource;

// The limits of the walk: entries of one directory taken, bytes of one value read. A directory
// with more entries ends at the limit; a longer value is passed over, as is every value that
// would make the block larger than kMaxContainerExif.
inline constexpr int kMaxTiffEntries = 1024;
inline constexpr std::size_t kMaxTiffValue = std::size_t{1} << 20;

// The EXIF block and the ICC profile (tag 34675 of IFD0) of the TIFF file `file`. IFD0 keeps
// what describes the photograph (orientation, date, camera, resolution, copyright …) and leaves
// out what describes the stored picture (size, samples, compression, strips, tiles, palette …),
// the colour profile (a copy is in sRGB) and what a JPEG keeps in sections of its own (XMP,
// IPTC, Photoshop's resources). An entry whose value lies outside the file is left out, a
// pointer to a directory that cannot be read too. No block when the file is no classic TIFF
// (BigTIFF has 8-byte offsets that EXIF cannot hold), or when IFD0 keeps nothing but how to show
// the picture as stored (resolution, white point and primaries, orientation 1) and which program
// wrote it: what programs put into every TIFF they save is no photograph's metadata. Raises
// TFileError only when the file cannot be read.
TContainerMetadata ReadTiffMetadata(const TByteSource& file);

}  // namespace ql
