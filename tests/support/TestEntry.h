#pragma once

#include <QTest>

// The Qt Test tests of one folder share a program: each registers its entry under its
// file's name instead of defining main(), and the program's main() (TestEntry.cpp) runs
// the one its first argument names. Every test still runs in a process of its own.
namespace TestEntry {
using Run = int (*)(int argc, char *argv[]);
bool add(const char *file, Run run);
} // namespace TestEntry

// The entry's names carry a number of their own: several tests compile in one unit
// when their sources are batched.
#define ZT4_TEST_ENTRY(TestObject, ...) ZT4_TEST_ENTRY_NUMBERED(__COUNTER__, TestObject, __VA_ARGS__)
#define ZT4_TEST_JOIN_(a, b) a##b
#define ZT4_TEST_JOIN(a, b) ZT4_TEST_JOIN_(a, b)
#define ZT4_TEST_ENTRY_NUMBERED(number, TestObject, ...) \
    namespace { \
    int ZT4_TEST_JOIN(zt4RunThisTest, number)(int argc, char *argv[]) \
    { \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>(); \
        __VA_ARGS__ \
        TestObject tc; \
        QTEST_SET_MAIN_SOURCE_PATH \
        return QTest::qExec(&tc, argc, argv); \
    } \
    [[maybe_unused]] const bool ZT4_TEST_JOIN(zt4ThisTestAdded, number) = \
        TestEntry::add(__FILE__, ZT4_TEST_JOIN(zt4RunThisTest, number)); \
    }

#undef QTEST_MAIN
#define QTEST_MAIN(TestObject) ZT4_TEST_ENTRY(TestObject, QTEST_MAIN_SETUP())
#undef QTEST_GUILESS_MAIN
#define QTEST_GUILESS_MAIN(TestObject) ZT4_TEST_ENTRY(TestObject, QTEST_QAPP_SETUP(QCoreApplication))
