import QtQuick
import QtQuick.Controls
import QtTest
import Zt4Test
import zt4App

Item {
    id: _root

    width: 1280
    height: 800

    RemoteControlDialog {
        id: _remoteDialog
    }

    RemoteBorder {
        id: _remoteBorder

        z: 100
        visible: false
    }

    MouseArea {
        id: _under

        x: 600
        y: 500
        width: 200
        height: 200
    }

    Component {
        id: _spyComponent

        SignalSpy {}
    }

    Zt4TestCase {
        id: _case

        name: "Remote"
        when: windowShown

        function spy(target, signalName) {
            return createTemporaryObject(_spyComponent, _case, { "target": target, "signalName": signalName })
        }

        function test_remoteStatuses_data() {
            return [
                { tag: "start", status: "start", view: "start" },
                { tag: "code", status: "wait_connect_receiver", data: "482 913", view: "wait_connect_receiver" },
                { tag: "error", status: "error_start", data: "Host not found", view: "error_start" },
                { tag: "other word", status: "video_connected", data: "x", view: "" }
            ]
        }

        function test_remoteStatuses(data) {
            _remoteDialog.open()
            tryCompare(_remoteDialog, "opened", true)
            _remoteDialog.setStatus(data.status, data.data)
            for (const view of ["start", "wait_connect_receiver", "error_start"])
                compare(findChild(_remoteDialog.contentItem, "remotecontroldialog." + view).visible, view === data.view, view)
            compare(findChild(_remoteDialog.contentItem, "remotecontroldialog.waiter").visible, data.view === "start")
            if (data.view === "wait_connect_receiver")
                compare(findChild(_remoteDialog.contentItem, "remotecontroldialog.code").text, data.data)
            if (data.view === "error_start")
                compare(findChild(_remoteDialog.contentItem, "remotecontroldialog.error").text, data.data)
            verify(findChild(_remoteDialog.contentItem, "remotecontroldialog.close").visible)
            // Only its user closes it.
            mouseClick(_root, 5, 5)
            verify(_remoteDialog.opened)
            const closeSpy = spy(_remoteDialog, "closeClicked")
            mouseClick(findChild(_remoteDialog.contentItem, "remotecontroldialog.close"))
            compare(closeSpy.count, 1)
            verify(_remoteDialog.opened)
            _remoteDialog.close()
            tryCompare(_remoteDialog, "visible", false)
            _remoteDialog.setStatus("start")
        }

        // The frame lets presses through but for its cross; the dot is centred on the pointer.
        function test_remoteBorder() {
            _remoteBorder.visible = true
            _remoteBorder.code = "482913"
            _remoteBorder.cursorVisible = true
            _remoteBorder.cursorX = 700
            _remoteBorder.cursorY = 600
            const dot = findChild(_remoteBorder, "remoteborder.cursor")
            compare([dot.x + dot.width / 2, dot.y + dot.height / 2], [700, 600])
            const tab = findChild(_remoteBorder, "remoteborder.tab")
            compare([tab.x, tab.width, tab.height], [(_root.width - 80) / 2, 80, 20])
            const pressed = spy(_under, "clicked")
            mouseClick(_under, 100, 100)
            compare(pressed.count, 1)
            const closed = spy(_remoteBorder, "closeClicked")
            mouseClick(findChild(_remoteBorder, "remoteborder.close"))
            compare(closed.count, 1)
            _remoteBorder.visible = false
        }
    }
}
