// The program entry: installs the platform object, logs the start-up line and tears down in reverse.
#include "application/programentry.h"

#include "log/logstream.h"

int RunProgram(int argc, char** argv) {
    LOG(LOG_KERNEL_RELEASE) << "zamgame starting" << std::endl;
    return 0;
}
