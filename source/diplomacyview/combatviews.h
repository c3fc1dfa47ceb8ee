// The combat and siege views in their least form: the panels of the battle and the siege the
// selection is in. The siege view keeps its siege and shows the window "siege_view" of the screen's
// interface (none on a screen without one) until it is closed or deleted.
#pragma once

#include <memory>

#include "interfaceframe/screenpanel.h"

class CFixedWindow;
class CSiegeCombat;
class CZAMIdler;

class CCombatView : public CScreenPanel {};

class CSiegeView : public CScreenPanel {
public:
    CSiegeView() = default;
    // Open, its window made and shown; the siege is kept for the view's own work.
    CSiegeView(std::shared_ptr<CSiegeCombat> siege, CZAMIdler& idler);
    // The window marked for deletion while its interface stands.
    ~CSiegeView() override;
    CSiegeView(const CSiegeView&) = delete;
    CSiegeView& operator=(const CSiegeView&) = delete;

    void Show() override;
    void Hide() override;
    CFixedWindow* GetWindow() const;
    const std::shared_ptr<CSiegeCombat>& GetSiege() const { return m_siege; }

private:
    std::shared_ptr<CSiegeCombat> m_siege;
    CFixedWindow* m_window = nullptr;
    std::weak_ptr<const bool> m_guiLifetime;
};
