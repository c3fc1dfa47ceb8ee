// The papacy: cardinals, their controllers and the curia.
#include "diplomacy/papacy.h"

#include "country/countrydatabase.h"

void CCardinal::SetController(const CCountryTag& tag) {
    if (m_controller.IsValid()) ++m_changes;
    m_controller = tag;
}

CCardinal& CPapacy::AddCardinal(const CCountryTag& controller) {
    m_cardinals.push_back(std::make_unique<CCardinal>(controller));
    return *m_cardinals.back();
}

CCountryTag CPapacy::ComputeCuriaController() const {
    const int32_t count = CCountryDatabase::GetInstance().GetCount();
    std::vector<int64_t> totals(static_cast<size_t>(count > 0 ? count : 0), 0);
    const auto add = [&totals](const CCountryTag& tag, int64_t amount) {
        const int32_t index = tag.GetIndex();
        if (index >= 0 && static_cast<size_t>(index) < totals.size()) totals[static_cast<size_t>(index)] += amount;
    };
    add(m_controller, 250);
    for (const auto& cardinal : m_cardinals) add(cardinal->GetController(), 1000);
    int64_t best = 0;
    CCountryTag winner = m_controller;
    for (size_t index = 0; index < totals.size(); ++index) {
        if (totals[index] <= best) continue;
        best = totals[index];
        winner = CCountryDatabase::GetInstance().GetTagAt(static_cast<int32_t>(index));
    }
    return winner;
}

void CPapacy::UpdateCuriaController() {
    const CCountryTag next = ComputeCuriaController();
    if (next.GetIndex() != m_controller.GetIndex()) m_controller = next;
}

void CPapacy::HandOverCardinals(const CCountryTag& from, const CCountryTag& to) {
    for (const auto& cardinal : m_cardinals) {
        if (cardinal->GetController().GetIndex() == from.GetIndex()) cardinal->SetController(to);
    }
    if (m_controller.GetIndex() == from.GetIndex()) UpdateCuriaController();
}

void CPapacy::Reset() {
    m_cardinals.clear();
    m_controller = CCountryTag();
}
