// The stb libraries behind the image code: decoding TGA, BMP, PNG and JPG (stb_image), writing PNG
// (stb_image_write), resizing (stb_image_resize) and compressing DXT blocks (stb_dxt). Their
// implementations are compiled here, static, in one file; nothing else includes stb.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The size and channel count a TGA, BMP, PNG or JPG file declares, read without decoding the pixels;
// false (reason set) when stb does not recognise the file.
bool GfxStbReadInfo(std::span<const uint8_t> bytes, int& width, int& height, int& channels, std::string& reason);
// Decodes the file to four bytes per texel (red, green, blue, alpha), top row first whatever the
// file's origin; channels is the count the file holds (2 and 4 carry alpha). A file that ends before
// the texels it declares is refused (stb would read zeros for the rest).
bool GfxStbDecode(std::span<const uint8_t> bytes, int& width, int& height, int& channels, std::vector<uint8_t>& rgba,
                  std::string& reason);
// Encodes four-byte texels (red, green, blue, alpha) as a PNG file, rows as given.
// level: the deflate effort, 1 (fastest) to 9; stb's default is 8.
bool GfxStbEncodePng(int width, int height, const uint8_t* rgba, int rowBytes, std::vector<uint8_t>& file,
                     int level = 8);
// Resizes four-byte texels with stb_image_resize's default filters, edges clamped.
bool GfxStbResize(const uint8_t* source, int sourceWidth, int sourceHeight, uint8_t* target, int targetWidth,
                  int targetHeight);
// Compresses a 4 x 4 block of four-byte texels (red, green, blue, alpha): 8 bytes of DXT1 colour, or 16
// of DXT5 when withAlpha.
void GfxStbCompressDxtBlock(uint8_t* block, const uint8_t* rgba, bool withAlpha);
