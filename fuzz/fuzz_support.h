// Small helpers shared by the fuzz targets.
#pragma once

#include <cstddef>
#include <cstdint>

// A file in memory holding `data`, positioned at its start.
int memoryFile(const std::uint8_t* data, std::size_t size);

// Stops the run with a message when `condition` is false.
void require(bool condition, const char* what);
