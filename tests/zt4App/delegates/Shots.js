.pragma library

// Grabs an item in both themes into the build's screenshots/, once its layout and its folding
// animations have come to rest: a column lays out over several frames, a card grows for 250 ms,
// so the size must hold for longer than that.
function grabBothThemes(testCase, theme, item, name) {
    let last = ""
    let since = 0
    testCase.tryVerify(() => {
        const now = [item.width, item.height, item.childrenRect.height,
                     item.contentHeight === undefined ? 0 : item.contentHeight].join(" ")
        if (now !== last) {
            last = now
            since = Date.now()
        }
        return Date.now() - since >= 400
    }, 30000)
    const before = theme.theme
    for (const themeName of ["dark", "light"]) {
        // A settled window has drawn its frame already; only a switch of theme needs a new one.
        if (theme.theme !== themeName) {
            theme.theme = themeName
            testCase.waitForRendering(item)
        }
        try {
            testCase.grabImage(item).save(Qt.application.arguments[0].replace(/\/[^\/]*\/[^\/]*$/, "/screenshots/")
                                          + name + "-" + themeName + ".png")
        } catch (error) {
            // No screenshot folder beside this run: nothing to keep.
        }
    }
    theme.theme = before
}
