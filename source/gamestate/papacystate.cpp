// The game state's papacy: the college it holds and the cardinals a conversion hands to the curia.
#include <memory>

#include "country/countrydatabase.h"
#include "diplomacy/papacy.h"
#include "gamestate/gamestate.h"
#include "log/logstream.h"

CPapacy& CCurrentGameState::GetPapacy() {
    if (!m_papacy) m_papacy = std::make_shared<CPapacy>();
    return *m_papacy;
}

void CCurrentGameState::HandCardinalsToCuria(const CCountryTag& tag) {
    const CCountryTag curia = CCountryDatabase::GetInstance().FindTag("PAP");
    if (!curia.IsValid()) {
        LOG(LOG_ERROR) << "No country \"PAP\" to take the cardinals of " << tag.GetCode() << std::endl;
        return;
    }
    GetPapacy().HandOverCardinals(tag, curia);
}
