// Small command classes for the net tests: an order with a value and a validity flag, and a session
// command. Executions are recorded in one list that each test empties.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "net/command.h"
#include "net/commandregistry.h"
#include "persist/reader.h"
#include "persist/writer.h"

// Keyword ids borrowed as type ids and member keys.
constexpr int32_t TYPE_TEST_ORDER = 1098;          // "text1"
constexpr int32_t TYPE_TEST_SESSION_COMMAND = 1099;  // "text2"
// A type id that no test registers: its commands cannot be read back from their wire form.
constexpr int32_t TYPE_UNREGISTERED_ORDER = 1102;  // "text5"
constexpr int32_t KEY_TEST_VALUE = 622;            // "value"
constexpr int32_t KEY_TEST_VALID = 511;            // "enable"

struct SExecution {
    int32_t type;
    int32_t value;
    uint32_t identity;
    std::string sourceName;
};

inline std::vector<SExecution>& GetExecutions() {
    static std::vector<SExecution> executions;
    return executions;
}

template <int32_t TypeId, bool SessionCommand>
class TTestCommand : public CCommand {
public:
    explicit TTestCommand(int32_t value = 0, bool valid = true, bool asynchronous = false)
        : CCommand(TypeId, 0, asynchronous, 0, 0), m_value(value), m_valid(valid) {}

    void WriteContents(CWriter& writer) const override {
        CCommand::WriteContents(writer);
        writer.WriteInt(KEY_TEST_VALUE, m_value);
        writer.WriteBool(KEY_TEST_VALID, m_valid);
    }
    void HandleToken(CReader& reader, int32_t kind) override {
        if (kind == KEY_TEST_VALUE) reader.ReadInt(m_value);
        else if (kind == KEY_TEST_VALID) reader.ReadBool(m_valid);
        else CCommand::HandleToken(reader, kind);
    }
    void Execute() override { GetExecutions().push_back({TypeId, m_value, GetIdentity(), GetSourceName()}); }
    int32_t GetType() const override { return TypeId; }
    bool IsSessionCommand() const override { return SessionCommand; }
    std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override {
        return CloneCommand(*this, sourceName);
    }
    bool IsValid() const override { return m_valid; }

    int32_t GetValue() const { return m_value; }

private:
    int32_t m_value;
    bool m_valid;
};

using CTestOrder = TTestCommand<TYPE_TEST_ORDER, false>;
using CTestSessionCommand = TTestCommand<TYPE_TEST_SESSION_COMMAND, true>;

inline void RegisterTestCommandPrototypes() {
    ClearCommandPrototypes();
    RegisterCommandPrototype(std::make_unique<CTestOrder>());
    RegisterCommandPrototype(std::make_unique<CTestSessionCommand>());
}
