// Grabs `item` in the light and the dark theme into the build's screenshots/<name>-<theme>.png,
// for a person to look at; the theme goes back to what it was.
function grabBoth(testCase, item, name, theme) {
    const runner = Qt.application.arguments[0]
    const build = (runner.indexOf("/") < 0 ? "." : runner.substring(0, runner.lastIndexOf("/"))) + "/.."
    const before = theme.theme
    for (const current of ["light", "dark"]) {
        theme.theme = current
        testCase.waitForRendering(item)
        try {
            testCase.grabImage(item).save(build + "/screenshots/" + name + "-" + current + ".png")
        } catch (error) {
            console.warn(error)
        }
    }
    theme.theme = before
}
