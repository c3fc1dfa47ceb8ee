// The one file that compiles the stb libraries (static, so no other copy of them can clash) and wraps
// the calls the image code makes.
#include "gfx/image/stbcodec.h"

#include "gfx/image/image.h"

#include <cstdlib>
#include <cstring>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_TGA
#define STBI_ONLY_BMP
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS GfxMaxImageSide
#include <stb_image.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

#define STB_IMAGE_RESIZE_STATIC
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb_image_resize.h>

#define STB_DXT_STATIC
#define STB_DXT_IMPLEMENTATION
#include <stb_dxt.h>

namespace {

// stb takes lengths as int: larger inputs are refused rather than cut.
bool FitsInt(std::span<const uint8_t> bytes) { return bytes.size() <= static_cast<size_t>(INT32_MAX); }

void AppendBytes(void* context, void* data, int size) {
    auto* file = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    file->insert(file->end(), bytes, bytes + size);
}

}  // namespace

bool GfxStbReadInfo(std::span<const uint8_t> bytes, int& width, int& height, int& channels, std::string& reason) {
    if (!FitsInt(bytes)) {
        reason = "file too large";
        return false;
    }
    if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels)) {
        reason = stbi_failure_reason() ? stbi_failure_reason() : "unknown image format";
        return false;
    }
    return true;
}

bool GfxStbDecode(std::span<const uint8_t> bytes, int& width, int& height, int& channels, std::vector<uint8_t>& rgba,
                  std::string& reason) {
    if (!FitsInt(bytes)) {
        reason = "file too large";
        return false;
    }
    stbi_uc* pixels =
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    if (!pixels) {
        reason = stbi_failure_reason() ? stbi_failure_reason() : "cannot decode";
        return false;
    }
    rgba.assign(pixels, pixels + static_cast<size_t>(width) * height * 4);
    stbi_image_free(pixels);
    return true;
}

bool GfxStbEncodePng(int width, int height, const uint8_t* rgba, int rowBytes, std::vector<uint8_t>& file) {
    file.clear();
    return stbi_write_png_to_func(AppendBytes, &file, width, height, 4, rgba, rowBytes) != 0;
}

bool GfxStbResize(const uint8_t* source, int sourceWidth, int sourceHeight, uint8_t* target, int targetWidth,
                  int targetHeight) {
    return stbir_resize_uint8(source, sourceWidth, sourceHeight, 0, target, targetWidth, targetHeight, 0, 4) != 0;
}

void GfxStbCompressDxtBlock(uint8_t* block, const uint8_t* rgba, bool withAlpha) {
    stb_compress_dxt_block(block, rgba, withAlpha ? 1 : 0, STB_DXT_HIGHQUAL);
}
