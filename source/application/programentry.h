// The program entry of the game: start-up, the run and the teardown, in order.
#pragma once

#include <memory>
#include <string>

class CGraphicsProbe;
class CGraphicsSettings;
class CSettings;
class CSystemInterface;
class CZAMApplication;

// Runs the program with its command line; returns the process exit code.
int RunProgram(int argc, char** argv);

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
