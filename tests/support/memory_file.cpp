/*
 * Puts the given bytes into a temporary file and keeps a descriptor to it, rewound to the start,
 * so that they can be read like a log on disk. The destructor closes the descriptor, and the file
 * goes with it.
 */
#include "support/memory_file.h"

#include <cstdio>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <filesystem>
#include <string>

// A temporary file that goes when its handle closes, mostly kept in memory
// by the system, behind a descriptor of the C library as the file layer's.
MemoryFile::MemoryFile(const std::string& bytes) {
  static int count = 0;
  // Process id and counter keep files of parallel test processes, and of one process, apart.
  std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      ("kelbro-log-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++count));
  HANDLE file =
      CreateFileW(path.wstring().c_str(), GENERIC_READ | GENERIC_WRITE,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, CREATE_ALWAYS,
                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  std::size_t written = 0;
  while (file != INVALID_HANDLE_VALUE && written < bytes.size()) {
    DWORD n = 0;
    std::size_t left = bytes.size() - written;
    // WriteFile takes a 32-bit length, so at most 1 GiB is passed at a time.
    if (WriteFile(file, bytes.data() + written, left > (1u << 30) ? (1u << 30) : DWORD(left), &n,
                  nullptr) == 0 ||
        n == 0)
      break;
    written += n;
  }
  SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  // The descriptor takes over the handle, so _close also closes the handle and thereby deletes the
  // file.
  fd_ = file == INVALID_HANDLE_VALUE ? -1
                                     : _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_BINARY);
}

MemoryFile::~MemoryFile() { _close(fd_); }
#else
#include <sys/mman.h>
#include <unistd.h>

MemoryFile::MemoryFile(const std::string& bytes) {
  fd_ = memfd_create("kelbro-test-log", 0);
  if (fd_ < 0) {
    std::FILE* file = std::tmpfile();
    // The duplicate keeps the file open after fclose, which closes the stream's own descriptor.
    fd_ = dup(fileno(file));
    std::fclose(file);
  }
  std::size_t written = 0;
  while (written < bytes.size()) {
    // write may take fewer bytes than offered, so the loop goes on from where it stopped.
    ssize_t n = write(fd_, bytes.data() + written, bytes.size() - written);
    if (n <= 0)
      break;
    written += static_cast<std::size_t>(n);
  }
  lseek(fd_, 0, SEEK_SET);
}

MemoryFile::~MemoryFile() { close(fd_); }
#endif
