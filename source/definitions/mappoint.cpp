// Map coordinates in whole and in float pixels.
#include "definitions/mappoint.h"

#include <cmath>
#include <limits>

#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/writer.h"

namespace {
// Truncation toward zero; a coordinate beyond the 32-bit range (from a broken data file) is held at
// its end, and one that is no number gives 0.
int32_t TruncateToInt(float value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}
}  // namespace

Point& Point::operator+=(const Point& other) {
    x += other.x;
    y += other.y;
    return *this;
}

Point& Point::operator-=(const Point& other) {
    x -= other.x;
    y -= other.y;
    return *this;
}

SVector3 Point::ToVector3() const {
    return {static_cast<float>(x), 0.0f, static_cast<float>(y)};
}

void CMapPoint::SetPoint(const Point& point) {
    x = static_cast<float>(point.x);
    y = static_cast<float>(point.y);
}

Point CMapPoint::GetPoint() const {
    return {TruncateToInt(x), TruncateToInt(y)};
}

void CMapPoint::WriteContents(CWriter& writer) const {
    writer.WriteFloat(KEYWORD_X, x);
    writer.WriteFloat(KEYWORD_Y, y);
}

void CMapPoint::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_X: reader.ReadFloat(x); break;
    case KEYWORD_Y: reader.ReadFloat(y); break;
    default: CPersistent::HandleToken(reader, kind); break;
    }
}
