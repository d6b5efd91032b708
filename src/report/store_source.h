// kelbro-report's nodes with a store (report_conf.h's `store`): each run
// feeds every node's days into the store from its log, reading only what
// the log gained since, and takes the node's days from the store, so that
// days the log no longer holds are shown as they were.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/console.h"
#include "report/node_source.h"
#include "report/report_options.h"

// Why this build keeps no store (a build without SQLite), or null.
const char* storeMissing();

// What is wrong with the options of the store (--rebuild or --import
// without one); "" when nothing is.
std::string checkStoreOptions(const ReportOptions& options);

// The days a report shows, when a store can give them without every day:
// each day from ask.from on, and of the days before, what the views rank
// and sum over every day.
struct ShownDays {
  bool bounded = false;  // false: every day is read
  WindowAsk ask;
};

// The store's connection closing on a thread of its own once the days are
// read: its last step puts the run's pages into the file and syncs it,
// which the views need not wait for.  Joined when its last copy goes, which
// must be before the program ends.
using StoreClosing = std::shared_ptr<void>;

// Reads every node's configuration as loadNodeSource does, and its days
// through the store at options.storePath, with `figureOptions`' callers
// left out: a node whose stored days leave out others is read from its log
// (with a warning), unless --rebuild reads it anew.  When `shown` is
// bounded and every node comes from the store, the nodes are read only as
// far as it asks, and for several `sumCallers` holds what their days
// before it add up to for the callers who may rank over all of them.
// The store is left to `closing`.  Failures are told on the console's
// standard error; the result is an exit code.
int loadStoredNodes(const ReportOptions& options, const FigureOptions& figureOptions,
                    const ShownDays& shown, unsigned long long progressFrom, Console& console,
                    std::vector<NodeSource>& nodes, StoredCallers& sumCallers,
                    StoreClosing& closing);
