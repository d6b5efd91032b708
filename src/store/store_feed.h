// Feeding a node's days into the store: from its log, night by night, and
// from archives of its old logs.  Each day of a node is held by its
// sources; a log is one source for as long as it is the file that was
// read before (the same file, no shorter, its start and the bytes before
// where the last run stopped unchanged), else a new one.
//
// Where two sources hold the same days, nothing may count twice:
//   - a log rotated (copied and cut, or renamed and begun anew) and the
//     log after it share the day of the rotation, and each holds a part
//     of it: that day is the join of both;
//   - a source that holds more of another's days (a log rewritten, or cut
//     at its head; an archive of days already stored) replaces the other's
//     rows for those days, but at its edges: a first day that the other
//     holds days before (a log cut inside that day) and a last day that
//     the other holds days after are the other's, which holds them whole.
// Every function runs inside the run's transaction and throws
// StoreFailure when the store fails.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "figures/figure_blocks.h"
#include "log/all_days_scanner.h"
#include "log/log_scanner.h"
#include "platform/file_system.h"

struct sqlite3;

struct FeedInput {
  int node;
  std::string path;
  int fd;
  unsigned long long size;
  FileIdentity identity;
};

// Reads what the node's log holds that the store lacks.  readError when
// the log cannot be read (errno as the read left it).
ScanStatus feedNodeLog(sqlite3* db, const FeedInput& log, const FigureOptions& options,
                       const ScanProgress* progress);

// Reads an archive of the node's old log, once: an archive imported before
// changes nothing (`known` is then set).
ScanStatus importArchive(sqlite3* db, const FeedInput& archive, const FigureOptions& options,
                         bool& known);

// Forgets every day of the node and every source it was read from.
void dropNodeDays(sqlite3* db, int node);

// The callers left out of the node's stored figures, one a line; false
// when the store has no days of the node yet.
bool storedExclusion(sqlite3* db, int node, std::string& excluded);
// Records the node and the callers its figures leave out.
void noteNode(sqlite3* db, int node, const std::string& excluded);
