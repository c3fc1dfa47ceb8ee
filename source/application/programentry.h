// The program entry of the game: start-up, the run and the teardown, in order.
#pragma once

#include <exception>
#include <memory>
#include <string>

class CGraphicsProbe;
class CGraphicsSettings;
class CSettings;
class CSystemInterface;
class CZAMApplication;
struct SLargePageHeap;

// Runs the program with its command line; returns the process exit code: 0 after a normal run, 1 when
// the start-up cannot go on (no texts, no graphics device, a pixel shader below 2.0) or anything thrown
// ends the run, which is logged under "Error" and "Ostrel Error" and shown in a box ("Error!"); 2 when
// the command line's own words are refused (a "-frames" without a number of 0 or more, a headless word),
// logged and told on the standard error.
int RunProgram(int argc, char** argv);

// The game's heap laid out for large pages at the start of the process (see platform/largepages.h):
// a reserve of 1 GB of address space, which a game of the largest worlds fills. RunProgram calls it
// first; the benchmarks call it to time the game's passes as the game runs them.
// "OSTREL_SMALL_PAGES=1" in the environment keeps small pages.
SLargePageHeap ArrangeGameHeap();

// The text of a failure that ends the run, labelled by its kind: "File exception: ", "Sound
// exception: " and so on for the engine's exceptions (with their file, line and description),
// "Unexpected error: " for any other standard exception, "Unknown error" for anything else.
std::string DescribeFailure(const std::exception_ptr& failure);

// The command line as one text: the arguments joined by blanks.
std::string JoinCommandLine(int argc, char** argv);
// The mod asked for on the command line: everything after the first "-mod " (letter case counts),
// blanks, tabs and line ends trimmed from both ends; empty without one. Whatever follows the name
// belongs to it.
std::string GetModArgument(const std::string& commandLine);

// The video memory warning (below 50 MB: logged and shown, the game goes on) and the pixel shader test
// (below 2.0: logged and shown); false when the program must end.
bool CheckGraphicsHardware(const CGraphicsSettings& graphics);

// What makes the probe that the settings ask about the graphics hardware at each windowed start: the
// platform's SDL2 / OpenGL probe unless a test hands another maker; none restores the platform's.
using TGraphicsProbeMaker = std::unique_ptr<CGraphicsProbe> (*)();
void SetGraphicsProbeMaker(TGraphicsProbeMaker maker);

// What makes the application after the texts are read: the game's CZAMApplication unless a test hands
// another maker (one whose start-up fails on purpose); none restores the game's.
using TApplicationMaker = std::unique_ptr<CZAMApplication> (*)(CSystemInterface* system, CSettings* settings);
void SetApplicationMaker(TApplicationMaker maker);
