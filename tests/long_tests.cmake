# Read by CTest after the tests discovered in kelbro_tests (their names in
# kelbro_tests_TESTS).  CTest starts the tests of higher COST first; before
# a build's first run it knows no test's time and starts them in the order
# they were found, so a long test found late ran alone at the end while the
# other cores had nothing left to do (on ARM under qemu the store's kill
# test started 319th of 371).  These run longest somewhere, with the
# seconds they took in the slowest of CI's suites (wine, qemu, ASan); once
# a build has run its tests, CTest takes their own times instead.
set(kelbro_long_tests
  EverySeed/ReportFiguresPartsSeeds.RandomTrickyLogsAgree/0 85
  EverySeed/ReportFiguresPartsSeeds.RandomTrickyLogsAgree/1 85
  EverySeed/ReportFiguresPartsSeeds.RandomTrickyLogsAgree/2 85
  EverySeed/ReportFiguresPartsSeeds.RandomTrickyLogsAgree/3 85
  ReportStore.AKillAtAnyCallLeavesTheStoreBeforeOrAfterTheRun 190
  ReportFiguresParts.FixedLogsAgree 150
  ScanDifferential.RandomTrickyLogsAgree 90
  ReportFiguresDifferential.RandomTrickyLogsAgree 55
  BackfillDifferential.RandomTrickyLogsAgree 38
  OverlappingRuns.TheHistoryIsAlwaysOneOfTheRunsResults 19
  ManyCallers.OneDayOfAMillionCallersScansAndSumsInTime 14
  ReportStoreWindow.ANightFromTheStoreWritesWhatTheLogsGive 13
  ReportStore.RotationsFollowedByMoreNightsKeepEveryDayAndCountNoneTwice 13
  Concurrency.NodesRunningAtOnceKeepTheirOwnFiles 9)
list(LENGTH kelbro_long_tests kelbro_long_count)
math(EXPR kelbro_long_last "${kelbro_long_count} - 1")
foreach(at RANGE 0 ${kelbro_long_last} 2)
  math(EXPR cost_at "${at} + 1")
  list(GET kelbro_long_tests ${at} name)
  list(GET kelbro_long_tests ${cost_at} cost)
  # A test that this build leaves out (the store's on Windows) has no cost.
  # (list(FIND): CTest reads this file under the old policies, without
  # if(IN_LIST).)
  list(FIND kelbro_tests_TESTS ${name} found)
  if(NOT found EQUAL -1)
    set_tests_properties(${name} PROPERTIES COST ${cost})
  endif()
endforeach()
