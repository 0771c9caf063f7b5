import QtQuick
import QtTest

// The tests' TestCase. Its waits are Qt's own, bounded by 30 s unless a test names its
// bound: a loaded machine may take far longer than Qt's 5 s, and the bound only costs
// time when a test fails. A failed wait reports the test's own file and line.
TestCase {
    id: testCase

    readonly property int waitBoundMs: 30000

    // Names the caller of the wait (the base's own helper is out of reach here).
    TestUtil {
        id: caller
    }

    // The loop of Qt's waits, apart from the names a test may give its own functions.
    QtObject {
        id: bounded

        // A pass of the events, then a look every 50 ms until the bound.
        function waitUntil(done, timeout) {
            const bound = timeout ? timeout : testCase.waitBoundMs
            if (!done())
                testCase.wait(0)
            for (let waited = 0; waited < bound && !done(); waited += 50)
                testCase.wait(50)
        }
    }

    function tryCompare(obj, prop, ...args) {
        if (typeof prop != "string" && typeof prop != "number")
            qtest_fail("A property name as string or index is required for tryCompare", 1)
        if (args.length == 0)
            qtest_fail("A value is required for tryCompare", 1)
        const [value, timeout, msg] = args
        if (timeout !== undefined && typeof timeout != "number")
            qtest_fail("timeout should be a number", 1)
        bounded.waitUntil(() => qtest_compareInternal(obj[prop], value), timeout)
        const actual = obj[prop]
        if (!qtest_results.compare(qtest_compareInternal(actual, value), msg === undefined ? "property " + prop : msg,
                                   qtest_results.stringify(actual), qtest_results.stringify(value),
                                   caller.callerFile(), caller.callerLine()))
            throw new Error("QtQuickTest::fail")
    }

    function tryVerify(expressionFunction, timeout, msg) {
        if (!expressionFunction || !(expressionFunction instanceof Function))
            qtest_fail("First argument must be a function", 1)
        if (timeout && typeof timeout !== "number")
            qtest_fail("timeout argument must be a number", 1)
        if (msg && typeof msg !== "string")
            qtest_fail("message argument must be a string", 1)
        bounded.waitUntil(expressionFunction, timeout)
        if (!qtest_results.verify(expressionFunction(), msg === undefined ? "function returned false" : msg,
                                  caller.callerFile(), caller.callerLine()))
            throw new Error("QtQuickTest::fail")
    }

    // Asks for the frame it waits for: a window with nothing new to draw draws none, and the
    // wait would last its whole bound.
    function waitForRendering(item, timeout) {
        if (!qtest_verifyItem(item, "waitForRendering"))
            return
        if (item.Window.window)
            item.Window.window.update()
        return qtest_results.waitForRendering(item, timeout === undefined ? waitBoundMs : timeout)
    }

    function waitForItemPolished(item, timeout) {
        if (!item || typeof item !== "object")
            qtest_fail("First argument must be a valid Item; actual type is " + typeof item, 1)
        if (timeout !== undefined && typeof timeout != "number")
            qtest_fail("Second argument must be a number; actual type is " + typeof timeout, 1)
        return qtest_results.waitForItemPolished(item, timeout ? timeout : waitBoundMs)
    }
}
