/*
 * Has python3 read an output file and print it as JSON, which pythonJson parses for the test to
 * check.
 */
#include "support/python_readers.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// What `command` prints, parsed as JSON; `empty` when it fails.
nlohmann::json pythonJson(const std::string& command, const nlohmann::json& empty) {
  // Standard error joins the output, so that a Python traceback shows in the failure message.
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  std::string text;
  char buffer[4096];
  for (std::size_t n; pipe != nullptr && (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    text.append(buffer, n);
  // Without a pipe the loop read nothing, and -1 fails the check below.
  int status = pipe != nullptr ? pclose(pipe) : -1;
  EXPECT_EQ(status, 0) << "python3 is needed to read the output back (Debian package python3): "
                       << text;
  // EXPECT_EQ lets the function go on, so a failed run must skip the parse, which would throw on a
  // traceback.
  return status == 0 ? nlohmann::json::parse(text) : empty;
}

}  // namespace

nlohmann::json readCsvWithPython(const std::string& path) {
  return pythonJson(
      "python3 -c 'import csv, json, sys; "
      "print(json.dumps(list(csv.DictReader(open(sys.argv[1], newline=\"\")))))' " +
          path,
      nlohmann::json::array());
}

nlohmann::json readPageWithPython(const std::string& path) {
  return pythonJson(
      "python3 " + std::string(KELBRO_SOURCE_DIR) + "/tests/support/read_page.py " + path,
      nlohmann::json::object());
}

nlohmann::json readJsonWithPython(const std::string& path) {
  return pythonJson(
      "python3 -c 'import json, sys; print(json.dumps(json.load(open(sys.argv[1]))))' " + path,
      nlohmann::json::object());
}
