// kelbro-report --metrics on hand-made logs: the file read back by a small
// parser of Prometheus's text format (HELP and TYPE before each family's
// samples, names and types as the format and its conventions have them,
// label values unescaped), its figures held against the logs, and the
// file's place among the run's files.  Prometheus's own Python parser reads
// it too, and promtool checks it, where Debian's packages of them are
// installed.
#include <gtest/gtest.h>
#include <utime.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <ctime>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "report/metrics.h"
#include "report/report_run.h"
#include "support/run_binary.h"
#include "support/scratch_dir.h"

namespace {

struct Sample {
  std::map<std::string, std::string> labels;
  double value;
};

struct Family {
  std::string help;
  std::string type;
  std::vector<Sample> samples;
};

// Reads a label set such as {node="1",log="A\"B"}; false when it is none.
bool readLabels(const std::string& text, std::size_t& at, std::map<std::string, std::string>& out) {
  static const std::regex name("[a-zA-Z_][a-zA-Z0-9_]*");
  ++at;  // the brace
  while (at < text.size() && text[at] != '}') {
    std::size_t equals = text.find('=', at);
    if (equals == std::string::npos || !std::regex_match(text.substr(at, equals - at), name) ||
        equals + 1 >= text.size() || text[equals + 1] != '"')
      return false;
    std::string key = text.substr(at, equals - at);
    std::string value;
    for (at = equals + 2; at < text.size() && text[at] != '"'; ++at) {
      if (text[at] == '\\' && at + 1 < text.size()) {
        char next = text[++at];
        if (next != '\\' && next != '"' && next != 'n')
          return false;
        value += next == 'n' ? '\n' : next;
      } else if (text[at] == '\n') {
        return false;
      } else {
        value += text[at];
      }
    }
    if (at >= text.size() || out.count(key) > 0)
      return false;
    out[key] = value;
    ++at;  // the closing quote
    if (at < text.size() && text[at] == ',')
      ++at;
  }
  if (at >= text.size())
    return false;
  ++at;
  return true;
}

// A sample line: its name, its labels and its value.
bool readSample(const std::string& line, std::string& name, Sample& sample) {
  std::size_t end = line.find_first_of("{ ");
  if (end == std::string::npos)
    return false;
  name = line.substr(0, end);
  std::size_t at = end;
  if (line[at] == '{' && !readLabels(line, at, sample.labels))
    return false;
  if (at >= line.size() || line[at] != ' ')
    return false;
  std::string value = line.substr(at + 1);
  char* rest = nullptr;
  sample.value = std::strtod(value.c_str(), &rest);
  return !value.empty() && *rest == '\0';
}

// The families of `text`, each checked as it is read; a failure names the line.
std::map<std::string, Family> parseMetrics(const std::string& text) {
  static const std::regex metricName("[a-zA-Z_:][a-zA-Z0-9_:]*");
  std::map<std::string, Family> families;
  std::istringstream in(text);
  std::string line;
  std::string current;  // the family whose samples may follow
  while (std::getline(in, line)) {
    SCOPED_TRACE(line);
    EXPECT_FALSE(line.empty());
    std::smatch m;
    if (std::regex_match(line, m, std::regex("# HELP (\\S+) (.+)"))) {
      EXPECT_TRUE(std::regex_match(m[1].str(), metricName));
      EXPECT_EQ(families.count(m[1]), 0u) << "a family given twice";
      families[m[1]].help = m[2];
      current = m[1];
    } else if (std::regex_match(line, m, std::regex("# TYPE (\\S+) (\\S+)"))) {
      EXPECT_EQ(m[1].str(), current) << "TYPE after its HELP";
      EXPECT_TRUE(m[2] == "counter" || m[2] == "gauge") << m[2];
      EXPECT_TRUE(families[current].samples.empty()) << "TYPE before the samples";
      families[current].type = m[2];
    } else {
      std::string name;
      Sample sample;
      if (!readSample(line, name, sample)) {
        ADD_FAILURE() << "no sample";
        continue;
      }
      EXPECT_EQ(name, current) << "a sample outside its family";
      families[current].samples.push_back(sample);
    }
  }
  for (const auto& [name, family] : families) {
    SCOPED_TRACE(name);
    EXPECT_EQ(name.rfind("kelbro_", 0), 0u);
    EXPECT_FALSE(family.type.empty());
    // Counters end in _total, and only they do.
    EXPECT_EQ(family.type == "counter",
              name.size() > 6 && name.substr(name.size() - 6) == "_total");
    EXPECT_FALSE(family.samples.empty());
  }
  return families;
}

// The value of `name` for node `node`.
double valueOf(const std::map<std::string, Family>& families, const std::string& name,
               const std::string& node) {
  auto family = families.find(name);
  if (family == families.end()) {
    ADD_FAILURE() << "no " << name;
    return -1;
  }
  for (const Sample& sample : family->second.samples) {
    auto label = sample.labels.find("node");
    if (label != sample.labels.end() && label->second == node)
      return sample.value;
  }
  ADD_FAILURE() << "no " << name << " for node " << node;
  return -1;
}

// 31st December, 2026, 12:00 local time: the report's clock.
long long reportTime() {
  std::tm local{};
  local.tm_year = 126;
  local.tm_mon = 11;
  local.tm_mday = 31;
  local.tm_hour = 12;
  local.tm_isdst = -1;
  return static_cast<long long>(std::mktime(&local));
}

std::string session(const char* date, const char* caller, const char* logout,
                    const std::string& events = "") {
  return "00:00 CONNECT 2400\r\n00:00 " + std::string(date) + "\r\n00:00 Login: " + caller +
         "\r\n" + events + logout + " Logout: " + caller + "\r\n" + logout +
         " ----------------\r\n";
}

// Node 2's log: where names may hold one, a double quote, which its label
// escapes.  (A backslash in a configured name is a DOS directory's.)
#if defined(_WIN32)
const std::string node2Log = "N2.LOG";
#else
const std::string node2Log = "N\"2.LOG";
#endif

// Node 1: two days, yesterday with a new user's download and a message;
// node 2: one day before yesterday.
void writeNodes() {
  writeFile("NODE1.LOG",
            session("28th December, 2026", "A Caller", "00:10") +
                session("30th December, 2026", "New One", "00:45",
                        "00:01 New user, welcome\r\n00:05 Downloaded: FILE.ZIP\r\n"
                        "00:06 Uploaded: MINE.ZIP\r\n00:07 Public message #12 entered\r\n") +
                session("30th December, 2026", "A Caller", "00:05"));
  writeFile("N1.CFG", "1\r\n\r\n\r\nNODE1.LOG\r\nD1.ANS\r\nT1.ANS\r\n-\r\n24\r\n-\r\n");
  writeFile(node2Log, session("29th December, 2026", "A Caller", "01:00"));
  writeFile("N2.CFG", "2\r\n\r\n\r\n" + node2Log + "\r\nD2.ANS\r\nT2.ANS\r\n-\r\n24\r\n-\r\n");
  utimbuf times{};
  times.actime = times.modtime = static_cast<std::time_t>(reportTime() - 7200);
  ASSERT_EQ(utime("NODE1.LOG", &times), 0);
}

struct Result {
  int code;
  std::string output;
  std::string errors;
};

Result report(const std::string& arguments) {
  std::vector<std::string> words{"kelbro-report", "--today", "2026-12-31"};
  std::istringstream in(arguments);
  for (std::string word; in >> word;)
    words.push_back(word);
  std::vector<const char*> argv;
  for (const std::string& word : words)
    argv.push_back(word.c_str());
  ReportEnvironment environment{0, false, false, ~0ull, "", ""};
  environment.now = reportTime();
  Console console = capturingConsole();
  console.programName = "kelbro-report";
  ReportResult result = runReport(static_cast<int>(argv.size()), argv.data(), environment, console);
  return {result.exitCode, result.output,
          std::string(console.capturedErrors, console.capturedErrorsLength)};
}

TEST(ReportMetrics, TheFileReadsBackAsPrometheusTextWithEveryNodesFigures) {
  ScratchDir dir;
  writeNodes();
  writeFile("kelbro.prom", "an older file\n");
  Result result = report("--metrics kelbro.prom N1.CFG N2.CFG");
  EXPECT_EQ(result.code, 0) << result.errors;
  EXPECT_EQ(result.output, "");  // a picture alone keeps standard output empty
  EXPECT_EQ(result.errors, "");
  std::string text = readFile("kelbro.prom");
  std::map<std::string, Family> families = parseMetrics(text);
  struct Case {
    const char* name;
    double node1;
    double node2;
  };
  const Case cases[] = {
      {"kelbro_yesterday_calls", 2, 0},
      {"kelbro_yesterday_logins", 2, 0},
      {"kelbro_yesterday_online_seconds", 50 * 60, 0},
      {"kelbro_yesterday_downloads", 1, 0},
      {"kelbro_yesterday_uploads", 1, 0},
      {"kelbro_yesterday_messages", 1, 0},
      {"kelbro_yesterday_new_users", 1, 0},
      {"kelbro_calls_total", 3, 1},
      {"kelbro_logins_total", 3, 1},
      {"kelbro_online_seconds_total", 60 * 60, 60 * 60},
      {"kelbro_downloads_total", 1, 0},
      {"kelbro_uploads_total", 1, 0},
      {"kelbro_messages_total", 1, 0},
      {"kelbro_new_users_total", 1, 0},
      {"kelbro_log_last_write_timestamp_seconds", static_cast<double>(reportTime() - 7200), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(families[c.name].samples.size(), 2u);
    EXPECT_EQ(valueOf(families, c.name, "1"), c.node1);
    if (c.node2 >= 0) {
      EXPECT_EQ(valueOf(families, c.name, "2"), c.node2);
    }
  }
  // The log's path as a label, its quote escaped in the file.
  const Family& logTime = families["kelbro_log_last_write_timestamp_seconds"];
  ASSERT_EQ(logTime.samples.size(), 2u);
  EXPECT_EQ(logTime.samples[1].labels.at("log"), node2Log);
#if !defined(_WIN32)
  EXPECT_NE(text.find("log=\"N\\\"2.LOG\""), std::string::npos);
#endif
  const Family& ran = families["kelbro_report_timestamp_seconds"];
  ASSERT_EQ(ran.samples.size(), 1u);
  EXPECT_EQ(ran.samples[0].value, static_cast<double>(reportTime()));
  EXPECT_TRUE(ran.samples[0].labels.empty());
}

TEST(ReportMetrics, LabelValuesAreEscaped) {
  struct Case {
    const char* text;
    const char* quoted;
  };
  const Case cases[] = {
      {"1", "\"1\""},
      {"C:\\BBBS\\NODE.LOG", "\"C:\\\\BBBS\\\\NODE.LOG\""},
      {"a \"b\"", "\"a \\\"b\\\"\""},
      {"two\nlines", "\"two\\nlines\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(metricsLabelValue(c.text), c.quoted);
  }
}

TEST(ReportMetrics, TheFileIsNeverWrittenOverAnInput) {
  ScratchDir dir;
  writeNodes();
  std::string log = readFile("NODE1.LOG");
  Result result = report("--metrics NODE1.LOG N1.CFG");
  EXPECT_EQ(result.code, 5);
  EXPECT_EQ(result.errors,
            "kelbro-report: NODE1.LOG: cannot write the metrics file: it is the same file as the "
            "log\n");
  EXPECT_EQ(readFile("NODE1.LOG"), log);
}

// promtool's own check of the format and of the naming conventions.
TEST(ReportMetrics, PromtoolFindsNothingWrong) {
  if (std::system("promtool --version >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "promtool (Debian's prometheus package) is not installed";
  ScratchDir dir;
  writeNodes();
  ASSERT_EQ(report("--metrics kelbro.prom N1.CFG N2.CFG").code, 0);
  EXPECT_EQ(std::system("promtool check metrics < kelbro.prom"), 0);
}

// What Prometheus's own client library for Python (Debian's package
// python3-prometheus-client) reads from `path`: each family's name, type
// and samples, as JSON; null when no python3 at hand has the library.
[[maybe_unused]] std::string prometheusParserOutput(const std::string& path) {
  static const char script[] =
      "import json, sys\n"
      "from prometheus_client.parser import text_string_to_metric_families\n"
      "families = text_string_to_metric_families(open(sys.argv[1]).read())\n"
      "print(json.dumps({f.name: {'type': f.type, 'samples': [[s.name, s.labels, s.value]\n"
      "  for s in f.samples]} for f in families}, sort_keys=True))\n";
  writeFile("read_metrics.py", script);
  // Debian's own python3 has Debian's package even where another python3
  // comes first on the path.
  for (const char* python : {"python3", "/usr/bin/python3"}) {
    std::string probe = std::string(python) + " -c 'import prometheus_client' >/dev/null 2>&1";
    if (std::system(probe.c_str()) != 0)
      continue;
    std::string command = std::string(python) + " read_metrics.py " + path + " > parsed.json";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return readFile("parsed.json");
  }
  return "";
}

// The file as Prometheus's own parser of the format reads it: the same
// families, types, labels and values as this test's parser finds.
TEST(ReportMetrics, PrometheusOwnParserReadsTheSameFigures) {
#if defined(_WIN32)
  GTEST_SKIP() << "Prometheus's Python parser is the build machine's; the Linux builds read the "
                  "same bytes with it";
#else
  ScratchDir dir;
  writeNodes();
  ASSERT_EQ(report("--metrics kelbro.prom N1.CFG N2.CFG").code, 0);
  std::string parsed = prometheusParserOutput("kelbro.prom");
  if (parsed.empty())
    GTEST_SKIP() << "Debian's python3-prometheus-client is not installed";
  nlohmann::json theirs = nlohmann::json::parse(parsed);
  std::map<std::string, Family> ours = parseMetrics(readFile("kelbro.prom"));
  ASSERT_EQ(theirs.size(), ours.size()) << theirs.dump(1);
  for (const auto& [name, family] : ours) {
    SCOPED_TRACE(name);
    // The library names a counter's family without its "_total".
    std::string key = family.type == "counter" ? name.substr(0, name.size() - 6) : name;
    ASSERT_TRUE(theirs.contains(key)) << theirs.dump(1);
    const nlohmann::json& their = theirs[key];
    EXPECT_EQ(their["type"], family.type);
    ASSERT_EQ(their["samples"].size(), family.samples.size());
    for (std::size_t i = 0; i < family.samples.size(); ++i) {
      const nlohmann::json& sample = their["samples"][i];
      EXPECT_EQ(sample[0], name);
      EXPECT_EQ(sample[1], nlohmann::json(family.samples[i].labels));
      EXPECT_EQ(sample[2].get<double>(), family.samples[i].value);
    }
  }
#endif
}

// As a timer runs it for node_exporter: the real program writes the file.
TEST(ReportMetrics, TheProgramWritesTheFile) {
  ScratchDir dir;
  writeNodes();
  Process run = runReportBinary("--metrics kelbro.prom --today 2026-12-31 N1.CFG N2.CFG");
  EXPECT_EQ(run.code, 0) << run.errors;
  EXPECT_EQ(run.output, "");
  std::map<std::string, Family> families = parseMetrics(readFile("kelbro.prom"));
  EXPECT_EQ(valueOf(families, "kelbro_calls_total", "1"), 3);
}

}  // namespace
