// The shield of a unit on the map: a small country shield floating above the province the unit stands
// in, carrying the owner's flag, with a retreat look. It is made on the game's graphics object, which
// keeps every living shield in its object container and draws them with the province they are
// attached to. Until the map presentation draws, a shield keeps what it was asked to show: flag,
// visibility, position and look.
#pragma once

#include <cstdint>
#include <string>

#include "definitions/mappoint.h"

class CCountryTag;
class CZAMGraphics;

// The looks of a shield.
enum : int32_t {
    SHIELD_LOOK_NORMAL = 1,
    SHIELD_LOOK_RETREAT = 2,  // drawn with the retreat flag
};

class CShield3dObject {
public:
    // Made on the graphics object and added to its object container; hidden, at the origin.
    explicit CShield3dObject(CZAMGraphics& graphics);
    // Leaves the graphics object's container.
    ~CShield3dObject();
    CShield3dObject(const CShield3dObject&) = delete;
    CShield3dObject& operator=(const CShield3dObject&) = delete;

    // The owner's flag, by the tag's letters.
    void SetFlag(const CCountryTag& tag);
    const std::string& GetFlag() const { return m_flag; }
    void Show() { m_visible = true; }
    void Hide() { m_visible = false; }
    bool IsVisible() const { return m_visible; }
    // Attached to the 3D object of the province: drawn with it, placed relative to it.
    void AttachToProvince(int32_t provinceId) { m_provinceId = provinceId; }
    // The province whose object holds the shield; 0 while it is attached to none.
    int32_t GetProvinceId() const { return m_provinceId; }
    // The position relative to the province's object.
    void SetPosition(const SVector3& position) { m_position = position; }
    const SVector3& GetPosition() const { return m_position; }
    void SetLook(int32_t look) { m_look = look; }
    int32_t GetLook() const { return m_look; }

private:
    CZAMGraphics& m_graphics;
    std::string m_flag;
    bool m_visible = false;
    int32_t m_provinceId = 0;
    SVector3 m_position;
    int32_t m_look = SHIELD_LOOK_NORMAL;
};
