// The one version of the suite: shown in the console banner, in the heading
// of both screen files, and read by the build for the package.
#pragma once

// A macro, so that the console lines can hold it as part of their literal
// text and stay byte for byte what scripts match.
#define KELBRO_VERSION "1.5"

constexpr const char* versionText = KELBRO_VERSION;
