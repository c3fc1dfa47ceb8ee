// A regiment or ship being raised in a province: on its completion date a new army (or navy) with one
// regiment (or ship) joins the country that ordered it, both under the ids reserved for them when the
// order was given, so that every machine of a game knows them by the same ids. The units of one
// province are raised one after the other (the province delays every later one by a day).
//
// A mercenary regiment is not queued: it is completed the moment it is hired (RaiseAtOnce). Pirates
// raise their ships without a site on the map, with their naval morale, and warn the local player once
// when one appears beside a province of his.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "map/construction.h"
#include "persist/records.h"

class CSubUnitDefinition;

class CMilitaryConstruction final : public CConstruction {
public:
    // The regiment or ship type being raised (the construction's subject); its category decides
    // between an army and a navy.
    void SetSubject(const CSubUnitDefinition& type) { m_type = &type; }
    const CSubUnitDefinition* GetUnitType() const { return m_type; }
    // The ids reserved for the new army or navy and for its regiment or ship.
    void SetIds(const SObjectId& unitId, const SObjectId& regimentId);
    const SObjectId& GetUnitId() const { return m_unitId; }
    const SObjectId& GetRegimentId() const { return m_regimentId; }
    // Where a mercenary regiment was hired; none for ordinary recruits.
    void SetMercenaryProvince(CProvince* province) { m_mercenaryProvince = province; }
    CProvince* GetMercenaryProvince() const { return m_mercenaryProvince; }

    // A mercenary is raised the moment it is hired: the construction is started in the province,
    // completed and deleted, never queued.
    static void RaiseAtOnce(std::unique_ptr<CMilitaryConstruction> construction, CProvince& province);

    // The base's keys, then "type" (the unit type's name), "unit" and "regiment" (the reserved id
    // blocks) and "mercenary" (the province id) when hired.
    void WriteContents(CWriter& writer) const override;
    // "type" by name among the unit types, "mercenary" by id in the game state's provinces, the two
    // id blocks; other keys as the base.
    void HandleToken(CReader& reader, int32_t kind) override;
    // A type that is missing or names no unit type, a "mercenary" outside the province table.
    std::string GetReadFault() const override;

    void ForgetProvince(const CProvince& province) override;

    // The site "build_army" or "build_navy"; pirates show none.
    bool Start() override;
    // Raises the unit (nothing for a real country that owns no province); always true.
    bool Complete() override;
    int32_t GetTypeKeyword() const override;
    bool IsMilitary() const override { return true; }
    // True when the unit type is a ship type.
    bool IsNaval() const override;
    // "MIL_CONST_TIP" or "SMIL_CONST_TIP" with the type and the completion date; when more unit
    // constructions of the hovered province wait, "CURRENTLY_QUEUED" with how many.
    void GetTooltipText(CTooltipText& tooltip) const override;
    void GetTooltipText(CTooltipText& tooltip, const CProvince* hovered) const;

private:
    // Warns the local player of a pirate unit beside one of his provinces, once however many.
    void WarnOfPirates(const CProvince& province) const;

    const CSubUnitDefinition* m_type = nullptr;
    SObjectId m_unitId;
    SObjectId m_regimentId;
    CProvince* m_mercenaryProvince = nullptr;
    // What a saved game held when it named no unit type or no province.
    std::string m_readType;
    bool m_badMercenary = false;
    int32_t m_readMercenary = 0;
};
