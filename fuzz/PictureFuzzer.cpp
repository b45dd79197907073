// Picture files as the desktop host decodes them for drawing: any bytes (a cut download, a garbled
// chunk, a header claiming a huge size, another kind of file) give a whole picture within the size
// limits or a reason, in time bounded by the input, never a read past the end.

#include "fuzz/FuzzSupport.h"
#include "hosts/desktop/PictureDecoder.h"

#include <optional>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact-size copy, so any read past the end hits the address checker.
    const std::vector<uint8_t> bytes(data, data + size);
    std::string error;
    const std::optional<PictureDecoder::Picture> picture = PictureDecoder::decode(bytes.data(), bytes.size(), error);
    if (!picture) {
        FUZZ_CHECK("picture", !error.empty(), "a picture was refused without a reason");
        return 0;
    }
    FUZZ_CHECK("picture", picture->width >= 1 && picture->height >= 1, "a picture without pixels");
    FUZZ_CHECK("picture", picture->width <= PictureDecoder::kMaxSide && picture->height <= PictureDecoder::kMaxSide,
               "a picture beyond the size limit");
    FUZZ_CHECK("picture",
               picture->rgba.size() == static_cast<size_t>(picture->width) * static_cast<size_t>(picture->height) * 4,
               "the pixels do not fill the picture");
    return 0;
}
