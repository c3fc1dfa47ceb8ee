// The conquer command: hands a land province to a country, owner and controller at once, through the
// session, so that every machine makes the same change at the same tick. Only the host may issue it;
// the host refuses it from a client.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "country/countrytag.h"
#include "gamestate/gamecommand.h"

class CConquerProvinceCommand final : public CGameCommand {
public:
    // The prototype: province 0 and the null tag "---".
    CConquerProvinceCommand() : CConquerProvinceCommand(0, CCountryTag()) {}
    CConquerProvinceCommand(int32_t province, const CCountryTag& owner);

    // The base keys, then "province" and "owner" (the tag's letters).
    void WriteContents(CWriter& writer) const override;
    // "owner" is looked up in the country database (unknown letters give the null tag).
    void HandleToken(CReader& reader, int32_t kind) override;
    // The province takes the owner as owner and controller today, recorded in its history.
    void Execute() override;
    int32_t GetType() const override;
    bool IsSessionCommand() const override { return false; }
    // A copy; its source name stays empty until it reads its first key.
    std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override;
    // A land province of the map (1 up to the first sea zone) and an owner that is a country of the
    // game able to hold provinces (not the null tag, rebels, natives or pirates).
    bool IsValid() const override;
    // No player orders a conquest: only the host's machine sends it.
    bool IsClientAllowed() const override { return false; }

    int32_t GetProvince() const { return m_province; }
    const CCountryTag& GetOwner() const { return m_owner; }

private:
    int32_t m_province;
    CCountryTag m_owner;
};
