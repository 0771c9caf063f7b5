.pragma library

// A reference on the animation clock that Qt Quick's timers and animations run on, started at once:
// one of the product's started after it with a longer interval ends after it at any load (the clock
// moves them all by the same ticks, and those ending in one tick end in the order started), so a test
// tells "no sooner than" by order, with no clock of its own.
function start(testCase, parent, intervalMs) {
    return testCase.createTemporaryQmlObject(
        "import QtQuick; SequentialAnimation { id: reference; property bool ranOut: false; running: true; "
        + "PauseAnimation { duration: " + intervalMs + " } ScriptAction { script: reference.ranOut = true } }",
        parent)
}
