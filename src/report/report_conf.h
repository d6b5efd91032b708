// kelbro-report's own configuration, for the nightly run that writes the
// bulletins and the web page (serviceReportConfPath for the service): one
// setting a line, its name, a blank, and its value to the end of the line.
// Lines that begin with "#" and empty lines are passed over.
//
//   node /etc/kelbro/node1.cfg        a node's configuration; one line each
//   bulletins /var/lib/kelbro/bulletins   where the ANSI bulletins go
//   bulletin callers TOPCALL.ANS      which bulletins, under which name
//   web /var/lib/kelbro/web           where index.html goes
//   exclude Sysop                     a caller left out; one line each
//   exclude-file /etc/kelbro/exclude.txt
//   store /var/lib/kelbro/report.db   the store of every day's figures
#pragma once

#include <string>
#include <vector>

#include "platform/console.h"
#include "report/bulletin_kinds.h"
#include "report/report_options.h"

// The service's configuration, which a sysop's run without a node reads
// too where the current directory has no KELBRO.CFG.
inline constexpr char serviceReportConfPath[] = "/etc/kelbro/report.conf";

// The node configuration a run reads when it is given none.
inline constexpr char defaultNodeConfig[] = "KELBRO.CFG";

struct ReportConf {
  std::vector<std::string> nodes;
  std::string bulletinDir;
  std::vector<BulletinChoice> bulletins;
  std::string webDir;
  std::vector<std::string> excluded;
  std::string excludeFile;
  std::string store;
};

// Takes the settings of `text`, the file's bytes.  False, with `message`
// naming the line and what is wrong with it, for a setting it does not
// know, one without a value, or one given twice that is taken once.
bool parseReportConf(const std::string& text, ReportConf& conf, std::string& message);

// Reads the file at `path` and takes its settings into `options` (see
// mergeReportConf).  Failures are told on the console's standard error; the
// result is an exit code: exitCode::cannotOpenInput for a file that cannot
// be read, usageExitCode (2) for a wrong setting.
int readReportConf(const std::string& path, ReportOptions& options, Console& console);

// The command line goes first: the file gives the nodes and the exclude
// file only where the command line gives none, and adds its callers to
// those left out.  Its directories and bulletins are taken only with
// --publish, so that a sysop's look at the figures (--report-config FILE
// -m) writes nothing, and only where the command line gives none.
void mergeReportConf(ReportOptions& options, const ReportConf& conf);

// The report configuration a run reads: --report-config's, or, for a run
// given neither a node nor one, `servicePath` where that file is there and
// KELBRO.CFG is not in the current directory; "" for none.
std::string reportConfToRead(const ReportOptions& options, const std::string& servicePath);
