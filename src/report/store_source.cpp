/*
 * Loads the nodes' figures by way of the store. loadStoredNodes reads the configurations, refuses
 * clashing ones, opens the store and hands over to useStore, which settles which nodes may use it,
 * feeds archives and then logs, commits, and reads the days back in one transaction. Nodes whose
 * stored days leave out other callers are scanned from their logs at the end. The vector `stored`
 * runs parallel to `nodes`, so neither may be reordered between those steps. An exit code other
 * than done ends the run early, and a StoreFailure becomes such a code in loadStoredNodes.
 */
#include "report/store_source.h"

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <thread>

#include "core/calendar.h"
#include "driver/diagnostics.h"
#include "driver/exit_codes.h"
#include "driver/output_overlap.h"
#include "driver/run_steps.h"
#include "figures/log_input.h"
#include "platform/input_change.h"
#include "platform/paths.h"
#include "report/progress_line.h"
#include "report/report_run.h"
#include "store/store_db.h"
#include "store/store_feed.h"
#include "store/store_node_days.h"
#include "store/store_open.h"
#include "store/store_rows.h"

const char* storeMissing() { return nullptr; }

std::string checkStoreOptions(const ReportOptions& options) {
  if (options.storePath.empty() && (options.rebuild || !options.imports.empty()))
    return "--rebuild and --import work on the store: give a report configuration that names one";
  return "";
}

namespace {

void diagnostic(Console& console, const std::string& text) {
  consoleWriteError(console, (std::string(console.programName) + ": " + text + "\n").c_str());
}

// The callers left out, as the store records them: sorted, one a line.
std::string exclusionText(std::vector<std::string> names) {
  // The text is compared as a whole with the one stored, so order and repeats must not matter: the
  // names b, a, a and a, b both give a line "a" and a line "b".
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  std::string text;
  for (const std::string& name : names)
    text += name + "\n";
  return text;
}

struct Input {
  std::string path;
  FileRole role;
};

// The store is an output: never one of the files the run reads.
bool storeOverInput(const ReportOptions& options, const std::vector<NodeSource>& nodes,
                    Console& console) {
  FileInfo store;
  // A store not made yet can't be one of the inputs.
  if (fsInspect(options.storePath.c_str(), store) != 0 || !store.exists)
    return false;
  std::vector<Input> inputs;
  for (const NodeSource& node : nodes) {
    inputs.push_back({node.configPath, FileRole::configuration});
    inputs.push_back({node.logPath, FileRole::log});
  }
  inputs.push_back({options.reportConfig, FileRole::reportConfiguration});
  inputs.push_back({options.excludeFile, FileRole::excludeFile});
  for (const std::string& archive : options.imports)
    inputs.push_back({archive, FileRole::log});
  for (const Input& input : inputs) {
    // Files are compared by identity, not by path, so an input reached by a link or another
    // spelling of its path is still found. An empty path names no input and is skipped.
    FileInfo info;
    if (!input.path.empty() && fsInspect(input.path.c_str(), info) == 0 && info.exists &&
        sameFile(info.identity, store.identity)) {
      diagnostic(console, options.storePath + ": " + sameFileReason(input.role));
      return true;
    }
  }
  return false;
}

// The store keeps a node's days by its number, so two configurations of one
// number would feed two logs into one node's days and each would show the
// other's; the run is refused instead.
bool nodeNumberTwice(const std::vector<NodeSource>& nodes, Console& console) {
  for (std::size_t later = 1; later < nodes.size(); ++later)
    for (std::size_t earlier = 0; earlier < later; ++earlier)
      if (nodes[earlier].config.nodeNumber == nodes[later].config.nodeNumber) {
        diagnostic(console, nodes[later].configPath + ": node " +
                                std::to_string(nodes[later].config.nodeNumber) + " is " +
                                nodes[earlier].configPath +
                                "'s too; with a store every node needs a number of its own");
        return true;
      }
  return false;
}

// Which nodes take their days from the store: those whose stored figures
// leave out the callers this run leaves out.
std::vector<bool> nodesOfStore(const ReportOptions& options, const FigureOptions& figureOptions,
                               Store& store, const std::vector<NodeSource>& nodes,
                               Console& console) {
  std::string excluded = exclusionText(figureOptions.leftOut);
  std::vector<bool> stored;
  for (const NodeSource& node : nodes) {
    int number = node.config.nodeNumber;
    std::string before;
    bool known = storedExclusion(store.db.get(), number, before);
    // Rebuilding drops the days first, so what they left out no longer matters. Otherwise an
    // unknown node, or one stored with the same text, goes on to noteNode; a node with another
    // text is left as it is in the store.
    if (options.rebuild)
      dropNodeDays(store.db.get(), number);
    else if (known && before != excluded) {
      diagnostic(console, options.storePath + ": node " + std::to_string(number) +
                              "'s stored days leave out other callers; its log is read instead "
                              "(--rebuild stores them anew)");
      stored.push_back(false);
      continue;
    }
    noteNode(store.db.get(), number, excluded);
    stored.push_back(true);
  }
  return stored;
}

// Opens a node's log by the rules of every input, feeds it with `feed`,
// and tells what failed; an exit code.
template <class Feed>
int feedFrom(const std::string& path, Console& console, long long* modified, Feed feed) {
  InputStart start;
  FileError error{};
  int fd = openWatchedInput(path.c_str(), Links::follow, start, error);
  if (fd < 0) {
    reportFileError(console, path.c_str(), FileRole::log, error);
    return exitCode::cannotOpenInput;
  }
  if (modified != nullptr)
    *modified = start.info.modified;
  // The node number isn't known here; feedNodes sets it in its callback before the store gets the
  // input.
  FeedInput input{0, path, fd, start.info.size, start.info.identity};
  ScanStatus status = feed(input);
  // errno is taken at once, before another call can change it. It counts just when the scan
  // failed: after ok, checkLogAfterScan gives the error, and a null action means there is none.
  error = FileError{"read", errno};
  if (status == ScanStatus::ok)
    error = checkLogAfterScan(fd, path.c_str(), start, console);
  fsClose(fd);
  if (error.action != nullptr) {
    reportFileError(console, path.c_str(), FileRole::log, error);
    return exitCode::cannotOpenInput;
  }
  return exitCode::done;
}

// An archive, plain or gzip-compressed, read whole by the rules of every
// input; a compressed one is inflated into a file without a name beside
// the store, which has room for what the logs hold.
int importArchive(const std::string& path, int node, const FigureOptions& figureOptions,
                  Store& store, Console& console) {
  char folder[pathBufferSize];
  directoryOfPath(store.path.c_str(), folder);
  LogInput input;
  FileError error{};
  if (openLogInput(path.c_str(), Links::follow, folder, input, error) != 0) {
    reportFileError(console, path.c_str(), FileRole::log, error);
    return exitCode::cannotOpenInput;
  }
  FileInfo info;
  // Starts as a failure, so that if fsInspectOpen fails the archive is reported as a read error
  // without being fed.
  ScanStatus status = ScanStatus::readError;
  bool known = false;
  if (fsInspectOpen(input.fd, info) == 0) {
    FeedInput archive{node, path, input.fd, info.size, input.start.info.identity};
    status = importArchive(store.db.get(), archive, figureOptions, known);
  }
  // A compressed archive was checked whole as it was inflated.
  error = FileError{"read", errno};
  if (status == ScanStatus::ok)
    error = input.compressed ? FileError{nullptr, 0}
                             : checkLogAfterScan(input.fd, path.c_str(), input.start, console);
  closeLogInput(input);
  if (error.action != nullptr) {
    reportFileError(console, path.c_str(), FileRole::log, error);
    return exitCode::cannotOpenInput;
  }
  // An archive fed before is no failure: the run says so and goes on to the next.
  if (known)
    diagnostic(console, path + ": imported before; nothing changes");
  return exitCode::done;
}

int importArchives(const ReportOptions& options, const FigureOptions& figureOptions, Store& store,
                   const std::vector<NodeSource>& nodes, Console& console) {
  if (options.imports.empty())
    return exitCode::done;
  // The archives are all fed under the number of nodes[0], so exactly one node must be left;
  // otherwise the import is refused before an archive is opened.
  if (nodes.size() != 1) {
    diagnostic(console, "--import: give --node N, the node whose old logs these are");
    return usageExitCode;
  }
  for (const std::string& path : options.imports) {
    int code = importArchive(path, nodes[0].config.nodeNumber, figureOptions, store, console);
    if (code != exitCode::done)
      return code;
  }
  return exitCode::done;
}

int feedNodes(const FigureOptions& figureOptions, unsigned long long progressFrom, Store& store,
              std::vector<NodeSource>& nodes, const std::vector<bool>& stored, Console& console) {
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (!stored[i])
      continue;
    NodeSource& node = nodes[i];
    // The callback fills in the node number feedFrom left at 0, and its ProgressLine lives as long
    // as this one log is being fed.
    int code = feedFrom(node.logPath, console, &node.logModified, [&](FeedInput& input) {
      input.node = node.config.nodeNumber;
      ProgressLine line(console, node.logPath.c_str(), input.size, progressFrom);
      return feedNodeLog(store.db.get(), input, figureOptions, line.wanted);
    });
    if (code != exitCode::done)
      return code;
  }
  return exitCode::done;
}

// Each node's days as far as `shown` asks, and for several what the days
// before those add up to for the callers of them all.
void readWindows(Store& store, const WindowAsk& ask, std::vector<NodeSource>& nodes,
                 StoredCallers& sumCallers) {
  std::vector<int> numbers;
  for (const NodeSource& node : nodes)
    numbers.push_back(node.config.nodeNumber);
  // Worked out over all the nodes and passed to each, so that their windows go by the same days:
  // earlierOfNodes sums the years of several nodes just when their `until` agrees.
  std::vector<int> earlier = earlierDaysShown(store.db.get(), numbers, ask);
  std::vector<const LogFigures*> windows;
  for (NodeSource& node : nodes) {
    NodeWindow window = readNodeWindow(store.db.get(), node.config.nodeNumber, ask, earlier);
    node.figures = std::move(window.figures);
    node.earlier = std::move(window.earlier);
    // Points into `nodes`, whose figures are in place by now: the vector must not grow or shrink
    // until readSumEarlierCallers is done.
    windows.push_back(&node.figures);
  }
  // A single node has its callers' sums in its own `earlier`, and sumCallers stays as it came.
  if (nodes.size() > 1 && ask.callers)
    sumCallers = readSumEarlierCallers(store.db.get(), numbers, ask, windows);
}

int useStore(const ReportOptions& options, const FigureOptions& figureOptions,
             const ShownDays& shown, unsigned long long progressFrom, Store& store,
             std::vector<NodeSource>& nodes, StoredCallers& sumCallers, Console& console) {
  // The order counts: nodesOfStore may drop old days and notes what is left out, and archives and
  // logs are fed after that. A failure on the way returns before commitStore.
  std::vector<bool> stored = nodesOfStore(options, figureOptions, store, nodes, console);
  int code = importArchives(options, figureOptions, store, nodes, console);
  if (code == exitCode::done)
    code = feedNodes(figureOptions, progressFrom, store, nodes, stored, console);
  if (code != exitCode::done)
    return code;
  std::string reason;
  if (!commitStore(store, reason)) {
    diagnostic(console, options.storePath + ": " + reason);
    return exitCode::cannotOpenInput;
  }
  releaseStoreCache(store);
  // Windows need every node in the store. If one is read from its log instead, the stored nodes
  // are read whole too, since wholeBbsSeries can't add summed years to a node that has none.
  bool windows = shown.bounded && std::find(stored.begin(), stored.end(), false) == stored.end();
  // One read transaction for every statement that reads the days: they
  // see one state of the store, and the WAL's index is locked once, not
  // once for each of a night's thousands of statements.
  storeExec(store.db.get(), "BEGIN");
  if (windows)
    readWindows(store, shown.ask, nodes, sumCallers);
  // Reads from day 0 to the last of the calendar; nodes not stored get their figures from the scan
  // below.
  for (std::size_t i = 0; i < nodes.size() && !windows; ++i) {
    if (stored[i])
      nodes[i].figures = readNodeDays(store.db.get(), nodes[i].config.nodeNumber, 0,
                                      calendarDayCount - 1, figureOptions.keepCallers);
  }
  storeExec(store.db.get(), "COMMIT");
  forgetRefreshedDays();
  // The logs are scanned after COMMIT, so a long scan doesn't hold the read transaction open.
  for (std::size_t i = 0; i < nodes.size() && code == exitCode::done; ++i) {
    if (!stored[i])
      code = scanNodeSource(figureOptions, progressFrom, console, nodes[i]);
  }
  return code;
}

// Closes the store's connection on a thread of its own; on this one when
// no thread can be started.
StoreClosing closeLater(StoreHandle db) {
  // Destroying a std::thread that is still joinable ends the process, so the destructor joins it:
  // whoever lets go of the last owner waits until the connection is closed.
  struct Closing {
    std::thread thread;
    ~Closing() {
      if (thread.joinable())
        thread.join();
    }
  };
  auto closing = std::make_shared<Closing>();
  try {
    // The handle moves into the thread's function. If the thread can't start, that function is
    // destroyed as the exception unwinds, and the handle with it, which closes the connection
    // here.
    closing->thread = std::thread([handle = std::move(db)]() mutable { handle.reset(); });
  } catch (const std::system_error&) {
    return nullptr;
  }
  return closing;
}

}  // namespace

int loadStoredNodes(const ReportOptions& options, const FigureOptions& figureOptions,
                    const ShownDays& shown, unsigned long long progressFrom, Console& console,
                    std::vector<NodeSource>& nodes, StoredCallers& sumCallers,
                    StoreClosing& closing) {
  for (const std::string& config : options.configs) {
    NodeSource node;
    // A configuration is read before its node number is known, so one that fails ends the run even
    // if --node asks for another.
    int code = readNodeSource(config, console, node);
    if (code != exitCode::done)
      return code;
    if (options.nodeGiven && node.config.nodeNumber != options.node)
      continue;
    nodes.push_back(std::move(node));
  }
  // With no node left the store isn't opened, and the caller finds `nodes` empty.
  if (nodes.empty())
    return exitCode::done;
  // Both checks come before openStore, so a refused run can't change a file it was meant to read.
  if (nodeNumberTwice(nodes, console) || storeOverInput(options, nodes, console))
    return exitCode::cannotOpenInput;
  Store store;
  std::string reason;
  if (!openStore(options.storePath, options.storeWait, store, reason)) {
    diagnostic(console, options.storePath + ": " + reason);
    return exitCode::cannotOpenInput;
  }
  if (store.readOnly)
    diagnostic(console, options.storePath +
                            ": this user may not write it; the days are shown, nothing is stored");
  // Catching here turns a StoreFailure from any depth of useStore into one message and an exit
  // code.
  try {
    int code =
        useStore(options, figureOptions, shown, progressFrom, store, nodes, sumCallers, console);
    // After a failure the handle stays in `store` and goes with it on return; `closing` is then
    // left as it came.
    if (code == exitCode::done)
      closing = closeLater(std::move(store.db));
    return code;
  } catch (const StoreFailure& failure) {
    diagnostic(console, options.storePath + ": " + failure.what());
    return exitCode::cannotOpenInput;
  }
}
