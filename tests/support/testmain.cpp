// Entry of every test executable: GoogleTest with GoogleMock, run from a temporary folder of its own
// so that nothing a test writes lands in the source tree or in data/.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "testsupport.h"

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    CTempFolder workFolder;
    workFolder.Enter();
    return RUN_ALL_TESTS();
}
