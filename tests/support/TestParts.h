#pragma once

#include <QByteArray>
#include <QString>
#include <QtTest>

#include <map>

// A test program that runs for minutes is shared out among several CTest tests that ctest -j
// runs side by side: pos_add_test(... PARTS n) runs it n times with POS_TEST_PART set to "i/n"
// (i from 1 to n). Row k of each test function (counted from 0, a function without rows has
// row 0) belongs to part k mod n + 1. Without POS_TEST_PART every row is run.

// Whether row `row` (counted from 0) belongs to this part. A test's _data function may ask it
// to add only this part's rows.
inline bool Row_In_This_Part(int row) {
    static const QByteArray part = qgetenv("POS_TEST_PART");
    if (part.isEmpty())
        return true;
    const int slash = int(part.indexOf('/'));
    const int number = part.left(slash).toInt();
    const int parts = part.mid(slash + 1).toInt();
    return parts <= 0 || row % parts == number - 1;
}

// Whether the current row of the running test function belongs to this part.
inline bool In_This_Part() {
    static std::map<QString, int> rows;  // rows of each test function met so far
    return Row_In_This_Part(rows[QString::fromLatin1(QTest::currentTestFunction())]++);
}

// Skips the current row when another part of the run takes it.
#define SKIP_UNLESS_IN_THIS_PART()                        \
    do {                                                  \
        if (!In_This_Part())                              \
            QSKIP("run by another part of this program"); \
    } while (false)
