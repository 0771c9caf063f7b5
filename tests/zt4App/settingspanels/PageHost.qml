import QtQuick
import zt4App

// Stands where the settings page stands: records what a panel asks and answers the
// continuations the way the page does, calling one only when the service succeeded.
Item {
    id: _host

    property var calls: []
    property var pending: ({})

    objectName: "settingspage"
    anchors.fill: parent

    function reset() {
        calls = []
        pending = {}
    }

    // Records every signal of the panel; the last function argument waits for an answer.
    function watch(panel, signalNames) {
        for (const name of signalNames) {
            panel[name].connect(function () {
                const args = Array.prototype.slice.call(arguments)
                const next = args.length > 0 && typeof args[args.length - 1] === "function" ? args.pop() : null
                _host.calls.push({ "name": name, "args": args })
                if (next !== null)
                    _host.pending[name] = next
            })
        }
    }

    function names() {
        return calls.map(call => call.name)
    }

    function last(name) {
        for (let i = calls.length - 1; i >= 0; --i) {
            if (calls[i].name === name)
                return calls[i].args
        }
        return undefined
    }

    // The service's answer: an error shows the page's error dialog and leaves the panel where it is.
    function answer(name, err, value) {
        const next = pending[name]
        delete pending[name]
        if (!next)
            return false
        if (err)
            Utils.showErrorDialog(_host, err, "")
        else if (value === undefined)
            next()
        else
            next(value)
        return true
    }
}
