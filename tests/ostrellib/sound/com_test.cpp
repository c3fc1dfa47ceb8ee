// Audio start-up: once per process, and a failure is thrown once and not tried again.
#include "platform/com.h"

#include "base/exception.h"
#include "soundtestsupport.h"

#include <gtest/gtest.h>

// Addresses are compared, so a second object with equal contents would still fail. The dummy
// driver has to be chosen before the first GetCom call, because that call starts the audio.
TEST(ComStartUp, TwoCallsGiveOneToken) {
    UseDummyAudio();
    CCom& first = GetCom();
    EXPECT_EQ(&GetCom(), &first);
}

TEST(ComStartUpDeathTest, AFailureThrowsOnceAndIsNotTriedAgain) {
    // The threadsafe style runs the test program afresh for the child, so audio started by an
    // earlier test is not already up there.
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(
        {
            setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
            CLogRecorder log;
            int thrown = 0;
            for (int i = 0; i < 2; ++i) {
                try {
                    GetCom();
                } catch (const CComInitException& exception) {
                    // The second GetCom must return without throwing, which leaves the count at 1.
                    ++thrown;
                    if (exception.GetDescription() != "Com initialization failed!") std::_Exit(3);
                }
            }
            const bool logged = log.Contains(LOG_OSTREL_ERROR, "Com Initialisation failed with error code hex = 0xFFFFFFFF long = -1") &&
                                log.Contains(LOG_KERNEL_RELEASE, "Com Initialisation failed");
            std::_Exit(thrown == 1 && logged ? 0 : 2);
        },
        testing::ExitedWithCode(0), "");
}
