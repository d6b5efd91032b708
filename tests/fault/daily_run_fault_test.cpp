// Every file call of a whole daily run is made to fail in turn.  The run
// must stop with the line and exit code of the step the call belongs to,
// leave each of its three files old or new, whole, and leave no temporary
// file and no open descriptor behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "call_places.h"
#include "fault_injection.h"
#include "node_files.h"
#include "support/scratch_dir.h"

namespace {

using fault::Operation;

const std::string banner = "\nKELBRO 1.5 for BBBS\n";
const std::string reading = " \xFE Reading logfile\n";
const std::string generating = " \xFE Generating ANSI-file\n";
const std::string completeRun = banner + reading + generating + " \xFE Done.\n";

struct Expected {
  int code;
  std::string console;
  bool dailyNew;
  bool historyNew;
  bool topNew;
};

const Expected complete{0, completeRun, true, true, true};

// A screen file's failure: before its temporary file exists it cannot be
// created; after that the writing failed.  Only the directory sync comes
// after the new file is in place.
Expected screenFailure(Place where, Operation operation, bool dailyNew, bool historyNew) {
  bool opening = operation == Operation::readLink || operation == Operation::inspect ||
                 operation == Operation::createNew;
  std::string line = opening ? " \xFE Error opening output file. Returning to DOS.\n"
                             : " \xFE Error writing output file. Returning to DOS.\n";
  bool isDaily = where.step == Step::dailyScreen;
  return {5, banner + reading + generating + line, isDaily ? where.afterRename : dailyNew,
          historyNew, !isDaily && where.afterRename};
}

Expected expectedFor(Place where, Operation operation) {
  const std::string output = banner + reading + generating;
  switch (where.step) {
    case Step::config:
      // Nothing the configuration could hold is lost when its close fails.
      if (operation == Operation::close)
        return complete;
      return {1, banner + " \xFE Error opening config file. Returning to DOS\n", false, false,
              false};
    case Step::log:
      if (operation == Operation::openRead)
        return {1, banner + " \xFE Error opening logfile. Returning to DOS.\n", false, false,
                false};
      if (operation == Operation::read)
        return {1, banner + reading + " \xFE Error reading logfile. Returning to DOS.\n", false,
                false, false};
      return complete;  // the whole log was read before its close
    case Step::dailyScreen:
      return screenFailure(where, operation, false, false);
    case Step::historyRead:
      return {6, output + " \xFE Error reading topdays datafile. Returning to DOS\n", true, false,
              false};
    case Step::historyWrite:
      if (operation == Operation::readLink || operation == Operation::inspect ||
          operation == Operation::createNew)
        return {6, output + " \xFE Error opening topdays datafile for writing. Returning to DOS\n",
                true, false, false};
      return {6, output + " \xFE Error writing topdays datafile. Returning to DOS\n", true,
              where.afterRename, false};
    case Step::topScreen:
      return screenFailure(where, operation, true, true);
    case Step::unknown:
      break;
  }
  ADD_FAILURE() << "a file call outside the run's files";
  return complete;
}

struct Reference {
  nodeFiles::Outputs before;
  nodeFiles::Outputs after;
  std::vector<fault::Call> calls;
};

// The run without a fault: what it writes and which calls it makes.
Reference referenceRun(bool withOldOutputs) {
  ScratchDir dir;
  nodeFiles::create(withOldOutputs);
  Reference reference;
  reference.before = nodeFiles::readOutputs();
  fault::reset();
  nodeFiles::Result result = nodeFiles::run();
  EXPECT_EQ(result.code, 0);
  EXPECT_EQ(result.console, completeRun);
  reference.calls = fault::calls();
  reference.after = nodeFiles::readOutputs();
  EXPECT_TRUE(reference.after.daily && reference.after.history && reference.after.top);
  EXPECT_FALSE(reference.after.history == reference.before.history);
  return reference;
}

TEST(FaultInjection, EveryFailingFileCallStopsCleanly) {
  struct Case {
    const char* name;
    bool withOldOutputs;
  };
  const Case cases[] = {
      {"existing history and screens", true},
      {"first run, no outputs yet", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reference reference = referenceRun(c.withOldOutputs);
    ASSERT_FALSE(::testing::Test::HasFailure());
    long k = 1;
    for (;; ++k) {
      ScratchDir dir;
      nodeFiles::create(c.withOldOutputs);
      fault::reset();
      fault::failCall(k);
      nodeFiles::Result result = nodeFiles::run();
      if (!fault::faultHit()) {
        EXPECT_EQ(result.code, 0);
        break;
      }
      ASSERT_LE(static_cast<std::size_t>(k), reference.calls.size())
          << "more calls than without a fault";
      const fault::Call& failed = reference.calls[static_cast<std::size_t>(k) - 1];
      SCOPED_TRACE("call " + std::to_string(k) + ": " + fault::operationName(failed.operation) +
                   " " + failed.path);
      // The run is the same as the reference up to the failing call.
      ASSERT_EQ(fault::calls()[static_cast<std::size_t>(k) - 1].path, failed.path);
      Expected expected =
          expectedFor(placeOf(reference.calls, static_cast<std::size_t>(k) - 1), failed.operation);
      EXPECT_EQ(result.code, expected.code);
      EXPECT_EQ(result.console, expected.console);
      nodeFiles::Outputs now = nodeFiles::readOutputs();
      const nodeFiles::Outputs& before = reference.before;
      const nodeFiles::Outputs& after = reference.after;
      nodeFiles::expectFile("daily screen", now.daily,
                            expected.dailyNew ? after.daily : before.daily);
      nodeFiles::expectFile("history", now.history,
                            expected.historyNew ? after.history : before.history);
      nodeFiles::expectFile("top-days screen", now.top, expected.topNew ? after.top : before.top);
      EXPECT_EQ(nodeFiles::listing(), nodeFiles::expectedListing(now));
      EXPECT_EQ(fault::openDescriptors(), 0);
    }
    // Every call of the run has failed once.
    EXPECT_EQ(static_cast<std::size_t>(k), reference.calls.size() + 1);
  }
}

}  // namespace
