// The call-stack dump: the chain of calls that led to a point of the program, one line per frame, for
// the log files. A log line whose text is exactly "CALL_STACK" asks its file output for one.
//
// Frames come from glibc's backtrace and are named with dladdr: the module file, the address within
// it and, when the module exports the symbol, the demangled function name with the distance from its
// start. Dumps from several threads are serialised by a lock of the dumper's own.
#pragma once

#include <cstdio>
#include <string>

// The dump of the calling thread's stack, starting with the frame of the function that calls this:
// a header line with the date and time (month/day/year hour:minute:second), one line per frame,
// then two empty lines. "StackWalk not initialized.\n" alone when no frame can be taken.
std::string GetCallStackDump();

// Writes the dump (starting with the caller's frame) into stream, or to standard output when stream
// is none, and flushes it.
void DumpCallStack(std::FILE* stream);
