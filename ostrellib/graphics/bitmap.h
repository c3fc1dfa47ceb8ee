// Windows BMP images as plain pixel arrays: the map's province, terrain, river and height bitmaps are
// read with it, and the map presentation composes textures in new bitmaps of a chosen depth.
//
// Palettes are never applied: an 8-bit pixel is its palette index, a 24-bit pixel its bytes blue,
// green, red. Rows are addressed top-down (row 0 is the top row of the image) although the file stores
// them bottom-up. Uncompressed 1-, 8-, 16- and 24-bit images and 8-bit run-length encoding (RLE8) are
// read. A header is checked before any memory is sized from it: a file that is not a BMP, a width or
// height that is not positive (top-down images included) or a pixel count above MaxPixelCount is
// refused, and GetError says why.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CFile;

class CBitmap {
public:
    // The largest image accepted: 64 Mi pixels (8192 x 8192).
    static constexpr int64_t MaxPixelCount = int64_t{1} << 26;

    // An empty bitmap: no pixels, width and height 0.
    CBitmap() = default;
    // A new image of 8, 16, 24 or 32 bits per pixel, its pixels not cleared. Any other depth (or a
    // size that is not positive or too large) logs "Illegal bitdepth" (or the size) and leaves the
    // bitmap empty.
    CBitmap(int32_t width, int32_t height, int32_t bitsPerPixel);
    // Load.
    explicit CBitmap(CFile& file);
    virtual ~CBitmap() = default;
    CBitmap(const CBitmap&) = default;
    CBitmap& operator=(const CBitmap&) = default;

    // Reads the whole image from the file; true on success. On failure the bitmap is empty.
    virtual bool Load(CFile& file);
    // The first byte of the pixel (x, y); the caller keeps x and y inside the image.
    virtual uint8_t* PixelAddress(int32_t x, int32_t y);
    virtual const uint8_t* PixelAddress(int32_t x, int32_t y) const;
    // Writes the image: the two headers (no palette, pixel data at offset 54), then the rows bottom-up,
    // each padded to 4 bytes. A 1-bit image is written with 8 bits per pixel (each bit its own byte),
    // a 32-bit one with 24. False when the bitmap is empty.
    virtual bool Save(CFile& file) const;
    // Decodes the file's pixels into destination, one row every pitch bytes (-1: the bitmap's stride,
    // set from the file's row size when still unset). The destination must hold pitch x height bytes of
    // the file's height; writes never leave that area. Sets the depth and size from the file's headers.
    virtual bool ReadPixels(CFile& file, uint8_t* destination, int32_t pitch);
    // Forgets the pixels and loads again.
    virtual bool Reload(CFile& file);

    // Sets every byte of the pixel data to 0.
    void Clear();
    // True when the bitmap holds pixels.
    bool IsValid() const { return !m_data.empty() && m_width > 0 && m_height > 0; }
    // Whether (x, y) lies inside the image.
    bool Contains(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }

    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    int32_t GetBytesPerPixel() const { return m_bytesPerPixel; }
    int32_t GetBitsPerPixel() const { return m_bitsPerPixel; }
    int32_t GetColours() const { return m_colours; }
    int32_t GetStride() const { return m_stride; }
    // Why the last Load or ReadPixels failed; empty after a success.
    const std::string& GetError() const { return m_error; }

private:
    struct SHeader;

    // Checks the headers of a whole file held in memory; false (with m_error) when they are refused.
    bool ParseHeader(const std::vector<uint8_t>& bytes, SHeader& header);
    // The pixels of a file whose headers passed ParseHeader (ReadPixels after the file is read).
    bool DecodePixels(const std::vector<uint8_t>& bytes, const SHeader& header, uint8_t* destination,
                      int32_t pitch);
    // Sets m_error, logs it on "System Debug" and returns false.
    bool Fail(const std::string& error);
    void MakeEmpty();

    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_bytesPerPixel = 0;
    int32_t m_bitsPerPixel = 0;
    int32_t m_colours = 0;
    int32_t m_stride = 0;
    int32_t m_fileRowSize = 0;
    std::vector<uint8_t> m_data;
    std::string m_error;
};
