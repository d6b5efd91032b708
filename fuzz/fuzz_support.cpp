/*
 * Puts input bytes into an anonymous memory file and turns a broken check into an abort.
 */
#include "fuzz_support.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int memoryFile(const std::uint8_t* data, std::size_t size) {
  int fd = memfd_create("fuzz", 0);
  require(fd >= 0, "memfd_create");
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = write(fd, data + done, size - done);
    require(n > 0, "write");
    done += static_cast<std::size_t>(n);
  }
  // The writes leave the offset at the end, where a reader of the descriptor would get no bytes.
  lseek(fd, 0, SEEK_SET);
  return fd;
}

void require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}
