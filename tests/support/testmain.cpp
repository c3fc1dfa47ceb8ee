// Entry of every test executable: GoogleTest with GoogleMock, run from a temporary folder of its own
// so that nothing a test writes lands in the source tree or in data/, and with a processor-speed
// measurement that does not wait a second.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "settings/systemsettings.h"
#include "testsupport.h"

namespace {
// The processor speed of the settings' system report without the busy second of the real measurement.
int64_t FixedCpuSpeed() { return 1000; }
}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    CSystemSettings::SetCpuSpeedMeasurement(&FixedCpuSpeed);
    CTempFolder workFolder;
    workFolder.Enter();
    return RUN_ALL_TESTS();
}
