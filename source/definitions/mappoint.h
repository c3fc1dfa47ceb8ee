// Map coordinates: Point, a position in whole map pixels, and CMapPoint, a position in float pixels
// that is read from and written to data files. Both turn into a 3-D vector (x, 0, y) for the map's
// world space, where the map lies in the x-z plane.
#pragma once

#include <cstdint>

#include "persist/persistent.h"

struct SVector3 {
    float x = 0;
    float y = 0;
    float z = 0;

    bool operator==(const SVector3&) const = default;
};

struct Point {
    int32_t x = 0;
    int32_t y = 0;

    bool operator==(const Point&) const = default;
    Point& operator+=(const Point& other);
    Point& operator-=(const Point& other);
    Point operator+(const Point& other) const { return Point(*this) += other; }
    Point operator-(const Point& other) const { return Point(*this) -= other; }
    SVector3 ToVector3() const;
};

class CMapPoint : public CPersistent {
public:
    CMapPoint() = default;
    CMapPoint(float x, float y) : x(x), y(y) {}
    explicit CMapPoint(const Point& point) { SetPoint(point); }
    CMapPoint(const CMapPoint& other) = default;
    CMapPoint& operator=(const CMapPoint& other) = default;

    // Exact float equality of both coordinates.
    bool operator==(const CMapPoint& other) const { return x == other.x && y == other.y; }
    void SetPoint(const Point& point);
    // Both coordinates truncated toward zero.
    Point GetPoint() const;
    SVector3 ToVector3() const { return {x, 0.0f, y}; }

    // "x" and "y", in that order.
    void WriteContents(CWriter& writer) const override;
    // "x" and "y" as real numbers; any other key is unexpected.
    void HandleToken(CReader& reader, int32_t kind) override;

    float x = 0;
    float y = 0;
};
