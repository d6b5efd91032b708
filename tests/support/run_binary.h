// Runs the real executables, as a sysop's cron would.  A cross build's
// programs run under the emulator that the build names (qemu-aarch64 for
// an ARM build): every start of one goes through here, so that the same
// tests run them natively and emulated alike.
#pragma once

#include <string>

struct Process {
  int code;            // the exit code, or -1 when it did not exit normally
  std::string output;  // standard output: the console lines
  std::string errors;  // standard error: the diagnostics
};

// `arguments` go to the shell as they stand.
Process runBinary(const std::string& arguments);          // kelbro
Process runBackfillBinary(const std::string& arguments);  // kelbro-backfill
Process runReportBinary(const std::string& arguments);    // kelbro-report
// Another program of the build, such as a test build of one.
Process runBuiltProgram(const char* program, const std::string& arguments);

// kelbro-report, stopped when it has not ended after `seconds` (exit code
// 124 then), for a run on what it could read or wait on for ever.  POSIX
// only: it runs under timeout(1).
Process runReportBinaryWithin(int seconds, const std::string& arguments);

// The shell's words that start `program`: its path, behind the emulator
// and its options when there is one.
std::string programCommand(const char* program);

// Replaces the calling process (a child just forked) by `program` with
// `arguments` (its name first, null-terminated) and `environment` (or the
// caller's own when null).  Returns only if that failed.  POSIX only: a
// Windows build of the tests has no fork.
void execProgram(const char* program, char* const arguments[], char* const environment[] = nullptr);
