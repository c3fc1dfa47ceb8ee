// The computer players' subscription to the world's events.
#include "ai/aisubscriber.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<CAISubscriber*>& Subscribers() {
    static std::vector<CAISubscriber*> subscribers;
    return subscribers;
}

}  // namespace

CAISubscriber::CAISubscriber() { Subscribers().push_back(this); }

CAISubscriber::~CAISubscriber() { std::erase(Subscribers(), this); }

void CAISubscriber::Broadcast(int32_t kind, const CCountryTag& first, const CCountryTag& second) {
    // A subscriber that a broadcast makes or ends is not told of it.
    const std::vector<CAISubscriber*> listening = Subscribers();
    for (CAISubscriber* subscriber : listening)
        if (std::find(Subscribers().begin(), Subscribers().end(), subscriber) != Subscribers().end())
            subscriber->OnBroadcast(kind, first, second);
}
