#include "support/run_binary.h"

#include <sys/wait.h>

#include <cstdio>

namespace {

Process runProgram(const char* program, const std::string& arguments) {
  std::string command = std::string(program) + " " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr)
    return {-1, ""};
  std::string output;
  char buffer[512];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
    output.append(buffer, n);
  int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

}  // namespace

Process runBinary(const std::string& arguments) { return runProgram(KELBRO_BINARY, arguments); }

Process runBackfillBinary(const std::string& arguments) {
  return runProgram(KELBRO_BACKFILL_BINARY, arguments);
}
