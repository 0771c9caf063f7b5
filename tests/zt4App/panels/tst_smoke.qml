import QtQuick
import QtTest

// Placeholder so the runner has a case until the panels' own cases land.
TestCase {
    name: "PanelsRunner"
    function test_runs() { verify(true) }
}
