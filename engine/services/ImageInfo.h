#pragma once

#include "engine/base/Size.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace engine {

// Reads the pixel size of a picture from its header, without decoding it. The format is told by
// content, not by file name: PNG by its signature and IHDR chunk, JPEG by its start-of-image marker
// and first start-of-frame segment. Any input is safe, including truncated or hostile data: every
// read is bounds-checked and anything unrecognised gives nullopt.
class ImageInfo {
public:
    ImageInfo() = delete;

    static std::optional<Size> readImageSize(const std::vector<uint8_t>& bytes);
    static std::optional<Size> readImageSize(const uint8_t* data, size_t size);
};

} // namespace engine
