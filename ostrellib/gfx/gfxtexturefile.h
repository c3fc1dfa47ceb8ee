// Texture files and surface copies: textures and volume textures made from image files, textures saved
// as DDS, surfaces saved as PNG, and one surface's texels converted into another's format and size.
//
// File names are data names: they go through the file layer's resolver (file/pathresolver.h), so
// backslashed names in any letter case open as written; an absolute name, or one leaving the working
// folder, is refused (InvalidCall). A file that does not exist answers NotFound; one that cannot be
// read as an image, InvalidData. The image information is always the file's own size and format, never
// the padded texture's: with sizes left to the file (0), a 3 x 5 image makes a 4 x 8 texture.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gfx/gfxtypes.h"
#include "gfx/image/imagefile.h"

class CGfxBaseTexture;
class CGfxDevice;
class CGfxSurface;
class CGfxTexture;
class CGfxVolumeTexture;

// The whole file of a data name (textures, meshes): NotFound when it does not exist, InvalidCall when the
// name is refused, InvalidData when it cannot be read; each failure but NotFound is logged.
EGfxResult GfxReadDataFile(const std::string& name, std::vector<uint8_t>& bytes);

// A texture from a file. width, height: 0 takes the file's, rounded up to a power of two; mipLevels 0 a
// full chain; format Unknown the file's; filter None puts the image at the top-left with the rest
// transparent black, Default stretches it; colourKey 0 keys nothing. A volume file is refused
// (InvalidData); info may be nullptr.
EGfxResult GfxCreateTextureFromFileEx(CGfxDevice& device, const std::string& name, uint32_t width, uint32_t height,
                                      uint32_t mipLevels, uint32_t usage, EGfxFormat format, EGfxPool pool,
                                      EGfxImageFilter filter, EGfxImageFilter mipFilter, uint32_t colourKey,
                                      SGfxImageInfo* info, std::shared_ptr<CGfxTexture>& texture);
// The same with every option at its default, in the managed pool.
EGfxResult GfxCreateTextureFromFile(CGfxDevice& device, const std::string& name, std::shared_ptr<CGfxTexture>& texture);
// A volume texture from a file (a 2D file gives depth 1); DXT files are held decoded.
EGfxResult GfxCreateVolumeTextureFromFileEx(CGfxDevice& device, const std::string& name, uint32_t width,
                                            uint32_t height, uint32_t depth, uint32_t mipLevels, uint32_t usage,
                                            EGfxFormat format, EGfxPool pool, EGfxImageFilter filter,
                                            EGfxImageFilter mipFilter, uint32_t colourKey, SGfxImageInfo* info,
                                            std::shared_ptr<CGfxVolumeTexture>& texture);

// Saves a texture with its CPU copy: DDS with every level, or PNG of level 0 (slice 0 of a volume).
// NotAvailable for a texture whose pixels live on the device and for another file format.
EGfxResult GfxSaveTextureToFile(const std::string& name, EGfxImageFileFormat fileFormat,
                                const CGfxBaseTexture& texture);
// Saves a surface's texels as PNG (BGRA turned into RGBA, rows as stored) or as a one-level DDS.
EGfxResult GfxSaveSurfaceToFile(const std::string& name, EGfxImageFileFormat fileFormat, const CGfxSurface& surface);

// Converts the source's texels into the destination's format (DXT through stb_dxt) and, when the sizes
// differ, into its size by the filter; texels equal to colourKey become transparent black first. Whole
// surfaces only: the rectangles must be nullptr (NotAvailable otherwise). InvalidCall while either is
// locked or has no texels here.
EGfxResult GfxLoadSurfaceFromSurface(CGfxSurface& destination, const SGfxRect* destinationRect,
                                     const CGfxSurface& source, const SGfxRect* sourceRect, EGfxImageFilter filter,
                                     uint32_t colourKey);
