// Every file call of a whole daily run is made to fail in turn.  The run
// must stop with the line and exit code of the step the call belongs to (or
// go on, where a failure only costs a warning), leave each of its three
// files old or new, whole, and leave no temporary file and no open
// descriptor behind.
#include <gtest/gtest.h>

#include <string>

#include "call_places.h"
#include "fault_injection.h"
#include "fault_sweep.h"
#include "node_files.h"
#include "support/console_texts.h"

namespace {

using fault::Operation;

using expectedLine::banner;
using expectedLine::generating;
using expectedLine::reading;
const std::string completeRun = banner + reading + generating + expectedLine::done;

const Expected complete{0, completeRun, true, true, true};

// A failure once a replacement has written its file: where the file could
// not be named, the bytes go to a named temporary file instead; once the
// file is in place, a failed directory sync is only warned of.
bool replacementGoesOn(Place where, Operation operation) {
  return where.afterRename || operation == Operation::nameUnnamed;
}

// A screen file's failure: before its temporary file exists it cannot be
// created; after that the writing failed.
Expected screenFailure(Place where, Operation operation, bool dailyNew, bool historyNew) {
  if (replacementGoesOn(where, operation))
    return complete;
  std::string line =
      isOpening(operation) ? expectedLine::outputOpenError : expectedLine::outputWriteError;
  bool isDaily = where.step == Step::dailyScreen;
  return {5, banner + reading + generating + line, !isDaily && dailyNew, historyNew, false};
}

Expected expectedFor(Place where, Operation operation) {
  const std::string output = banner + reading + generating;
  switch (where.step) {
    case Step::config:
      // Nothing the configuration could hold is lost when its close fails.
      if (operation == Operation::close)
        return complete;
      return {1, banner + expectedLine::configError, false, false, false};
    case Step::logOpen:
      return {1, banner + expectedLine::logOpenError, false, false, false};
    case Step::logRead:
      // The reads, and the look at the log after them that tells whether
      // it stayed whole.
      return {1, banner + reading + expectedLine::logReadError, false, false, false};
    case Step::logClose:    // the whole log was read before its close
    case Step::preflight:   // what cannot be looked at, the output's own step meets
    case Step::lock:        // a run that cannot lock goes on, and says so
    case Step::screenLook:  // a look that fails only leaves its warning out
      return complete;
    case Step::dailyScreen:
      return screenFailure(where, operation, false, false);
    case Step::historyRead:
      return {6, output + expectedLine::historyReadError, true, false, false};
    case Step::historyWrite:
      if (replacementGoesOn(where, operation))
        return complete;
      if (isOpening(operation))
        return {6, output + expectedLine::historyOpenError, true, false, false};
      return {6, output + expectedLine::historyWriteError, true, false, false};
    case Step::topScreen:
      return screenFailure(where, operation, true, true);
    case Step::unknown:
      break;
  }
  ADD_FAILURE() << "a file call outside the run's files";
  return complete;
}

// A file system without files that have no name (some network and older
// ones) gets the temporary name from the start.
void noUnnamedFiles() { fault::failOn(Operation::createUnnamed, "", EOPNOTSUPP); }

TEST(FaultInjection, EveryFailingFileCallStopsCleanly) {
  struct Case {
    const char* name;
    bool withOldOutputs;
    Standing standing;
  };
  const Case cases[] = {
      {"existing history and screens", true, {}},
      {"first run, no outputs yet", false, {}},
      {"existing outputs, temporary files named from the start", true, noUnnamedFiles},
      {"first run, temporary files named from the start", false, noUnnamedFiles},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto setUp = [&c] { nodeFiles::create(c.withOldOutputs); };
    Reference reference = referenceRun(setUp, nodeFiles::run, c.standing);
    EXPECT_EQ(reference.result.code, 0);
    EXPECT_EQ(reference.result.console, completeRun);
    EXPECT_TRUE(reference.after.daily && reference.after.history && reference.after.top);
    EXPECT_FALSE(reference.after.history == reference.before.history);
    ASSERT_FALSE(::testing::Test::HasFailure());
    sweepEveryCall(reference, setUp, nodeFiles::run, expectedFor, c.standing);
  }
}

}  // namespace
