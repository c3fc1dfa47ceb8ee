// What the command tests share: running a command the way the session does, the round trip of a
// command's wire form, and the country world with every command prototype registered, a foot
// regiment type and the units the test made taken away afterwards.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../country/countryworld.h"
#include "file/memorybuffer.h"
#include "gamestate/commandprototypes.h"
#include "military/subunitdefinition.h"
#include "military/unit.h"
#include "net/command.h"
#include "net/commandregistry.h"

namespace command_test {

// What the session does with a command that arrives: it runs only when valid.
inline bool RunIfValid(CCommand& command) {
    if (!command.IsValid()) return false;
    command.Execute();
    return true;
}

// The command read back from its wire form through the registry, as a game command, whose copy and
// clone write the same bytes; none, and a failure, when it does not read back.
inline std::unique_ptr<CCommand> ReadBack(const CCommand& command) {
    const CMemoryBuffer wire = EncodeCommand(command);
    std::unique_ptr<CCommand> read = DecodeCommand(wire, "r");
    if (!read) {
        ADD_FAILURE() << "type " << command.GetType() << " does not read back";
        return nullptr;
    }
    EXPECT_EQ(read->GetType(), command.GetType());
    EXPECT_FALSE(read->IsSessionCommand());
    EXPECT_EQ(EncodeCommand(*read).GetBytes(), wire.GetBytes()) << command.GetType();
    EXPECT_EQ(EncodeCommand(*read->Clone("c")).GetBytes(), wire.GetBytes()) << command.GetType();
    return read;
}

// Each command reads back from its wire form (ReadBack).
inline void ExpectWireFormsReadBack(const std::vector<std::unique_ptr<CCommand>>& commands) {
    for (const auto& command : commands) ReadBack(*command);
}

}  // namespace command_test

class CCommandWorld : public CCountryWorld {
protected:
    void SetUp() override {
        CCountryWorld::SetUp();
        ClearCommandPrototypes();
        RegisterCommandPrototypes();
    }
    void TearDown() override {
        for (int32_t index = 1; index <= 3; ++index) {
            while (!Country(index).GetUnits().empty()) Country(index).RemoveUnit(*Country(index).GetUnits().front());
        }
        ClearCommandPrototypes();
        CCountryWorld::TearDown();
    }

    static CZAMDate Today() { return GetCurrentGameState().GetCurrentDate(); }
    // A foot regiment type, registered once for the process.
    static const CSubUnitDefinition& Infantry() {
        if (const CSubUnitDefinition* known = FindSubUnitDefinition("command_pikes")) return *known;
        auto type = std::make_unique<CSubUnitDefinition>("command_pikes", 0);
        definitions_test::ReadFromText(*type, "type = infantry");
        return GetSubUnitDefinitionRegistry().Register(std::move(type));
    }
};
