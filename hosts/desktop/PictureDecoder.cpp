/*
 * Decodes PNG and JPEG bytes in memory into rows of 8-bit RGBA, top row first with no padding.
 * decode() picks the reader by the leading bytes, and each reader checks the size in the header
 * through sizeAllowed() before it makes room for the pixels. A failure gives no picture and a
 * reason in `error`. libpng reports failure by return value, while libjpeg's errors come back
 * through a long jump into decodeJpeg().
 */
#include "hosts/desktop/PictureDecoder.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace {

// libjpeg reports through callbacks; both an error and a warning (corrupt data it would paper
// over) end the decoding here, so a damaged picture is never shown half garbage.
struct JpegTrap {
    // Must stay the first member: libjpeg hands back a pointer to the manager, and jpegFailed()
    // casts it to the whole trap.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that its error handler does not return, so this keeps the message and jumps
// back to the setjmp in decodeJpeg().
[[noreturn]] void jpegFailed(j_common_ptr info) {
    JpegTrap* trap = reinterpret_cast<JpegTrap*>(info->err);
    trap->manager.format_message(info, trap->message);
    std::longjmp(trap->jump, 1);
}

// Negative levels are warnings, the others trace messages, which are ignored. Data that ends early
// is a mere warning to libjpeg, so this is what gets a cut file refused.
void jpegMessage(j_common_ptr info, int level) {
    if (level < 0) {
        jpegFailed(info);
    }
}

} // namespace

std::optional<PictureDecoder::Picture> PictureDecoder::decode(const uint8_t* bytes, size_t size, std::string& error) {
    static const uint8_t pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes != nullptr && size >= sizeof pngSignature && std::memcmp(bytes, pngSignature, sizeof pngSignature) == 0) {
        return decodePng(bytes, size, error);
    }
    if (bytes != nullptr && size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
        return decodeJpeg(bytes, size, error);
    }
    error = "not a PNG or JPEG picture";
    return std::nullopt;
}

bool PictureDecoder::sizeAllowed(long long width, long long height, std::string& error) {
    // The sides are tested before the product, and both are long long, so the multiplication works
    // on values already within kMaxSide.
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide || width * height > kMaxPixels) {
        error = "a picture of " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels is beyond what is decoded";
        return false;
    }
    return true;
}

std::optional<PictureDecoder::Picture> PictureDecoder::decodePng(const uint8_t* bytes, size_t size, std::string& error) {
    // libpng's simplified reader: it reads only within the bytes given, stops at the first error
    // (a cut, a bad CRC in a chunk that matters, bad compressed data) and keeps its messages.
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes, size)) {
        error = std::string("damaged PNG: ") + image.message;
        png_image_free(&image);
        return std::nullopt;
    }
    if (!sizeAllowed(image.width, image.height, error)) {
        png_image_free(&image);
        return std::nullopt;
    }
    image.format = PNG_FORMAT_RGBA;
    Picture picture;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgba.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows packed without gaps, which matches the size reserved above.
    // This call also releases libpng's own state, so the success path has no png_image_free().
    if (!png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr)) {
        error = std::string("damaged PNG: ") + image.message;
        png_image_free(&image);
        return std::nullopt;
    }
    return picture;
}

std::optional<PictureDecoder::Picture> PictureDecoder::decodeJpeg(const uint8_t* bytes, size_t size, std::string& error) {
    jpeg_decompress_struct info;
    JpegTrap trap;
    // The handlers are replaced after jpeg_std_error(), which fills in the whole manager and would
    // overwrite them.
    info.err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = jpegFailed;
    trap.manager.emit_message = jpegMessage;
    trap.message[0] = '\0';
    Picture picture;
    std::vector<uint8_t> row;
    // Everything with a destructor lives above this point, so the jump back skips none.
    if (setjmp(trap.jump) != 0) {
        jpeg_destroy_decompress(&info);
        error = std::string("damaged JPEG: ") + trap.message;
        return std::nullopt;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    if (!sizeAllowed(info.image_width, info.image_height, error)) {
        jpeg_destroy_decompress(&info);
        return std::nullopt;
    }
    // Asks for three bytes a pixel, which the row buffer and the copy below count on; it must be
    // set between reading the header and starting.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    picture.width = static_cast<int>(info.output_width);
    picture.height = static_cast<int>(info.output_height);
    picture.rgba.resize(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 4);
    row.resize(static_cast<size_t>(picture.width) * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {row.data()};
        // Read before the call, since jpeg_read_scanlines() moves output_scanline on to the next
        // row.
        const size_t y = info.output_scanline;
        if (jpeg_read_scanlines(&info, rows, 1) != 1) {
            break;
        }
        // For a picture 10 wide, row 2 starts at byte 80 of the output.
        uint8_t* out = &picture.rgba[y * static_cast<size_t>(picture.width) * 4];
        for (int x = 0; x < picture.width; ++x) {
            out[x * 4 + 0] = row[static_cast<size_t>(x) * 3 + 0];
            out[x * 4 + 1] = row[static_cast<size_t>(x) * 3 + 1];
            out[x * 4 + 2] = row[static_cast<size_t>(x) * 3 + 2];
            out[x * 4 + 3] = 255;
        }
    }
    // If the loop stopped short of the last row, libjpeg raises an error here, and the picture is
    // refused through the trap.
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return picture;
}
