#include "support/run_binary.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#if defined(_WIN32)
#include <process.h>

#include <filesystem>
#include <random>

// Windows' shell runs the command line; an exit code is the process's own.
#define popen _popen
#define pclose _pclose
#define WIFEXITED(status) ((status) != -1)
#define WEXITSTATUS(status) (status)
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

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

// A new empty file of its own for a program's standard error.
std::string temporaryPath() {
#if defined(_WIN32)
  std::random_device seed;
  std::string path = (std::filesystem::temp_directory_path() /
                      ("kelbro-stderr-" + std::to_string(std::mt19937_64(seed())())))
                         .string();
  FILE* file = std::fopen(path.c_str(), "wbx");
  if (file == nullptr)
    return "";
  std::fclose(file);
  return path;
#else
  char path[] = "/tmp/kelbro-stderr-XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0)
    return "";
  close(fd);
  return path;
#endif
}

// `prefix` goes before the program's command: a command that runs it.
Process runProgram(const char* program, const std::string& arguments,
                   const std::string& prefix = "") {
  // Standard error goes to a file of its own, so that each stream can be
  // checked by itself.
  std::string errorsPath = temporaryPath();
  if (errorsPath.empty())
    return {-1, "", ""};
  std::string command = prefix + programCommand(program) + " " + arguments + " 2>" + errorsPath;
#if defined(_WIN32)
  // cmd.exe /c takes away a command line's first and last quotes, and the
  // bytes come through as they are only in binary mode.
  command = "\"" + command + "\"";
  FILE* pipe = popen(command.c_str(), "rb");
#else
  FILE* pipe = popen(command.c_str(), "r");
#endif
  if (pipe == nullptr) {
    std::remove(errorsPath.c_str());
    return {-1, "", ""};
  }
  std::string output = readAll(pipe);
  int status = pclose(pipe);
  std::string errors;
  if (FILE* file = std::fopen(errorsPath.c_str(), "rb")) {
    errors = readAll(file);
    std::fclose(file);
  }
  std::remove(errorsPath.c_str());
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

Process runBuiltProgram(const char* program, const std::string& arguments) {
  return runProgram(program, arguments);
}

Process runReportBinaryWithin(int seconds, const std::string& arguments) {
  return runProgram(KELBRO_REPORT_BINARY, arguments,
                    "timeout -k 5 " + std::to_string(seconds) + " ");
}

std::string programCommand(const char* program) {
#if defined(_WIN32)
  // Quoted, with the backslashes that Windows' shell takes for a path.
  std::string path = program;
  for (char& c : path)
    if (c == '/')
      c = '\\';
  return "\"" + path + "\"";
#else
  std::string emulator = KELBRO_EMULATOR;
  return emulator.empty() ? std::string(program) : emulator + " " + program;
#endif
}

#if !defined(_WIN32)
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
#endif
