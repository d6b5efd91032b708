/*
 * Answers for the store where none can be had: the option check refuses --rebuild and --import
 * with a message ending in storeMissing()'s text, and loading returns a failure code, leaving its
 * output arguments untouched.
 */
#include "driver/exit_codes.h"
#include "report/store_source.h"

// A build without SQLite (Windows, where Debian has none to link).

const char* storeMissing() {
  return "needs a kelbro-report built with SQLite, which this one is not";
}

std::string checkStoreOptions(const ReportOptions& options) {
  if (options.rebuild || !options.imports.empty())
    return std::string("--rebuild and --import ") + storeMissing();
  return "";
}

int loadStoredNodes(const ReportOptions&, const FigureOptions&, const ShownDays&,
                    unsigned long long, Console&, std::vector<NodeSource>&, StoredCallers&,
                    StoreClosing&) {
  return exitCode::cannotOpenInput;
}
