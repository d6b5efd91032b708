// The process's environment.  The programs take nothing from it for their
// work; what they read there is a setting for tests, each read once, here.
#pragma once

// The value of the variable `name`, or null when it is not set.
const char* environmentValue(const char* name);

// A setting taken from the environment that a program could not use and
// runs without: `variable` is null when there is none.  `takes` says what
// the variable may hold, for the diagnostic.
struct IgnoredSetting {
  const char* variable;
  const char* value;
  const char* takes;
};
