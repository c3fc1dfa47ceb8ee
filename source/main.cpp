// The process entry of the game: hands the command line to the program entry.
#include "application/programentry.h"

int main(int argc, char** argv) { return RunProgram(argc, argv); }
