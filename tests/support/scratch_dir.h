// A fresh temporary directory that a test works in; removed afterwards.
#pragma once

#include <string>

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

void writeFile(const std::string& path, const std::string& bytes);
std::string readFile(const std::string& path);
bool fileExists(const std::string& path);
// The names in `directory`, sorted, without "." and "..".
std::string listDirectory(const std::string& directory);
