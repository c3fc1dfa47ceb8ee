// Comparing a rendered picture with a stored golden picture: per channel |Δ| ≤ 3 on at least 99.5 % of
// the pixels and a mean |Δ| over the colour channels of every pixel of at most 0.5 (a screenshot is
// opaque, so an alpha channel that never differs would only thin the mean out). The tolerance covers
// FreeType's and Mesa's updates, not convention errors: a scene with hard edges on pixel boundaries
// fails it when it is shifted by one pixel, flipped or moved by half a pixel.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>

#include "gfx/image/image.h"
#include "gfx/image/imagefile.h"
#include "testsupport.h"

struct SGoldenComparison {
    bool sameSize = false;
    int64_t pixelsOff = 0;  // pixels with a channel more than GoldenChannelTolerance apart
    double meanDelta = 0.0;  // over red, green and blue
    int maxDelta = 0;
    SGfxPixels difference;  // per channel |Δ| × 32, opaque
};

inline constexpr int GoldenChannelTolerance = 3;
inline constexpr double GoldenPixelsOffAllowed = 0.005;
inline constexpr double GoldenMeanAllowed = 0.5;

inline SGoldenComparison CompareGolden(const SGfxPixels& actual, const SGfxPixels& golden) {
    SGoldenComparison result;
    result.sameSize = actual.width == golden.width && actual.height == golden.height && actual.depth == 1 &&
                      golden.depth == 1 && actual.argb.size() == golden.argb.size();
    if (!result.sameSize) return result;
    result.difference = SGfxPixels{actual.width, actual.height, 1, std::vector<uint32_t>(actual.argb.size())};
    int64_t sum = 0;
    for (size_t i = 0; i < actual.argb.size(); ++i) {
        uint32_t shown = 0xFF000000u;
        bool off = false;
        for (int shift = 0; shift < 32; shift += 8) {
            const int delta = std::abs(static_cast<int>(actual.argb[i] >> shift & 0xFF) -
                                       static_cast<int>(golden.argb[i] >> shift & 0xFF));
            off = off || delta > GoldenChannelTolerance;
            if (delta > result.maxDelta) result.maxDelta = delta;
            if (shift == 24) continue;
            sum += delta;
            shown |= static_cast<uint32_t>(delta * 32 > 255 ? 255 : delta * 32) << shift;
        }
        result.difference.argb[i] = shown;
        result.pixelsOff += off;
    }
    result.meanDelta = actual.argb.empty() ? 0.0 : static_cast<double>(sum) / (3.0 * static_cast<double>(actual.argb.size()));
    return result;
}

inline bool GoldenMatches(const SGoldenComparison& comparison, const SGfxPixels& actual) {
    return comparison.sameSize &&
           static_cast<double>(comparison.pixelsOff) <= GoldenPixelsOffAllowed * static_cast<double>(actual.argb.size()) &&
           comparison.meanDelta <= GoldenMeanAllowed;
}

inline std::string DescribeGolden(const SGoldenComparison& comparison) {
    if (!comparison.sameSize) return "the pictures differ in size";
    return std::to_string(comparison.pixelsOff) + " pixels off by more than " + std::to_string(GoldenChannelTolerance) +
           ", mean |delta| " + std::to_string(comparison.meanDelta) + ", largest " + std::to_string(comparison.maxDelta);
}

// The picture as a PNG file; false when it cannot be written.
inline bool WriteGoldenPicture(const std::filesystem::path& path, const SGfxPixels& pixels) {
    std::vector<uint8_t> file;
    if (GfxWritePng(GfxEncodeLevel(pixels, EGfxFormat::A8R8G8B8), EGfxFormat::A8R8G8B8, file) != EGfxResult::Ok) return false;
    return WriteTestFile(path.string(), std::string(file.begin(), file.end()));
}

// A picture file as pixels; false when it cannot be read.
inline bool ReadGoldenPicture(const std::string& path, SGfxPixels& pixels) {
    const std::string text = ReadTestFile(path);
    SGfxImage image;
    SGfxImageFileDesc desc;
    if (text.empty() ||
        GfxReadImageFile(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), image, desc) != EGfxResult::Ok ||
        image.levels.empty())
        return false;
    pixels = GfxDecodeLevel(image.levels[0], image.format);
    return true;
}

// The check of a drawn picture against its golden file. With update the picture becomes the golden one.
// Otherwise a picture that does not match, or a golden file that cannot be read, writes NAME_actual.png
// and NAME_difference.png (when the sizes agree) into the folder. Empty when the picture matches or was
// written as the golden one, else the failure naming the pictures written.
inline std::string CheckGoldenPicture(const SGfxPixels& actual, const std::string& goldenPath,
                                      const std::filesystem::path& folder, const std::string& name, bool update) {
    if (update) {
        if (!WriteGoldenPicture(goldenPath, actual)) return "cannot rewrite " + goldenPath;
        std::printf("golden picture rewritten: %s\n", goldenPath.c_str());
        return "";
    }
    SGfxPixels golden;
    const bool read = ReadGoldenPicture(goldenPath, golden);
    const SGoldenComparison comparison = CompareGolden(actual, golden);
    if (read && GoldenMatches(comparison, actual)) return "";
    const std::filesystem::path actualPath = folder / (name + "_actual.png");
    const std::filesystem::path differencePath = folder / (name + "_difference.png");
    const bool wroteActual = WriteGoldenPicture(actualPath, actual);
    const bool wroteDifference = read && comparison.sameSize && WriteGoldenPicture(differencePath, comparison.difference);
    return (read ? DescribeGolden(comparison) : "cannot read " + goldenPath) +
           "; the picture drawn: " + (wroteActual ? actualPath.string() : "(not written)") +
           "; the difference: " + (wroteDifference ? differencePath.string() : "(not written)");
}
