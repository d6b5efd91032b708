/*
 * Words one ignored setting as a warning, the variable's name standing where other warnings name a
 * file.
 */
#include "driver/setting_warnings.h"

#include "driver/diagnostics.h"

void warnAboutIgnoredSetting(Console& console, const IgnoredSetting& setting) {
  if (setting.variable == nullptr)
    return;
  warnAbout(console, setting.variable, "\"%s\" is not understood (it takes %s); ignored",
            setting.value, setting.takes);
}
