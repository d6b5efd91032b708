// An environment variable set for as long as the object lives, for tests
// that start the real programs with a setting: the programs inherit it.
#pragma once

#include <optional>
#include <string>

class ScopedEnvironment {
 public:
  // Sets `name` to `value`, or unsets it when `value` is null.
  ScopedEnvironment(const char* name, const char* value);
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::string name_;
  std::optional<std::string> previous_;
};
