// DDS files: our reader and writer of the DirectDraw surface format that textures are shipped and the
// flag atlas is cached in.
//
// The reader checks the 128-byte header against the file's size before it copies a byte: every level
// of every slice must lie inside the file, or the file gives InvalidData. DXT1/3/5 levels keep the
// file's blocks (a DXT volume is decoded to A8R8G8B8, as 3D textures take no blocks). Uncompressed
// files are matched by bit count and masks: A8R8G8B8, X8R8G8B8, R5G6B5, X1R5G5B5, A1R5G5B5, A4R4G4B4,
// X4R4G4B4, L8, A8 and A8L8 keep their texels; R8G8B8 is expanded to X8R8G8B8, and any other mask set
// to A8R8G8B8 (X8R8G8B8 without alpha). Mip levels are read as the header counts them; volumes by
// their depth. Cube maps, DXT2, DXT4, DX10 headers, palettes and other four-character codes are
// refused with NotAvailable and one log line.
#pragma once

#include "gfx/gfxtypes.h"

#include <cstdint>
#include <span>
#include <vector>

struct SGfxImage;

// True when the bytes start with the DDS magic "DDS ".
bool GfxIsDdsFile(std::span<const uint8_t> bytes);
// Reads a whole DDS file; on failure the image is left empty.
EGfxResult GfxReadDds(std::span<const uint8_t> bytes, SGfxImage& image);
// Writes the image as a DDS file with all its levels: uncompressed formats with their masks, DXT1/3/5
// by their codes. InvalidCall for an empty image or a format without a DDS form.
EGfxResult GfxWriteDds(const SGfxImage& image, std::vector<uint8_t>& file);
