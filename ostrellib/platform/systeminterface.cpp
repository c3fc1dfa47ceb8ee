// The platform object's singleton with the global clock, and the null platform object.
#include "platform/systeminterface.h"

#include "platform/clock.h"
#include "platform/criticalsection.h"
#include "platform/input.h"
#include "platform/process.h"
#include "platform/systeminfo.h"
#include "platform/thread.h"
#include "sound/music.h"
#include "sound/sound.h"

namespace {

struct SPlatform {
    std::unique_ptr<CSystemInterface> object;
    // Null until SetSystemInterface installs an object; GetTime then answers 0.
    std::unique_ptr<CClock> clock;
};

// Made on first use and never destroyed, so that objects destroyed after the program's entry
// returns may still reach the platform.
SPlatform& GetPlatform() {
    static SPlatform* platform = new SPlatform;
    return *platform;
}

}  // namespace

double CSystemInterface::GetTime() const {
    // The leading :: is needed: without it the name would find this member again and recurse
    // without end.
    return ::GetTime();
}

// CNullSystemInterface inherits this version; CPosixSystemInterface overrides it with named locks.
std::unique_ptr<CCriticalSection> CSystemInterface::CreateCriticalSection(std::string) {
    return std::make_unique<CNullCriticalSection>();
}

std::unique_ptr<CClock> CNullSystemInterface::CreateClock() {
    return std::make_unique<CNullClock>();
}

std::unique_ptr<CKeyboard> CNullSystemInterface::CreateKeyboard() {
    return std::make_unique<CNullKeyboard>();
}

std::unique_ptr<CMouse> CNullSystemInterface::CreateMouse(void*, bool) {
    return std::make_unique<CNullMouse>();
}

std::unique_ptr<CSound> CNullSystemInterface::CreateSound() {
    return std::make_unique<CNullSound>();
}

std::unique_ptr<CMusic> CNullSystemInterface::CreateMusic() {
    return std::make_unique<CNullMusic>();
}

std::unique_ptr<CProcess> CNullSystemInterface::StartProcess(std::string) {
    return std::make_unique<CNullProcess>();
}

CSystemInfo& CNullSystemInterface::GetSystemInfo() {
    // Separate from the object behind GetSystemInfoSingleton, which this call leaves untouched.
    static CNullSystemInfo info;
    return info;
}

std::unique_ptr<CThread> CNullSystemInterface::CreateThread() {
    return nullptr;
}

// The platform keeps ownership; the pointer goes stale once SetSystemInterface or
// DestroySystemInterface runs.
CSystemInterface* GetSystemInterface() {
    SPlatform& platform = GetPlatform();
    if (!platform.object) platform.object = std::make_unique<CNullSystemInterface>();
    return platform.object.get();
}

void SetSystemInterface(std::unique_ptr<CSystemInterface> object) {
    SPlatform& platform = GetPlatform();
    // The old clock goes before the object that made it. Until the new one is assigned below,
    // GetTime returns 0, even when called from within CreateClock.
    platform.clock.reset();
    platform.object = std::move(object);
    if (!platform.object) return;
    platform.clock = platform.object->CreateClock();
    // CreateClock must not return null, since its result is used unchecked.
    platform.clock->Start();
}

// The holder itself stays, so later calls still work: GetTime gives 0 and GetSystemInterface
// installs a null object.
void DestroySystemInterface() {
    SPlatform& platform = GetPlatform();
    platform.clock.reset();
    platform.object.reset();
}

// Installs nothing, unlike GetSystemInterface.
double GetTime() {
    CClock* clock = GetPlatform().clock.get();
    return clock ? clock->GetTime() : 0.0;
}
