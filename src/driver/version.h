#pragma once

// Shown in the console banner and in the heading of both screen files.
constexpr const char* versionText = "1.5";
