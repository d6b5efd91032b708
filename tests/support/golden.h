// Test helpers for the screen files: golden files compared byte for byte,
// with a readable difference on failure.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

// ESC as \e, CR as \r, every LF as \n followed by a real line break, other
// control and high bytes in hex, so a diff shows what the terminal would get.
inline std::string readableBytes(const std::string& bytes) {
  std::string shown;
  for (unsigned char c : bytes) {
    if (c == 27) {
      shown += "\\e";
    } else if (c == '\r') {
      shown += "\\r";
    } else if (c == '\n') {
      shown += "\\n\n";
    } else if (c == '\\') {
      shown += "\\\\";
    } else if (c < 32 || c >= 127) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      shown += hex;
    } else {
      shown += static_cast<char>(c);
    }
  }
  return shown;
}

// Compares with tests/golden/`name`.  KELBRO_UPDATE_GOLDEN=1 rewrites the
// golden file instead; read the diff before committing it.
inline void expectGolden(const std::string& name, const std::string& actual) {
  std::string path = std::string(KELBRO_SOURCE_DIR) + "/tests/golden/" + name;
  const char* update = std::getenv("KELBRO_UPDATE_GOLDEN");
  if (update != nullptr && std::strcmp(update, "1") == 0)
    writeFile(path, actual);
  ASSERT_TRUE(fileExists(path)) << path;
  EXPECT_EQ(readableBytes(readFile(path)), readableBytes(actual)) << "golden file " << name;
}

// The lines of a screen file without their CR LF.
inline std::vector<std::string> screenLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(bytes.substr(start, end - start));
  lines.push_back(bytes.substr(start));
  return lines;
}

// The first line that begins with `prefix`, or "" when there is none.
inline std::string lineStartingWith(const std::string& bytes, const std::string& prefix) {
  for (const std::string& line : screenLines(bytes))
    if (line.compare(0, prefix.size(), prefix) == 0)
      return line;
  return "";
}
