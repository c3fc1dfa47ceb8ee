// The program entry of the game: start-up, the run and the teardown, in order.
#pragma once

// Runs the program with its command line; returns the process exit code.
int RunProgram(int argc, char** argv);
