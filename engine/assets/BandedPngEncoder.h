#pragma once

#include "engine/assets/Image.h"
#include "engine/core/Result.h"

#include <string>

namespace engine {

// Writes an RGB or RGBA image as a PNG quickly, for pictures written once and looked at (screenshots): the
// rows are cut into bands, and each band is filtered and deflated at zlib's quickest level on a thread of its
// own. Every band but the last ends with a flush to a byte boundary, so that their streams join into the one
// zlib stream of the file, whose checksum is combined from the bands'. Any PNG reader reads the result.
class BandedPngEncoder {
public:
    // At most `bands` bands (at least one); a band is never less than a few dozen rows.
    [[nodiscard]] static Result<std::string> encode(const Image& image, unsigned bands);
};

} // namespace engine
