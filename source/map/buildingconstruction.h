// A building under way in a province: saved with its building's index, shown as the "build" site,
// and added to the province (with a history entry) on its completion date.
#pragma once

#include "map/construction.h"

class CBuilding;

class CBuildingConstruction final : public CConstruction {
public:
    // The building being built (the construction's subject).
    void SetSubject(const CBuilding& building) { m_building = &building; }
    const CBuilding* GetBuilding() const { return m_building; }

    // The base's keys, then "building" = the building's index.
    void WriteContents(CWriter& writer) const override;
    // "building" by index in the building database; other keys as the base.
    void HandleToken(CReader& reader, int32_t kind) override;
    // A building that is missing or outside the database.
    std::string GetReadFault() const override;

    // The "build" site.
    bool Start() override;
    // The building is added, with history; the local player owning the province hears
    // "BUILDING_DONE".
    bool Complete() override;
    int32_t GetTypeKeyword() const override;
    bool IsBuilding() const override { return true; }
    // "BUILD_CONST_TIP" with the building and the completion date; the description is the building's
    // values.
    void GetTooltipText(CTooltipText& tooltip) const override;

private:
    const CBuilding* m_building = nullptr;
    // The index read from a saved game when it named no building.
    bool m_badIndex = false;
    int32_t m_readIndex = 0;
};
