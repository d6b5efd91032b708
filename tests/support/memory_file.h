// A log in a file of its own that lives in memory, read the way the scans
// read a real log.
#pragma once

#include <string>

class MemoryFile {
 public:
  explicit MemoryFile(const std::string& bytes);
  ~MemoryFile();
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  // Open for reading, at offset 0.
  int fd() const { return fd_; }

 private:
  int fd_;
};
