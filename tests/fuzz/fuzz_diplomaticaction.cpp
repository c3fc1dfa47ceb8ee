// Fuzzes diplomatic actions in the two forms they arrive in, chosen by the first byte's lowest bit.
//   0: the saved block of one action. The second byte picks the type (one of every kind, or one the
//      factory does not know, which gives the shared null action); the rest is read into the action,
//      which is written, read into a fresh action of its type and written again: the two texts must
//      agree, and the null action must come out of any read unchanged.
//   1: the rest is a diplomatic action command's wire form, decoded against the game's prototypes in
//      the loaded sample world, asked the host's sender check for the host and a client, and executed
//      when valid. The world must still take an honest offer afterwards: it is valid and lands in the
//      recipient's pending list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "country/country.h"
#include "country/countrydatabase.h"
#include "diplomacy/diplomaticaction.h"
#include "diplomacy/diplomaticactioncommand.h"
#include "file/memorybuffer.h"
#include "fuzzpersistent.h"
#include "fuzzsampleworld.h"
#include "gamestate/commandprototypes.h"
#include "gamestate/gamestate.h"
#include "net/command.h"
#include "net/commandregistry.h"
#include "net/wireprotocol.h"
#include "persist/keywordids.h"

namespace {

constexpr int32_t Types[] = {
    KEYWORD_ROYAL_MARRIAGE, KEYWORD_DECLAREWAR,       KEYWORD_REQUESTPEACE, KEYWORD_ALLIANCEACTION,
    KEYWORD_EMBARGOACTION,  KEYWORD_TRADEAGREEMENTACTION, KEYWORD_ANNEXATIONACTION, KEYWORD_VASSALACTION,
    KEYWORD_GUARANTEEACTION, KEYWORD_WARNINGACTION,   KEYWORD_MILACCESS,    KEYWORD_OFFERMILACCESS,
    KEYWORD_INSULTACTION,   KEYWORD_GIFTACTION,       KEYWORD_CLAIMACTION,  KEYWORD_CALLACTION,
    KEYWORD_OFFERLOAN,      KEYWORD_WARSUBSIDY,       KEYWORD_SELLPROV,     KEYWORD_OPEN_MARKET,
    KEYWORD_ID};

// An offer whose rules always hold, between two countries of the world.
class CHonestOffer final : public CDiplomaticActionKind {
public:
    using CDiplomaticActionKind::CDiplomaticActionKind;
    bool IsStillValid() const override { return true; }
    int32_t GetType() const override { return KEYWORD_ALLIANCEACTION; }
    std::unique_ptr<CDiplomaticAction> Clone() const override { return std::make_unique<CHonestOffer>(*this); }
    bool NeedsAnswer() const override { return GetAnswer() == 0; }
    std::string GetMessageKey() const override { return "ALLIANCE"; }
};

std::unique_ptr<CZAMGraphics> g_graphics;
CCountryTag g_actor;
CCountryTag g_recipient;

void SetUpWorld() {
    LoadSampleWorld("fuzz_diplomaticaction", g_graphics);
    ClearCommandPrototypes();
    RegisterCommandPrototypes();
    const CCountryDatabase& countries = CCountryDatabase::GetInstance();
    for (int32_t index = 1; index < countries.GetCount(); ++index) {
        const CCountry* country = countries.GetCountry(index);
        if (!country || country->GetOwnedProvinces().empty() || !country->GetTag().IsValid()) continue;
        (g_actor.GetIndex() == 0 ? g_actor : g_recipient) = country->GetTag();
        if (g_recipient.GetIndex() != 0) break;
    }
    if (g_recipient.GetIndex() == 0) std::abort();
}

// The action's text read into a fresh action of the type and written again.
std::string ReadBack(int32_t type, const std::string& text) {
    CDiplomaticAction* copy = MakeDiplomaticAction(type);
    FuzzReadText(text, [copy](CReader& reader) { copy->Read(reader); });
    std::string written = FuzzWriteBack(*copy);
    if (!copy->IsNull()) delete copy;
    return written;
}

void FuzzBlock(const uint8_t* data, size_t size) {
    if (size == 0) return;
    const int32_t type = Types[data[0] % (sizeof Types / sizeof Types[0])];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string null = FuzzWriteBack(CNullDiplomaticAction::GetInstance());
    const std::string first = ReadBack(type, text);
    if (ReadBack(type, first) != first) std::abort();
    if (FuzzWriteBack(CNullDiplomaticAction::GetInstance()) != null) std::abort();
}

void FuzzCommand(const uint8_t* data, size_t size) {
    if (std::unique_ptr<CCommand> command = DecodeCommand(CMemoryBuffer(data, size), "UNNAMED_SESSION")) {
        command->IsAllowedFrom(HOST_MACHINE_ID);
        command->IsAllowedFrom(2);
        if (command->IsValid()) command->Execute();
    }
    // The honest offer, and the world put back as it was for the next input.
    CCountry& actor = *g_actor.GetCountry();
    CCountry& recipient = *g_recipient.GetCountry();
    actor.GetRelation(g_recipient).SetLastSendDiplomatDate(CZAMDate());
    actor.SetPool(4, CFixedPoint(1));
    const size_t before = recipient.GetDiplomaticActions().size();
    const CHonestOffer offer(g_actor, g_recipient, GetCurrentGameState().GetCurrentDate());
    const std::unique_ptr<CCommand> honest = CDiplomaticActionCommand(offer).Clone("UNNAMED_SESSION");
    if (!honest->IsValid()) std::abort();
    honest->Execute();
    if (recipient.GetDiplomaticActions().size() != before + 1) std::abort();
    recipient.ClearDiplomaticActions();
    recipient.RemoveDiplomaticOffer(g_actor, KEYWORD_ALLIANCEACTION);
    actor.GetRelation(g_recipient).SetLastSendDiplomatDate(CZAMDate());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetUpWorld();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    if (data[0] & 1) FuzzCommand(data + 1, size - 1);
    else FuzzBlock(data + 1, size - 1);
    return 0;
}
