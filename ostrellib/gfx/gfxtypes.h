// The graphics layer's shared vocabulary: call results and surface formats, in our own numbers.
//
// The graphics layer offers the device calls the graphics engine makes under our own names; these are
// the values every part of it passes around. The remaining state and resource enums and the records
// (lights, materials, viewports, present parameters, caps) join this file with the device.
#pragma once

// The outcome of a layer call. Misuse answers InvalidCall and is logged once per kind.
enum class EGfxResult {
    Ok,
    False,
    InvalidCall,
    NotAvailable,
    DeviceLost,
    DeviceNotReset,
    OutOfVideoMemory,
    InvalidData,
    NotFound,
    TooManyInfluences,
    Fail,
    OutOfMemory,
};

// The result's name for log lines ("Ok", "InvalidCall", ...).
const char* GfxResultName(EGfxResult result);

inline bool GfxSucceeded(EGfxResult result) { return result == EGfxResult::Ok || result == EGfxResult::False; }

// Every surface, texture, depth and index format a caller may pass, supported or not.
enum class EGfxFormat {
    Unknown,
    A8R8G8B8,
    X8R8G8B8,
    R8G8B8,
    R5G6B5,
    X1R5G5B5,
    A1R5G5B5,
    A4R4G4B4,
    X4R4G4B4,
    A2R10G10B10,
    L8,
    A8,
    A8L8,
    R16F,
    R32F,
    DXT1,
    DXT3,
    DXT5,
    D16,
    D24X8,
    Index16,
    Index32,
    Inst,  // the vendor code some callers probe for; never supported
};

// The format's name for log lines and test names ("A8R8G8B8", "DXT1", ...).
const char* GfxFormatName(EGfxFormat format);

// Bytes per pixel of an uncompressed format; 0 for the block-compressed ones and Unknown.
int GfxFormatBytesPerPixel(EGfxFormat format);

// True for DXT1, DXT3 and DXT5, stored as 4 x 4 blocks of 8 (DXT1) or 16 bytes.
bool GfxFormatIsCompressed(EGfxFormat format);

// Bytes of one 4 x 4 block of a compressed format, 0 for the others.
int GfxFormatBlockBytes(EGfxFormat format);
