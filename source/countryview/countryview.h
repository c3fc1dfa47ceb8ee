// The domestic views in their least form: the seven tabs of the domestic panel (overview, policies,
// economy, court, military, religion, leaders), each made with its window type's name and the in-game
// screen's idler; the shown tab refreshes itself and answers the tooltips of its elements.
#pragma once

#include <string>
#include <utility>

#include "interfaceframe/screenpanel.h"
#include "map/selectable.h"

class CGuiObject;
class CZAMIdler;

class CCountryView : public CScreenPanel {
public:
    CCountryView(std::string typeName, CZAMIdler& idler) : m_typeName(std::move(typeName)), m_idler(idler) {}

    const std::string& GetTypeName() const { return m_typeName; }
    CZAMIdler& GetIdler() const { return m_idler; }
    // Redraws the tab from the game; nothing while it has no window.
    virtual void Refresh() {}
    // The tooltip of one of its elements; none while it has no window.
    virtual void GetTooltip(CTooltipText& tooltip, const CGuiObject&) { tooltip = CTooltipText(); }

private:
    std::string m_typeName;
    CZAMIdler& m_idler;
};

class COverviewView : public CCountryView {
    using CCountryView::CCountryView;
};
class CPoliciesView : public CCountryView {
    using CCountryView::CCountryView;
};
class CEconomyView : public CCountryView {
    using CCountryView::CCountryView;
};
class CCourtView : public CCountryView {
    using CCountryView::CCountryView;
};
class CMilitaryView : public CCountryView {
    using CCountryView::CCountryView;
};
class CReligionView : public CCountryView {
    using CCountryView::CCountryView;
};
class CLeadersView : public CCountryView {
    using CCountryView::CCountryView;
};
