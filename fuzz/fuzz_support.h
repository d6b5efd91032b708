// Small helpers shared by the fuzz targets.
#pragma once

#include <cstddef>
#include <cstdint>

// A file in memory holding `data`, positioned at its start.
int memoryFile(const std::uint8_t* data, std::size_t size);

// The path of a file that holds `data` alone, in a folder of this process's
// own: for the code that opens a file by name, which walks its path and so
// cannot be handed a descriptor's name under /proc.  Each call writes the
// same file anew.
const char* namedFile(const std::uint8_t* data, std::size_t size);

// Stops the run with a message when `condition` is false.
void require(bool condition, const char* what);
