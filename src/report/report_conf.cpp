/*
 * Reads the report's own configuration and fits it under the command line's options. The text is
 * cut into lines, each line's name is looked up in a table of handlers, and the handlers fill a
 * ReportConf that is merged into the options only once the whole text has parsed. An error message
 * grows on its way out: the handler says what is wrong, applyLine puts the setting's name before
 * it, the parser the line, and readReportConf the program and the path.
 */
#include "report/report_conf.h"

#include "driver/diagnostics.h"
#include "driver/exit_codes.h"
#include "platform/file_system.h"
#include "report/report_run.h"
#include "report/store_source.h"
#include "report/whole_file.h"

namespace {

// What a setting does with its value; false, with `message` set, when the
// value is wrong.
using Apply = bool (*)(ReportConf& conf, const std::string& value, std::string& message);

// An empty string means not given yet. That holds because applyLine refuses an empty value before
// any handler sees it.
bool takeOnce(std::string& setting, const std::string& value, std::string& message) {
  if (!setting.empty()) {
    message = "is given twice";
    return false;
  }
  setting = value;
  return true;
}

bool node(ReportConf& conf, const std::string& value, std::string&) {
  conf.nodes.push_back(value);
  return true;
}

bool bulletins(ReportConf& conf, const std::string& value, std::string& message) {
  return takeOnce(conf.bulletinDir, value, message);
}

// "hours" or "hours NAME".
bool bulletin(ReportConf& conf, const std::string& value, std::string& message) {
  std::size_t blank = value.find_first_of(" \t");
  std::string key = value.substr(0, blank);
  BulletinChoice choice;
  if (!bulletinKindNamed(key, choice.kind)) {
    message = "names no bulletin: \"" + key + "\" (hours, days, callers, topdays or records)";
    return false;
  }
  // The value comes trimmed, so text follows wherever there is a blank. All of it is the file
  // name, inner blanks included: "callers TOP CALL.ANS" gives "TOP CALL.ANS", while "hours" alone
  // takes the kind's usual name.
  std::size_t name = blank == std::string::npos ? blank : value.find_first_not_of(" \t", blank);
  choice.fileName =
      name == std::string::npos ? bulletinKindName(choice.kind).fileName : value.substr(name);
  conf.bulletins.push_back(choice);
  return true;
}

bool web(ReportConf& conf, const std::string& value, std::string& message) {
  return takeOnce(conf.webDir, value, message);
}

bool exclude(ReportConf& conf, const std::string& value, std::string&) {
  conf.excluded.push_back(value);
  return true;
}

bool excludeFile(ReportConf& conf, const std::string& value, std::string& message) {
  return takeOnce(conf.excludeFile, value, message);
}

bool store(ReportConf& conf, const std::string& value, std::string& message) {
  // A text from storeMissing refuses the setting and becomes its error message.
  if (const char* missing = storeMissing()) {
    message = missing;
    return false;
  }
  return takeOnce(conf.store, value, message);
}

struct Setting {
  const char* name;
  Apply apply;
};

// A new setting needs its row here and its name in the list that applyLine's last message spells
// out.
constexpr Setting settings[] = {
    {"node", node},       {"bulletins", bulletins},      {"bulletin", bulletin}, {"web", web},
    {"exclude", exclude}, {"exclude-file", excludeFile}, {"store", store},
};

std::string trimmed(const std::string& text) {
  std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos)
    return "";
  std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// `line` is trimmed and not empty, so it starts with the name. Names are compared whole: "nodes"
// does not pass for "node".
bool applyLine(ReportConf& conf, const std::string& line, std::string& message) {
  std::size_t blank = line.find_first_of(" \t");
  std::string name = line.substr(0, blank);
  std::string value = blank == std::string::npos ? "" : trimmed(line.substr(blank));
  for (const Setting& setting : settings) {
    if (name != setting.name)
      continue;
    if (value.empty()) {
      message = "\"" + name + "\" has no value";
      return false;
    }
    if (!setting.apply(conf, value, message)) {
      message = "\"" + name + "\" " + message;
      return false;
    }
    return true;
  }
  message = "\"" + name +
            "\" is no setting (node, bulletins, bulletin, web, exclude, exclude-file, store)";
  return false;
}

}  // namespace

bool parseReportConf(const std::string& text, ReportConf& conf, std::string& message) {
  // A DOS text as the nodes' configurations are: carriage returns dropped,
  // byte 26 its end.
  std::string lines = text.substr(0, text.find('\x1A'));
  int number = 0;
  for (std::size_t start = 0; start < lines.size();) {
    // A last line without a line end runs to the end of the text; `start` then lands past it and
    // ends the loop.
    std::size_t end = lines.find('\n', start);
    if (end == std::string::npos)
      end = lines.size();
    std::string line = lines.substr(start, end - start);
    start = end + 1;
    // Counted before comments and empty lines are skipped, so that messages give the line an
    // editor shows.
    ++number;
    // Goes before the trimming, as a carriage return at the end would shield the blanks in front
    // of it.
    std::erase(line, '\r');
    line = trimmed(line);
    if (line.empty() || line[0] == '#')
      continue;
    if (!applyLine(conf, line, message)) {
      message = "line " + std::to_string(number) + ": " + message;
      return false;
    }
  }
  return true;
}

// Lists of nodes and bulletins are replaced whole, not mixed: one node on the command line sets
// aside all of the file's. Only the excluded callers add up. The store is taken without --publish
// too.
void mergeReportConf(ReportOptions& options, const ReportConf& conf) {
  if (options.configs.empty())
    options.configs = conf.nodes;
  if (options.publish && options.ansiDir.empty())
    options.ansiDir = conf.bulletinDir;
  if (options.publish && options.bulletins.empty())
    options.bulletins = conf.bulletins;
  if (options.publish && options.htmlDir.empty())
    options.htmlDir = conf.webDir;
  options.excluded.insert(options.excluded.end(), conf.excluded.begin(), conf.excluded.end());
  if (options.excludeFile.empty())
    options.excludeFile = conf.excludeFile;
  if (options.storePath.empty())
    options.storePath = conf.store;
}

namespace {

bool isThere(const std::string& path) {
  FileInfo info;
  // A path that cannot be inspected counts as not there.
  return !path.empty() && fsInspect(path.c_str(), info) == 0 && info.exists;
}

}  // namespace

std::string reportConfToRead(const ReportOptions& options, const std::string& servicePath) {
  // Returned without a look at whether it exists, so a wrong name fails in readReportConf with a
  // message instead of being passed over.
  if (!options.reportConfig.empty())
    return options.reportConfig;
  if (!options.configs.empty() || isThere(defaultNodeConfig) || !isThere(servicePath))
    return "";
  return servicePath;
}

int readReportConf(const std::string& path, ReportOptions& options, Console& console) {
  std::string text;
  FileInfo info;
  FileError error{};
  if (!readWholeFile(path, text, info, error)) {
    reportFileError(console, path.c_str(), FileRole::reportConfiguration, error);
    return exitCode::cannotOpenInput;
  }
  // Filled apart from `options`, which a wrong setting therefore leaves untouched.
  ReportConf conf;
  std::string message;
  if (!parseReportConf(text, conf, message)) {
    consoleWriteError(
        console, (std::string(console.programName) + ": " + path + ": " + message + "\n").c_str());
    return usageExitCode;
  }
  mergeReportConf(options, conf);
  return exitCode::done;
}
