// A province: one numbered piece of the world, land or sea zone, with the state that changes during a
// game. Its shape, name and neighbours live in its template; the province keeps its owner and
// controller, its continent, its port, which countries know it, and the units standing in it.
//
// The map creates one province per template id, always as CMapProvince, and every subsystem reaches it
// through the map or the game state by id.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "country/countrytag.h"
#include "military/unitlist.h"
#include "map/selectable.h"
#include "persist/persistent.h"

class CContinent;
class CPort;
class CProvinceTemplate;
class CUnit;
class CZAMIdler;

class CProvince : public CPersistent, public CSelectable {
public:
    CProvince(int32_t id, CProvinceTemplate& provinceTemplate);
    ~CProvince() override;
    CProvince(const CProvince&) = delete;
    CProvince& operator=(const CProvince&) = delete;

    int32_t GetId() const { return m_id; }
    CProvinceTemplate& GetTemplate() const { return m_template; }
    bool IsLand() const { return m_isLand; }
    bool IsSeaZone() const { return !m_isLand; }
    // The name is the template's.
    virtual void SetName(const std::string& name);

    // The screen that redraws provinces; may be none.
    CZAMIdler* GetListener() const { return m_listener; }
    void SetListener(CZAMIdler* listener) { m_listener = listener; }

    const CCountryTag& GetOwner() const { return m_owner; }
    void SetOwner(const CCountryTag& owner) { m_owner = owner; }
    const CCountryTag& GetController() const { return m_controller; }
    void SetController(const CCountryTag& controller) { m_controller = controller; }

    const CContinent* GetContinent() const { return m_continent; }
    void SetContinent(const CContinent* continent) { m_continent = continent; }

    // The port of a coastal province; none elsewhere.
    CPort* GetPort() const { return m_port.get(); }
    // Makes the port that opens onto the sea zone (replacing one made before).
    void CreatePort(int32_t seaZone);

    // Whether the country of the tag knows the province.
    bool IsDiscoveredBy(const CCountryTag& tag) const;
    void Discover(const CCountryTag& tag);
    void ClearDiscoveredBy(const CCountryTag& tag);

    // Whether the province belongs to the empire; leaving clears its flag and the empire's.
    bool IsInEmpire() const { return m_inEmpire; }
    void RemoveFromEmpire(bool record);

    // Every army and navy standing here, navies in the port included.
    CUnitList& GetUnits() { return m_units; }
    const CUnitList& GetUnits() const { return m_units; }
    const CUnitList& GetUnitDisplayOrder() const { return m_unitDisplayOrder; }
    // A navy in a land province also lies in its port.
    void AddUnit(CUnit* unit);
    void RemoveUnit(CUnit* unit);

    // The selectable province (kind 2).
    int32_t GetSelectableType() const override { return SELECTABLE_PROVINCE; }
    bool CanSelect() const override { return true; }
    void GetTooltipText(CTooltipText& tooltip) const override;
    // A sea zone picked on a shown map clears the selection.
    void OnSelected(CSelection& selection) override;
    void OnDeselected() override {}
    bool OnTargetProvince(CProvince&, bool) override { return false; }
    std::string GetName() const override;

private:
    int32_t m_id;
    CProvinceTemplate& m_template;
    bool m_isLand;
    CZAMIdler* m_listener = nullptr;
    CUnitList m_units;
    CUnitList m_unitDisplayOrder;
    CCountryTag m_owner;
    CCountryTag m_controller;
    std::unique_ptr<CPort> m_port;
    const CContinent* m_continent = nullptr;
    // One byte per country index: 1 when that country knows the province.
    std::vector<uint8_t> m_discoveredBy;
    bool m_inEmpire = false;
};
