/*
 * Looks variables up with getenv, whose string callers must not modify.
 */
#include "platform/environment.h"

#include <cstdlib>

const char* environmentValue(const char* name) { return std::getenv(name); }
