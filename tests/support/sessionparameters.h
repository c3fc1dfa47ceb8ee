// The parameters of a session for the tests that post commands: the game's initial session of the
// basic type (SESSION_BASIC_LOCAL, _HOST or _CLIENT), on the loopback address unless it is local.
#pragma once

#include <cstdint>

#include "net/session.h"

inline SSessionParameters TestSessionParameters(int32_t basicType) {
    SSessionParameters parameters;
    parameters.name = "InitialSession";
    parameters.addressText = basicType == SESSION_BASIC_LOCAL ? "NoAdress" : "127.0.0.1";
    parameters.basicType = basicType;
    parameters.port = 666;
    parameters.peerLimit = 32;
    return parameters;
}
