// Picture headers read for their size without decoding: any bytes (a truncated download, a file
// of another kind) give a size or nothing, never a read past the end.

#include "engine/services/ImageInfo.h"
#include "fuzz/FuzzSupport.h"

#include <optional>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact-size copy, so any read past the end hits the address checker.
    const std::vector<uint8_t> bytes(data, data + size);
    const std::optional<engine::Size> fromPointer =
        engine::ImageInfo::readImageSize(bytes.data(), bytes.size());
    const std::optional<engine::Size> fromVector = engine::ImageInfo::readImageSize(bytes);
    FUZZ_CHECK("image_info", fromPointer.has_value() == fromVector.has_value(), "the two readers disagree");
    if (fromPointer) {
        FUZZ_CHECK("image_info",
                   fromPointer->width == fromVector->width && fromPointer->height == fromVector->height,
                   "the two readers disagree on the size");
        FUZZ_CHECK("image_info", fromPointer->width >= 1 && fromPointer->height >= 1,
                   "a picture without pixels was given a size");
    }
    return 0;
}
