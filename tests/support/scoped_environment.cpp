/*
 * Changes a variable in the constructor and puts its earlier state back in the destructor, where
 * no value means unset.
 */
#include "support/scoped_environment.h"

#include <cstdlib>

namespace {

void setVariable(const std::string& name, const std::optional<std::string>& value) {
#if defined(_WIN32)
  // An empty value removes the variable there.
  _putenv_s(name.c_str(), value ? value->c_str() : "");
#else
  if (value)
    setenv(name.c_str(), value->c_str(), 1);
  else
    unsetenv(name.c_str());
#endif
}

}  // namespace

ScopedEnvironment::ScopedEnvironment(const char* name, const char* value) : name_(name) {
  // Copied before the change, which may invalidate getenv's pointer; stays empty if the variable
  // was not set.
  if (const char* old = std::getenv(name))
    previous_ = old;
  setVariable(name_, value ? std::optional<std::string>(value) : std::nullopt);
}

ScopedEnvironment::~ScopedEnvironment() { setVariable(name_, previous_); }
