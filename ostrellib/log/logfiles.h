// The program's log configuration: eleven files in the folder "logs" (made afresh at each start), a
// router that sends "Kernel Release" to system.log, "Game" to game.log, "Ostrel Error" to
// system_error.log and "Setup" to setup.log, and the debug output (standard error) for every other
// category. The files of the other categories stay empty; they are made so that every run leaves the
// same set of files.
#pragma once

// Builds the configuration and installs the router as the current log output. Called by the program
// entry right after the platform object exists and before anything else logs. A log file that cannot
// be made is reported on standard error; its category then goes to the debug output. A configuration
// made before is torn down first.
void CreateLogOutputs();

// The reverse, at the very end of the program: sets the log output to none (deleting the router and
// its bindings) and then deletes the file outputs, which closes the files.
void DestroyLogOutputs();
