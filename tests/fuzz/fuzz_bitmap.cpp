// Fuzzes the BMP reader: any bytes as a bitmap file (headers, palettes, every depth, RLE8 runs,
// deltas and ends). A small image that loads has its pixels decoded once more into a buffer of
// exactly the size the headers promise, with the bitmap's own stride and with a wider pitch, and is
// then saved and read back.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "graphics/bitmap.h"

namespace {
// Decodes the file's pixels into a buffer of pitch x height bytes; the reader must stay inside it.
void DecodeInto(CMemoryBuffer& bytes, const CBitmap& loaded, int32_t pitch) {
    std::vector<uint8_t> destination(static_cast<size_t>(pitch) * static_cast<size_t>(loaded.GetHeight()));
    CMemoryFile file(&bytes, false, CFile::MODE_BINARY);
    CBitmap bitmap;
    bitmap.ReadPixels(file, destination.data(), pitch);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CMemoryBuffer bytes(data, size);
    CBitmap bitmap;
    {
        CMemoryFile file(&bytes, false, CFile::MODE_BINARY);
        if (!bitmap.Load(file)) return 0;
    }
    // The last byte of the last row lies inside the pixels.
    volatile uint8_t last = bitmap.PixelAddress(0, bitmap.GetHeight() - 1)[bitmap.GetStride() - 1];
    (void)last;
    // Large images are read whole above; decoding and saving them again costs time and finds nothing
    // that a small image does not.
    if (static_cast<int64_t>(bitmap.GetStride()) * bitmap.GetHeight() > (int64_t{1} << 16)) return 0;
    DecodeInto(bytes, bitmap, bitmap.GetStride());
    DecodeInto(bytes, bitmap, bitmap.GetStride() + 3);

    CMemoryBuffer saved;
    {
        CMemoryFile file(&saved, true, CFile::MODE_BINARY);
        bitmap.Save(file);
    }
    CMemoryFile file(&saved, false, CFile::MODE_BINARY);
    CBitmap again;
    again.Load(file);
    return 0;
}
