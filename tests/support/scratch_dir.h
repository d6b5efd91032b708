// A fresh temporary directory that a test works in; removed afterwards.
#pragma once

#include <string>

#if defined(_WIN32)
#include <direct.h>
// The tests make their folders the POSIX way; Windows' own mkdir takes no
// permission bits.
inline int mkdir(const char* path, unsigned) { return _mkdir(path); }
#endif

class ScratchDir {
 public:
  // With `enter`, the test's current directory is the scratch directory until
  // the object goes away.
  explicit ScratchDir(bool enter = true);
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
  std::string previous_;
};

// `path` with its slashes as this system writes a path that the run joins
// from DOS-style settings: backslashes on Windows, where they are kept.
inline std::string nativeSeparators(std::string path) {
#if defined(_WIN32)
  for (char& c : path)
    if (c == '/')
      c = '\\';
#endif
  return path;
}

void writeFile(const std::string& path, const std::string& bytes);
std::string readFile(const std::string& path);
bool fileExists(const std::string& path);
// The names in `directory`, sorted, without "." and "..".
std::string listDirectory(const std::string& directory);
