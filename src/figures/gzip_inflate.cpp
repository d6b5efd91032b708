#include "figures/gzip_inflate.h"

#include <zlib.h>

#include <cerrno>
#include <memory>

#include "figures/log_input.h"
#include "platform/file_system.h"

namespace {

constexpr std::size_t chunkBytes = 256 << 10;
// Window bits for gzip's wrapper only: a raw or zlib stream is no archive.
constexpr int gzipOnly = 15 + 16;

struct Stream {
  z_stream z{};
  bool ready = false;
  ~Stream() {
    if (ready)
      inflateEnd(&z);
  }
};

FileError badArchive(const char* reason) { return FileError{"read", 0, reason}; }

// Writes what the last inflate put out; fails past the limit.
FileError writeOut(int to, const unsigned char* out, std::size_t size, unsigned long long& total,
                   unsigned long long limit) {
  if (size > limit - total)
    return badArchive(oversizedArchiveReason);
  total += size;
  if (size > 0 && fsWriteAll(to, out, size) != 0)
    return fileErrorNow("write the inflated bytes of");
  return FileError{nullptr, 0};
}

}  // namespace

FileError inflateGzip(int from, int to, unsigned long long limit) {
  auto in = std::make_unique<unsigned char[]>(chunkBytes);
  auto out = std::make_unique<unsigned char[]>(chunkBytes);
  Stream stream;
  if (inflateInit2(&stream.z, gzipOnly) != Z_OK)
    return FileError{"inflate", ENOMEM};
  stream.ready = true;
  z_stream& z = stream.z;
  unsigned long long total = 0;
  bool inMember = false;  // a member begun and not ended
  for (;;) {
    if (z.avail_in == 0) {
      long n = fsRead(from, in.get(), chunkBytes);
      if (n < 0)
        return fileErrorNow("read");
      if (n == 0)
        return inMember ? badArchive(truncatedArchiveReason) : FileError{nullptr, 0};
      z.next_in = in.get();
      z.avail_in = static_cast<uInt>(n);
    }
    // Bytes after a member that ended: another member, or they are damage.
    inMember = true;
    z.next_out = out.get();
    z.avail_out = static_cast<uInt>(chunkBytes);
    int status = inflate(&z, Z_NO_FLUSH);
    if (status == Z_MEM_ERROR)
      return FileError{"inflate", ENOMEM};
    if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR)
      return badArchive(damagedArchiveReason);
    FileError written = writeOut(to, out.get(), chunkBytes - z.avail_out, total, limit);
    if (written.action != nullptr)
      return written;
    if (status == Z_STREAM_END) {
      inMember = false;
      if (inflateReset(&z) != Z_OK)
        return badArchive(damagedArchiveReason);
    }
  }
}
