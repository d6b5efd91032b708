#include "support/memory_file.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>

MemoryFile::MemoryFile(const std::string& bytes) {
  fd_ = memfd_create("kelbro-test-log", 0);
  if (fd_ < 0) {
    std::FILE* file = std::tmpfile();
    fd_ = dup(fileno(file));
    std::fclose(file);
  }
  std::size_t written = 0;
  while (written < bytes.size()) {
    ssize_t n = write(fd_, bytes.data() + written, bytes.size() - written);
    if (n <= 0)
      break;
    written += static_cast<std::size_t>(n);
  }
  lseek(fd_, 0, SEEK_SET);
}

MemoryFile::~MemoryFile() { close(fd_); }
