// Two searches of a run of bytes that the GNU C library has and others
// (Windows' among them) lack: there they are written out here, plainly;
// the scans call them on a line or a short stretch before one.
#pragma once

#include <cstddef>
#include <cstring>

// The last `byte` among the `size` bytes at `data`, or null.
inline const char* findLastByte(const char* data, char byte, std::size_t size) {
#if defined(__GLIBC__)
  return static_cast<const char*>(memrchr(data, byte, size));
#else
  for (std::size_t i = size; i > 0; --i)
    if (data[i - 1] == byte)
      return data + i - 1;
  return nullptr;
#endif
}

// The first place among the `size` bytes at `data` that holds the `length`
// bytes of `text`, or null.
inline const char* findBytes(const char* data, std::size_t size, const char* text,
                             std::size_t length) {
#if defined(__GLIBC__)
  return static_cast<const char*>(memmem(data, size, text, length));
#else
  if (length == 0)
    return data;
  for (std::size_t i = 0; i + length <= size; ++i) {
    const void* first = std::memchr(data + i, text[0], size - length + 1 - i);
    if (first == nullptr)
      return nullptr;
    i = static_cast<std::size_t>(static_cast<const char*>(first) - data);
    if (std::memcmp(data + i, text, length) == 0)
      return data + i;
  }
  return nullptr;
#endif
}
