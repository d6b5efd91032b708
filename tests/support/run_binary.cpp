#include "support/run_binary.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

namespace {

// The emulator's command line, words separated by blanks; empty when the
// target's programs run here as they are.
#ifndef KELBRO_EMULATOR
#define KELBRO_EMULATOR ""
#endif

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
  std::string command = programCommand(program) + " " + arguments + " 2>" + errorsPath;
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

std::string programCommand(const char* program) {
  std::string emulator = KELBRO_EMULATOR;
  return emulator.empty() ? std::string(program) : emulator + " " + program;
}

void execProgram(const char* program, char* const arguments[], char* const environment[]) {
  std::vector<std::string> words;
  std::istringstream emulator(KELBRO_EMULATOR);
  for (std::string word; emulator >> word;)
    words.push_back(word);
  words.push_back(program);
  std::vector<char*> argv;
  for (std::string& word : words)
    argv.push_back(word.data());
  // The program's own name (arguments[0]) is the emulator's to give.
  for (char* const* argument = arguments + 1; *argument != nullptr; ++argument)
    argv.push_back(*argument);
  argv.push_back(nullptr);
  if (environment == nullptr)
    execv(argv[0], argv.data());
  else
    execve(argv[0], argv.data(), environment);
}
