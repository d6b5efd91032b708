#include "report/report_pictures.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "driver/diagnostics.h"
#include "driver/exit_codes.h"
#include "driver/node_paths.h"
#include "driver/output_overlap.h"
#include "platform/task_threads.h"
#include "report/ansi_screen.h"
#include "report/bulletins.h"
#include "report/metrics.h"
#include "report/web_page.h"
#include "report/whole_file.h"

namespace {

constexpr const char webPageName[] = "index.html";

// A file of the run, by its identity where it exists and by its path
// (links followed) where an output is still to be made.
struct RunFile {
  FileRole role;
  bool exists;
  FileIdentity identity;
  std::string resolved;
};

// The files an output must not be written over: what the run reads, what
// the daily runs write, and the outputs claimed before it.
struct Claims {
  std::vector<RunFile> files;
};

void claimInput(Claims& claims, const std::string& path, FileRole role) {
  FileInfo info;
  if (path.empty() || fsInspect(path.c_str(), info) != 0 || !info.exists)
    return;
  claims.files.push_back(RunFile{role, true, info.identity, ""});
}

void claimInputs(Claims& claims, const Report& report) {
  for (const NodeSource& node : report.nodes) {
    NodePaths paths;
    buildNodePaths(node.config, paths);
    claimInput(claims, node.configPath, FileRole::configuration);
    claimInput(claims, node.logPath, FileRole::log);
    claimInput(claims, paths.dailyScreen, FileRole::dailyScreen);
    claimInput(claims, paths.topDaysScreen, FileRole::topDaysScreen);
  }
  claimInput(claims, report.options.excludeFile, FileRole::excludeFile);
  claimInput(claims, report.options.reportConfig, FileRole::reportConfiguration);
}

bool same(const RunFile& a, const RunFile& b) {
  if (a.exists && b.exists)
    return a.identity.inode != 0 && sameFile(a.identity, b.identity);
  return !a.resolved.empty() && a.resolved == b.resolved;
}

// Takes `path` for an output of `role`; false, with `error` set, when it
// cannot be replaced or is a file the run must leave alone: one it reads,
// another output, or one named as a node's history or lock file, which the
// report cannot tell from the daily runs' own by where they are.
bool claimOutput(Claims& claims, const std::string& path, FileRole role, FileError& error) {
  auto target = std::make_unique<ReplaceTarget>();  // large; kept off the stack
  if (findReplaceTarget(path.c_str(), TargetLinks::followTrusted, *target, error) !=
      ReplaceStatus::ok)
    return false;
  if (const char* reason = nodeFileNameReason(path.c_str(), target->path)) {
    error = FileError{"write", 0, reason};
    return false;
  }
  RunFile output{role, target->info.exists, target->info.identity, target->path};
  for (const RunFile& file : claims.files) {
    if (same(output, file)) {
      error = FileError{"write", 0, sameFileReason(file.role)};
      return false;
    }
  }
  claims.files.push_back(output);
  return true;
}

std::string pathIn(const std::string& directory, const std::string& name) {
  return directory.back() == '/' ? directory + name : directory + "/" + name;
}

// A file to write, and how.
struct Output {
  std::string path;
  FileRole role;
  std::function<ReplaceStatus(const char* path, FileError& error)> write;
};

std::vector<Output> bulletinOutputs(const Report& report, const BulletinInput& input) {
  const ReportOptions& options = report.options;
  std::vector<BulletinChoice> choices =
      options.bulletins.empty() ? allBulletins() : options.bulletins;
  std::vector<Output> outputs;
  for (const BulletinChoice& choice : choices) {
    BulletinKind kind = choice.kind;
    outputs.push_back(Output{pathIn(options.ansiDir, choice.fileName), FileRole::bulletin,
                             [kind, &input](const char* path, FileError& error) {
                               return writeBulletin(kind, input, path, error);
                             }});
  }
  return outputs;
}

// Each node's daily screen as the converter shows it.  A screen that is not
// there is said so on the page; one that cannot be read is told besides.
std::vector<NodeScreen> dailyScreens(const Report& report, Console& console) {
  std::vector<NodeScreen> screens;
  for (const NodeSource& node : report.nodes) {
    NodePaths paths;
    buildNodePaths(node.config, paths);
    std::string bytes;
    FileInfo info;
    FileError error{};
    NodeScreen screen{node.config.nodeNumber, false, ""};
    if (readWholeFile(paths.dailyScreen, bytes, info, error)) {
      screen.read = true;
      screen.html = ansiScreenHtml(playAnsi(bytes));
    } else if (error.number != ENOENT) {
      warnAbout(console, paths.dailyScreen, "cannot %s the daily screen for the web page: %s",
                error.action, error.reason != nullptr ? error.reason : fileErrorText(error.number));
    }
    screens.push_back(std::move(screen));
  }
  return screens;
}

// A sysop names the folder for the pictures in the report's configuration
// once; the first run makes it, where its parent is there.  Anything else
// (no parent, no right) is told by the first file that cannot be written.
void makeOutputDirectory(const std::string& directory) {
  if (directory.empty())
    return;
  std::error_code ignored;
  std::filesystem::create_directory(directory, ignored);
}

}  // namespace

int writePictures(const Report& report, const std::string& generatedAt, long long now,
                  Console& console) {
  BulletinInput input = bulletinInput(report);
  makeOutputDirectory(report.options.ansiDir);
  makeOutputDirectory(report.options.htmlDir);
  std::vector<Output> outputs;
  if (!report.options.ansiDir.empty())
    outputs = bulletinOutputs(report, input);
  // The daily screens are read here, where what cannot be read is told;
  // the page is made with the bulletins, at once.
  std::unique_ptr<WebPageInput> page;
  if (!report.options.htmlDir.empty()) {
    page.reset(new WebPageInput{report, generatedAt, dailyScreens(report, console)});
    outputs.push_back(Output{pathIn(report.options.htmlDir, webPageName), FileRole::webPage,
                             [&page](const char* path, FileError& error) {
                               std::string html = webPage(*page);
                               return replaceFile(path, html.data(), html.size(), error);
                             }});
  }
  std::string metrics;
  if (!report.options.monitor.metricsFile.empty()) {
    metrics = metricsText(report, now);
    outputs.push_back(Output{report.options.monitor.metricsFile, FileRole::metrics,
                             [&metrics](const char* path, FileError& error) {
                               return replaceFile(path, metrics.data(), metrics.size(), error);
                             }});
  }
  // Every output is claimed before any is written, so that two of them
  // meet as names even when neither file is there yet.
  Claims claims;
  claimInputs(claims, report);
  std::vector<bool> claimed;
  bool written = true;
  for (const Output& output : outputs) {
    FileError error{};
    claimed.push_back(claimOutput(claims, output.path, output.role, error));
    if (!claimed.back()) {
      reportFileError(console, output.path.c_str(), output.role, error);
      written = false;
    }
  }
  // Each file is put on disk before it takes its name, and its name after:
  // the files are written at once, so that those waits overlap, and told
  // of in their order.
  std::vector<ReplaceStatus> statuses(outputs.size(), ReplaceStatus::ok);
  std::vector<FileError> errors(outputs.size(), FileError{});
  runTasksTogether(outputs.size(), [&](std::size_t i) {
    if (claimed[i])
      statuses[i] = outputs[i].write(outputs[i].path.c_str(), errors[i]);
  });
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    if (!claimed[i])
      continue;
    const Output& output = outputs[i];
    if (statuses[i] != ReplaceStatus::ok) {
      reportFileError(console, output.path.c_str(), output.role, errors[i]);
      written = false;
    } else {
      reportFileNote(console, output.path.c_str(), output.role, errors[i]);
    }
  }
  return written ? exitCode::done : exitCode::screenFile;
}
