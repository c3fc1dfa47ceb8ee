// The computer players' news of the world: game code broadcasts an event kind with the two countries
// it concerns (a war began between them, a war ended between them, ...) and every subscriber hears it
// at once, on the main thread.
#pragma once

#include <cstdint>

#include "country/countrytag.h"

class CAISubscriber {
public:
    // Subscribes; the subscriber leaves the list when it is destroyed.
    CAISubscriber();
    virtual ~CAISubscriber();
    CAISubscriber(const CAISubscriber&) = delete;
    CAISubscriber& operator=(const CAISubscriber&) = delete;

    // Tells every subscriber, in the order they subscribed.
    static void Broadcast(int32_t kind, const CCountryTag& first, const CCountryTag& second);

protected:
    virtual void OnBroadcast(int32_t kind, const CCountryTag& first, const CCountryTag& second) = 0;
};
