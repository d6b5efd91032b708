// The report's outputs as Python's own parsers read them back: a check that
// does not trust the program's own idea of its formats.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

// The CSV at `path`, read by Python's csv.DictReader: an array of objects,
// each field a string.
nlohmann::json readCsvWithPython(const std::string& path);

// The web page at `path`, read by tests/support/read_page.py.
nlohmann::json readPageWithPython(const std::string& path);

// The JSON at `path`, read by Python's json module and written again as it
// read it.
nlohmann::json readJsonWithPython(const std::string& path);
