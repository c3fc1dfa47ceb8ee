// The diplomatic message row in its least form: the row of proposal icons above the message log. It
// takes the proposal dialogs handed to the in-game screen, with their icon kind and sender, and keeps
// them, oldest first, until the player opens one; made with the diplomatic icons window and the clock's
// time.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "country/countrytag.h"
#include "diplomacy/diplomacydialog.h"

class CFixedWindow;

class CDiplomaticMessageRow {
public:
    struct SProposal {
        std::unique_ptr<CDiplomacyDialog> dialog;
        int32_t iconKind = 0;
        CCountryTag sender;
    };

    CDiplomaticMessageRow(CFixedWindow* iconsWindow, double now) : m_iconsWindow(iconsWindow) {}

    void AddProposal(std::unique_ptr<CDiplomacyDialog> dialog, int32_t iconKind, const CCountryTag& sender) {
        if (dialog) m_proposals.push_back({std::move(dialog), iconKind, sender});
    }
    const std::vector<SProposal>& GetProposals() const { return m_proposals; }
    CFixedWindow* GetIconsWindow() const { return m_iconsWindow; }

private:
    CFixedWindow* m_iconsWindow;
    std::vector<SProposal> m_proposals;
};
