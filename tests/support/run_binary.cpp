#include "support/run_binary.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

std::string readAll(FILE* file) {
  std::string text;
  char buffer[512];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
    text.append(buffer, n);
  return text;
}

Process runProgram(const char* program, const std::string& arguments) {
  // Standard error goes to a file of its own, so that each stream can be
  // checked by itself.
  char errorsPath[] = "/tmp/kelbro-stderr-XXXXXX";
  int errorsFd = mkstemp(errorsPath);
  if (errorsFd < 0)
    return {-1, "", ""};
  close(errorsFd);
  std::string command = std::string(program) + " " + arguments + " 2>" + errorsPath;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    std::remove(errorsPath);
    return {-1, "", ""};
  }
  std::string output = readAll(pipe);
  int status = pclose(pipe);
  std::string errors;
  if (FILE* file = std::fopen(errorsPath, "rb")) {
    errors = readAll(file);
    std::fclose(file);
  }
  std::remove(errorsPath);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output, errors};
}

}  // namespace

Process runBinary(const std::string& arguments) { return runProgram(KELBRO_BINARY, arguments); }

Process runBackfillBinary(const std::string& arguments) {
  return runProgram(KELBRO_BACKFILL_BINARY, arguments);
}

Process runReportBinary(const std::string& arguments) {
  return runProgram(KELBRO_REPORT_BINARY, arguments);
}
