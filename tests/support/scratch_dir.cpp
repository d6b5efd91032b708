/*
 * Makes a folder with a name not yet taken, moves the process into it if asked, and on destruction
 * moves back and deletes the tree. An empty previous_ tells the destructor that there is nowhere
 * to return to. The current directory belongs to the whole process, so nested objects that enter
 * must go away in reverse order.
 */
#include "support/scratch_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <vector>

#if defined(_WIN32)
// A fresh folder of a random name in the user's folder for temporary files.
ScratchDir::ScratchDir(bool enter) {
  std::random_device seed;
  std::mt19937_64 random(seed());
  std::filesystem::path base = std::filesystem::temp_directory_path();
  // create_directory returns false when the folder already exists, and another name is drawn; the
  // 101st such miss throws.
  for (int attempt = 0; path_.empty(); ++attempt) {
    std::filesystem::path candidate = base / ("kelbro-test-" + std::to_string(random()));
    if (std::filesystem::create_directory(candidate))
      path_ = candidate.string();
    else if (attempt == 100)
      throw std::runtime_error("cannot make a scratch folder");
  }
  if (enter) {
    previous_ = std::filesystem::current_path().string();
    std::filesystem::current_path(path_);
  }
}
#else
ScratchDir::ScratchDir(bool enter) {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/kelbro-test-XXXXXX";
  // mkdtemp writes the final name over the X's, so it needs a writable, NUL-terminated copy.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data()) == nullptr)
    throw std::runtime_error("mkdtemp failed");
  path_ = name.data();
  if (enter) {
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd) == nullptr)
      throw std::runtime_error("getcwd failed");
    previous_ = cwd;
    if (chdir(path_.c_str()) != 0)
      throw std::runtime_error("chdir failed");
  }
}
#endif

ScratchDir::~ScratchDir() {
  // Leaving comes first: Windows does not remove a current directory, and a relative path_ would
  // resolve from the wrong place.
  if (!previous_.empty())
    (void)chdir(previous_.c_str());
  // Errors land here because an exception leaving a destructor would end the program. Each
  // directory gets its permissions before increment descends into it.
  std::error_code ignored;
  // Directories a test made unreadable must not outlive it.
  for (auto it = std::filesystem::recursive_directory_iterator(
           path_, std::filesystem::directory_options::skip_permission_denied, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out)
    throw std::runtime_error("cannot write " + path);
}

// A file that cannot be opened gives "", just as an empty one does.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// True for directories too.
bool fileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// Sorted because the iterator's order is unspecified; a name containing a blank looks like two in
// the result.
std::string listDirectory(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  std::string joined;
  for (const auto& n : names)
    joined += (joined.empty() ? "" : " ") + n;
  return joined;
}
