// The single-player transport: no network. A posted command is stamped, numbered, written in its wire
// form and read back into the posted list of every live local transport (its own included), so that
// a single-player game runs every command through the same encoding as a networked one. The next
// Update moves the posted commands to the received list and advances the session's tick by one.
#pragma once

#include <cstdint>
#include <memory>

#include "net/transport.h"

class CLocalTransport final : public CTransport {
public:
    // Enters itself at the end of the process-wide list of local transports.
    explicit CLocalTransport(CSession& session);
    ~CLocalTransport() override;

    // The session runs (state 4); true.
    bool Connect(int32_t flag, int32_t value) override;
    // The session goes idle (state 0).
    void Disconnect(int32_t milliseconds) override;
    // Drops an invalid command unstamped; otherwise stamps it, gives a non-asynchronous one the next
    // identity and delivers its wire form to every local transport. A command that cannot be read
    // back is dropped and leaves the identity unused, so the next command takes it.
    void PostCommand(std::unique_ptr<CCommand> command) override;
    // Clones of the posted commands (with their identities) go to the received list; tick + 1.
    void Update(int32_t flag) override;
    int32_t GetServerType() override { return 3; }

    uint32_t GetNextIdentity() const { return m_nextIdentity; }
    const CCommandList& GetPostedCommands() const { return m_postedCommands; }

private:
    CCommandList m_postedCommands;
    uint32_t m_nextIdentity = 1;
};
