// The warning for a setting of the environment that the program could not
// use: it runs as if the setting were not there, and says so once, at its
// start, so that a test that meant to force something sees that it did not.
#pragma once

#include "platform/console.h"
#include "platform/environment.h"

// Nothing when `setting` names no variable.
void warnAboutIgnoredSetting(Console& console, const IgnoredSetting& setting);
