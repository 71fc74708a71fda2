#pragma once

// Included by the waiting helpers (WindowWait.h, QueuedEvents.h, LockWait.h); a test that uses
// QTRY_* without them includes it itself.
//
// How tests wait, so that the suite passes on a machine busy with other work (a two-core CI
// machine, eight engineers building beside it):
// - A test waits for the condition it needs (QTRY_*, QTest::qWaitFor, WindowWait.h, a process's
//   output, a row in the database), never for a fixed time: no QTest::qWait(N), sleep or
//   usleep standing for "long enough". A pause between polls of a condition is fine.
// - A deadline only bounds a hang; it never decides a pass. Deadlines are generous: QTRY_*
//   and the helpers' waits without one of their own give up after Wait_Deadline_Ms.
// - What happens after a key or a click is awaited: Press_Key returns once the buttons it set
//   going (a mnemonic's animated click) have clicked; what the program queued is run with
//   Run_Queued_Events before a check that nothing more comes.
// - Two actors are ordered by what they do, not by how fast they are: the second till is seen
//   waiting for the first's lock (Wait_Until_Waiting, LockWait.h) before the first commits; a
//   helper process is told when to stop instead of being outrun.
// - No timed checks: speed budgets live in bench/. An elapsed-time bound only tells "ends"
//   from "hangs" and is many times the expected time.
// - A test program that runs for minutes is split into several CTest tests that ctest -j runs
//   side by side (pos_add_test PARTS, TestParts.h); what they share is made once by a
//   FIXTURES_SETUP test. RESOURCE_LOCK or RUN_SERIAL only where tests truly share something.

#include <QtTest/qtestcase.h>

// The deadline of a wait that names none: long enough for a loaded two-core machine. (A QTRY
// check that fails looks on for twice as long to report how long it would have needed.)
inline constexpr int Wait_Deadline_Ms = 30000;

#undef QTRY_VERIFY
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, Wait_Deadline_Ms)
#undef QTRY_VERIFY2
#define QTRY_VERIFY2(expr, messageExpression) \
    QTRY_VERIFY2_WITH_TIMEOUT(expr, messageExpression, Wait_Deadline_Ms)
#undef QTRY_COMPARE
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, Wait_Deadline_Ms)
#undef QTRY_COMPARE_EQ
#define QTRY_COMPARE_EQ(left, right) QTRY_COMPARE_EQ_WITH_TIMEOUT(left, right, Wait_Deadline_Ms)
#undef QTRY_COMPARE_NE
#define QTRY_COMPARE_NE(left, right) QTRY_COMPARE_NE_WITH_TIMEOUT(left, right, Wait_Deadline_Ms)
#undef QTRY_COMPARE_LT
#define QTRY_COMPARE_LT(left, right) QTRY_COMPARE_LT_WITH_TIMEOUT(left, right, Wait_Deadline_Ms)
#undef QTRY_COMPARE_LE
#define QTRY_COMPARE_LE(left, right) QTRY_COMPARE_LE_WITH_TIMEOUT(left, right, Wait_Deadline_Ms)
#undef QTRY_COMPARE_GT
#define QTRY_COMPARE_GT(left, right) QTRY_COMPARE_GT_WITH_TIMEOUT(left, right, Wait_Deadline_Ms)
#undef QTRY_COMPARE_GE
#define QTRY_COMPARE_GE(left, right) QTRY_COMPARE_GE_WITH_TIMEOUT(left, right, Wait_Deadline_Ms)
