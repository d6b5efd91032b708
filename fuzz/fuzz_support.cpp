/*
 * Hands the fuzz input to code that reads files, either through an anonymous memory descriptor or
 * through a real path. The folder and path are made on the first request for a name and shared by
 * later calls, which only rewrite the file. A failed setup step ends the process through require.
 */
#include "fuzz_support.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int memoryFile(const std::uint8_t* data, std::size_t size) {
  int fd = memfd_create("fuzz", 0);
  require(fd >= 0, "memfd_create");
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = write(fd, data + done, size - done);
    require(n > 0, "write");
    done += static_cast<std::size_t>(n);
  }
  // Writing left the offset at the end, where a reader would find nothing.
  lseek(fd, 0, SEEK_SET);
  return fd;
}

namespace {

char namedFolder[] = "/tmp/kelbro-fuzz-XXXXXX";
std::string namedPath;

void removeNamedFile() {
  unlink(namedPath.c_str());
  rmdir(namedFolder);
}

}  // namespace

const char* namedFile(const std::uint8_t* data, std::size_t size) {
  if (namedPath.empty()) {
    require(mkdtemp(namedFolder) != nullptr, "mkdtemp");
    namedPath = std::string(namedFolder) + "/input";
    // Registered once, after namedPath was constructed, so the handler runs before that string is
    // destroyed.
    std::atexit(removeNamedFile);
  }
  const std::string& path = namedPath;
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  require(fd >= 0, "open the named file");
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = write(fd, data + done, size - done);
    require(n > 0, "write");
    done += static_cast<std::size_t>(n);
  }
  close(fd);
  return path.c_str();
}

void require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}
