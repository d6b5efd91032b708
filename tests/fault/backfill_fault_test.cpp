// Every file call of a whole backfill is made to fail in turn.  The run must
// stop with the line and exit code of the step the call belongs to, leave
// the history and the top-days screen each old or new, whole, leave the
// daily screen alone, and leave no temporary file and no open descriptor
// behind.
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
using expectedLine::done;
using expectedLine::generating;
using expectedLine::reading;

// A failure once a replacement has written its file: where the file could
// not be named, the bytes go to a named temporary file instead; once the
// file is in place, a failed directory sync is only warned of.
bool replacementGoesOn(Place where, Operation operation) {
  return where.afterRename || operation == Operation::nameUnnamed;
}

// What the run must end with; a backfill never writes the daily screen.
// `entered` is the line that counts the days entered.
Expected expectedFor(Place where, Operation operation, const std::string& entered) {
  const Expected complete{0, banner + reading + entered + generating + done, false, true, true};
  auto stop = [](int code, const std::string& console, bool historyNew, bool topNew) {
    return Expected{code, console, false, historyNew, topNew};
  };
  switch (where.step) {
    case Step::config:
      // Nothing the configuration could hold is lost when its close fails.
      if (operation == Operation::close)
        return complete;
      return stop(1, banner + expectedLine::configError, false, false);
    case Step::logOpen:
      return stop(1, banner + expectedLine::logOpenError, false, false);
    case Step::logRead:
      return stop(1, banner + reading + expectedLine::logReadError, false, false);
    case Step::logClose:    // the whole log was read before its close
    case Step::preflight:   // what cannot be looked at, the output's own step meets
    case Step::lock:        // a run that cannot lock goes on, and says so
    case Step::screenLook:  // a look that fails only leaves its warning out
      return complete;
    case Step::historyRead:
      // Even an absent history is looked for, and a failure to look must
      // not start a new one over a history that may be there.
      return stop(6, banner + reading + expectedLine::historyReadError, false, false);
    case Step::historyWrite:
      if (replacementGoesOn(where, operation))
        return complete;
      if (isOpening(operation))
        return stop(6, banner + reading + expectedLine::historyOpenError, false, false);
      return stop(6, banner + reading + expectedLine::historyWriteError, false, false);
    case Step::topScreen: {
      if (replacementGoesOn(where, operation))
        return complete;
      std::string line =
          isOpening(operation) ? expectedLine::outputOpenError : expectedLine::outputWriteError;
      return stop(5, banner + reading + entered + generating + line, true, false);
    }
    case Step::dailyScreen:  // a backfill does not write it
    case Step::unknown:
      break;
  }
  ADD_FAILURE() << "a file call outside the backfill's files";
  return complete;
}

struct Case {
  const char* name;
  nodeFiles::OldOutputs old;
  std::string entered;  // the count line of the run without a fault
  Standing standing = {};
};

// A file system without files that have no name (some network and older
// ones) gets the temporary name from the start.
void noUnnamedFiles() { fault::failOn(Operation::createUnnamed, "", EOPNOTSUPP); }

TEST(FaultInjection, EveryFailingFileCallOfABackfillStopsCleanly) {
  const Case cases[] = {
      {"no history, no screens",
       {false, false, false},
       " \xFE Entered 12 days into the topdays list: 2026-12-08 to 2026-12-19.\n"},
      {"no history, older screens",
       {true, true, false},
       " \xFE Entered 12 days into the topdays list: 2026-12-08 to 2026-12-19.\n"},
      {"history nine nights behind, no screens",
       {false, false, true},
       " \xFE Entered 9 days into the topdays list: 2026-12-11 to 2026-12-19"
       ".\n"},
      {"history nine nights behind, older screens",
       {true, true, true},
       " \xFE Entered 9 days into the topdays list: 2026-12-11 to 2026-12-19"
       ".\n"},
      // Nothing to enter: the history is only read, the screen still made.
      {"history up to date, older screens",
       {true, true, true, {19, 12, 126}},
       " \xFE Entered 0 days into the topdays list.\n"},
      {"history nine nights behind, temporary files named from the start",
       {true, true, true},
       " \xFE Entered 9 days into the topdays list: 2026-12-11 to 2026-12-19.\n",
       noUnnamedFiles},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto setUp = [&c] { nodeFiles::create(c.old); };
    Reference reference = referenceRun(setUp, nodeFiles::backfill, c.standing);
    EXPECT_EQ(reference.result.code, 0);
    EXPECT_EQ(reference.result.console, banner + reading + c.entered + generating + done);
    EXPECT_TRUE(reference.after.history && reference.after.top);
    EXPECT_TRUE(reference.after.daily == reference.before.daily);
    // Whatever was entered, the history is up to date with yesterday.
    if (reference.after.history) {
      EXPECT_EQ(reference.after.history->substr(3, 3), std::string("\x13\x0C\x7E", 3));
    }
    ASSERT_FALSE(::testing::Test::HasFailure());
    sweepEveryCall(
        reference, setUp, nodeFiles::backfill,
        [&c](Place where, Operation operation) { return expectedFor(where, operation, c.entered); },
        c.standing);
  }
}

}  // namespace
