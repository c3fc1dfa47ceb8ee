// CPositionType (`positionType`, a named position) and CLayoutType (`layout`, named positions kept
// in its own table). Neither inherits or converts anything.
#pragma once

#include <string>

#include "gui/guitype.h"

class CPositionType : public CGuiType {
public:
    using CGuiType::CGuiType;
    void HandleToken(CReader& reader, int32_t kind) override;
    void Resolve(const TGuiTypeMap&) override {}
    std::string GetParentName() const override { return std::string(); }

    SPoint GetPosition() const { return m_position; }

private:
    SPoint m_position;
};

class CLayoutType : public CGuiType {
public:
    using CGuiType::CGuiType;
    void HandleToken(CReader& reader, int32_t kind) override;
    void Resolve(const TGuiTypeMap&) override {}
    std::string GetParentName() const override { return std::string(); }

    const CNestedGuiTypes& GetPositions() const { return m_positions; }

private:
    CNestedGuiTypes m_positions;
};
