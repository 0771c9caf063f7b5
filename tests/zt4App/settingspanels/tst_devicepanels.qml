import QtQuick
import QtQuick.Controls
import QtTest
import Zt4Test
import zt4App
import "../delegates/Shots.js" as Shots

// The device panels as the settings page holds them, over the real register and printer
// registries and forms and the real task journal: what each request asks of the page, and
// that the stack moves only on the page's answer.
Item {
    id: _root

    width: 1280
    height: 800

    Rectangle {
        anchors.fill: parent
        color: Theme.colorBackgroundMain
    }

    PageHost {
        id: _host
    }

    ListModel { id: _scanners }
    ListModel { id: _scales }
    ListModel { id: _acquirings }
    ListModel { id: _displays }

    QtObject {
        id: _testScanner

        property string gs1Text: ""
        property string scanText: ""
        property bool isSuccess: false
        property var ends: []

        function accepted() { ends.push("accepted") }
        function rejected() { ends.push("rejected") }
    }

    QtObject {
        id: _testScale

        property real scale: 0
        property var ends: []

        function accepted() { ends.push("accepted") }
        function rejected() { ends.push("rejected") }
    }

    Component {
        id: _kktPanel

        KktSettingsWidget {
            anchors.fill: parent
            devicesModel: world.kktFactory
            settingsModel: world.kktSettings
            taskModel: world.kktTasks
        }
    }

    Component {
        id: _printerPanel

        PrinterSettingsWidget {
            anchors.fill: parent
            devicesModel: world.printFactory
            settingsModel: world.printSettings
        }
    }

    Component {
        id: _scannerPanel

        ScannersSettingsWidget {
            property bool hasScanner: true

            anchors.fill: parent
            devicesModel: _scanners
            settingsModel: world.printSettings
            testScanner: hasScanner ? _testScanner : null
        }
    }

    Component {
        id: _scalePanel

        ScaleSettingsWidget {
            property bool hasScale: true

            anchors.fill: parent
            devicesModel: _scales
            settingsModel: world.printSettings
            testScale: hasScale ? _testScale : null
        }
    }

    Component {
        id: _acquiringPanel

        AcquiringSettingsWidget {
            anchors.fill: parent
            devicesModel: _acquirings
            settingsModel: world.printSettings
        }
    }

    Component {
        id: _displayPanel

        OrderScreenAppSettingsWidget {
            anchors.fill: parent
            devicesModel: _displays
            settingsModel: world.printSettings
        }
    }

    Zt4TestCase {
        id: _case

        name: "DevicePanels"
        when: windowShown

        readonly property var kktSignals: ["addClicked", "editClicked", "saveClicked", "removeClicked", "taskManagerClicked",
            "backSettingsClicked", "repeatTaskClicked", "openShiftClicked", "closeShiftClicked", "ofdDiagnosticsClicked",
            "xReportClicked", "syncTime"]

        function initTestCase() {
            verify(world.fill())
            _scanners.append({ "uuid": "s-1", "name": "Сканер <i>1</i>", "type": "com", "jsonData": "", "info": [], "lastStatus": [], "actions": [] })
            _scales.append({ "uuid": "w-1", "name": "Весы", "index": 0 })
            _acquirings.append({ "uuid": "a-1", "name": "Терминал", "type": "sber", "jsondata": "", "lastStatus": [], "actions": [] })
            _displays.append({ "ipAddress": "127.0.0.1", "isConnected": false, "uuid": "o-1", "name": "Экран у кассы" })
        }

        function init() {
            _host.reset()
            world.newRegister()
            world.newPrinter()
            _testScanner.gs1Text = ""
            _testScanner.scanText = ""
            _testScanner.isSuccess = false
            _testScanner.ends = []
            _testScale.scale = 0
            _testScale.ends = []
        }

        function cleanup() {
            closeErrorDialogs()
        }

        function panel(component, signalNames, properties) {
            const item = createTemporaryObject(component, _host, properties === undefined ? {} : properties)
            _host.watch(item, signalNames)
            waitForRendering(item)
            return item
        }

        // A row of a list just shown is placed over the next frames (its layout, its height): the
        // finger goes down once the target has stood still, shown and sized, for 300 ms.
        function tapWhenStill(target) {
            let last = ""
            let since = 0
            tryVerify(() => {
                const at = target.mapToItem(null, 0, 0)
                const now = [at.x, at.y, target.width, target.height, target.visible].join(" ")
                if (now !== last) {
                    last = now
                    since = Date.now()
                }
                return target.visible && target.width > 0 && target.height > 0 && Date.now() - since >= 300
            }, 30000)
            mouseClick(target)
        }

        function settle(item) {
            tryVerify(() => !item.stack.busy, 30000)
        }

        function rowOf(item, uuid) {
            const list = findChild(item, "kktwidget.kktview") || findChild(item, "devicelistview.list")
            tryVerify(() => list.count > 0, 30000)
            for (let i = 0; i < list.count; ++i) {
                const row = list.itemAtIndex(i)
                if (row && row.uuid === uuid)
                    return row
            }
            return null
        }

        // The first item of that name shown over the window, in any open dialog.
        function shownInOverlay(name) {
            const walk = item => {
                if (item.objectName === name && item.visible)
                    return item
                for (let i = 0; i < item.children.length; ++i) {
                    const found = walk(item.children[i])
                    if (found)
                        return found
                }
                return null
            }
            return walk(Overlay.overlay)
        }

        function shownErrorTitle() {
            const title = shownInOverlay("statusdialog.title")
            return title ? title.text : ""
        }

        function closeErrorDialogs() {
            for (;;) {
                const accept = shownInOverlay("statusdialog.accept_button")
                if (!accept)
                    return
                mouseClick(accept)
                tryVerify(() => shownInOverlay("statusdialog.accept_button") !== accept, 30000)
            }
        }

        // Add pushes at once; edit and save move only when the page answers; a failed edit
        // keeps the list, a failed save the form; back tells the page, then pops.
        function test_registerForm() {
            const item = panel(_kktPanel, kktSignals)
            compare(item.stack.currentItem, findChild(item, "kktwidget.kktview").parent.parent)

            mouseClick(findChild(item, "settingspage.button_add"))
            settle(item)
            compare(_host.names(), ["addClicked"])
            compare(item.stack.currentItem, item.form)
            compare(item.form.title, "Добавление устройства")
            Shots.grabBothThemes(_case, Theme, item, "KktSettingsWidget-form")

            mouseClick(findChild(item.form, "devicesettingsview.back"))
            settle(item)
            compare(_host.names(), ["addClicked", "backSettingsClicked"])
            compare(item.stack.depth, 1)

            rowOf(item, "r-1").editClicked("stray")
            compare(_host.last("editClicked"), ["r-1"])
            compare(item.stack.depth, 1)
            verify(_host.answer("editClicked", "Устройство не найдено"))
            compare(item.stack.depth, 1)
            closeErrorDialogs()

            rowOf(item, "r-1").editClicked("r-1")
            verify(_host.answer("editClicked", null))
            settle(item)
            compare(item.stack.currentItem, item.form)
            compare(item.form.title, "Редактирование устройства")

            mouseClick(findChild(item.form, "settingspage.button_save"))
            compare(_host.last("saveClicked"), [false])
            compare(item.stack.currentItem, item.form)
            verify(_host.answer("saveClicked", "Имя уже занято"))
            compare(item.stack.currentItem, item.form)
            closeErrorDialogs()

            mouseClick(findChild(item.form, "devicesettingsview.saveAndCheck"))
            compare(_host.last("saveClicked"), [true])
            verify(_host.answer("saveClicked", null))
            settle(item)
            compare(item.stack.depth, 1)
        }

        // The question names the tapped register, as plain text; only "Удалить" sends its uuid.
        function test_registerRemoval() {
            const item = panel(_kktPanel, kktSignals)
            const dialog = findChild(item, "settingspage.status_dialog")
            rowOf(item, "r-2").removeClicked("r-2")
            tryVerify(() => dialog.opened, 30000)
            compare(dialog.text, "Вы действительно хотите удалить Зал <b>2</b>?")
            compare(findChild(dialog.contentItem, "statusdialog.title").textFormat, Text.PlainText)
            Shots.grabBothThemes(_case, Theme, _root, "KktSettingsWidget-removal")
            mouseClick(findChild(dialog.contentItem, "statusdialog.reject_button"))
            tryVerify(() => !dialog.visible, 30000)
            compare(_host.names(), [])

            // A row's own signal with a stray argument still names that row.
            rowOf(item, "r-1").removeClicked("stray")
            tryVerify(() => dialog.opened, 30000)
            compare(dialog.text, "Вы действительно хотите удалить Бар?")
            mouseClick(findChild(dialog.contentItem, "statusdialog.accept_button"))
            tryVerify(() => !dialog.visible, 30000)
            compare(_host.calls, [{ "name": "removeClicked", "args": ["r-1"] }])
        }

        // The list's commands go to the page with the register's uuid; the panel stays put.
        function test_registerCommands_data() {
            return [
                { tag: "open shift", signal: "openShiftClicked" },
                { tag: "x report", signal: "xReportClicked" },
                { tag: "sync time", signal: "syncTime" },
                { tag: "close shift", signal: "closeShiftClicked" }
            ]
        }

        function test_registerCommands(data) {
            const item = panel(_kktPanel, kktSignals)
            rowOf(item, "r-2")[data.signal]()
            compare(_host.calls, [{ "name": data.signal, "args": ["r-2"] }])
            compare(item.stack.depth, 1)
        }

        // The journal comes at once and its back returns to the list; the diagnostics come only
        // with the answer, which every later answer replaces, member by member.
        function test_journalAndDiagnostics() {
            const item = panel(_kktPanel, kktSignals)
            const journal = findChild(item, "kktsettingswidget.journal")
            const diagnostics = findChild(item, "kktsettingswidget.diagnostics")
            mouseClick(findChild(item, "kktsview.taskmanager"))
            settle(item)
            compare(_host.names(), ["taskManagerClicked"])
            compare(item.stack.currentItem, journal)
            tryCompare(findChild(journal, "kkttaskmanager.list"), "count", 2, 30000)
            Shots.grabBothThemes(_case, Theme, item, "KktTaskManagerWidget")
            tapWhenStill(findChild(findChild(journal, "kkttaskmanager.task.t-1"), "task.repeat"))
            compare(_host.last("repeatTaskClicked"), ["t-1"])
            mouseClick(findChild(journal, "kkttaskmanager.back"))
            settle(item)
            compare(item.stack.depth, 1)

            rowOf(item, "r-1").ofdDiagnosticsClicked()
            compare(_host.last("ofdDiagnosticsClicked"), ["r-1"])
            verify(_host.answer("ofdDiagnosticsClicked", "Нет связи с ККТ"))
            compare(item.stack.depth, 1)
            closeErrorDialogs()

            rowOf(item, "r-1").ofdDiagnosticsClicked()
            verify(_host.answer("ofdDiagnosticsClicked", null, JSON.stringify({
                "notSentCount": 4, "networkDescription": "<b>сеть</b>", "dataForSendIsEmpty": true,
                "notSentFirstDocDateTime": "2024-03-05T10:07:00" })))
            settle(item)
            compare(item.stack.currentItem, diagnostics)
            compare(diagnostics.notSentCount, 4)
            compare(diagnostics.networkDescription, "<b>сеть</b>")
            compare(diagnostics.dataForSendIsEmpty, true)
            compare(diagnostics.model.length, 12)
            Shots.grabBothThemes(_case, Theme, item, "KktsDiagnosticsView")
            mouseClick(findChild(diagnostics, "kktsdiagnosticsview.back"))
            settle(item)
            compare(item.stack.depth, 1)

            // Another register's answer without those members: their defaults again.
            rowOf(item, "r-2").ofdDiagnosticsClicked()
            verify(_host.answer("ofdDiagnosticsClicked", null, JSON.stringify({ "ofdCode": 7 })))
            settle(item)
            compare(diagnostics.notSentCount, 0)
            compare(diagnostics.networkDescription, "")
            compare(diagnostics.dataForSendIsEmpty, false)
            compare(diagnostics.ofdCode, 7)
            compare(diagnostics.model.length, 11)
            compare(diagnostics.model[10].value, "Нет")
        }

        // A printer's action answers through the panel's own continuation: only an error shows.
        function test_printerAction() {
            const item = panel(_printerPanel, ["addClicked", "editClicked", "saveClicked", "removeClicked", "actionClicked"])
            const row = rowOf(item, "p-2")
            row.actionClicked("cashdrawer")
            compare(_host.last("actionClicked"), ["p-2", "cashdrawer"])
            _host.pending["actionClicked"]("Действие не поддерживается")
            tryVerify(() => shownErrorTitle() === "Ошибка!", 30000)
            closeErrorDialogs()
            row.removeClicked()
            const dialog = findChild(item, "devicepanel.removal")
            tryVerify(() => dialog.opened, 30000)
            compare(dialog.text, "Вы действительно хотите удалить Бар?")
            mouseClick(findChild(dialog.contentItem, "statusdialog.accept_button"))
            compare(_host.last("removeClicked"), ["p-2"])
            Shots.grabBothThemes(_case, Theme, item, "PrinterSettingsWidget")
        }

        // "Сохранить" pops the form alone; "Сохранить и проверить" pops it and opens the check.
        function test_checkDialogs_data() {
            return [
                { tag: "scanner, save", component: _scannerPanel, needCheck: false, dialog: "scannerssettingswidget.calibration" },
                { tag: "scanner, save and check", component: _scannerPanel, needCheck: true, dialog: "scannerssettingswidget.calibration" },
                { tag: "scale, save", component: _scalePanel, needCheck: false, dialog: "scalesettingswidget.check" },
                { tag: "scale, save and check", component: _scalePanel, needCheck: true, dialog: "scalesettingswidget.check" }
            ]
        }

        function test_checkDialogs(data) {
            const item = panel(data.component, ["addClicked", "saveClicked"])
            const dialog = findChild(item, data.dialog)
            mouseClick(findChild(item, "settingspage.button_add"))
            settle(item)
            mouseClick(findChild(item.form, data.needCheck ? "devicesettingsview.saveAndCheck" : "settingspage.button_save"))
            compare(_host.last("saveClicked"), [data.needCheck])
            verify(!dialog.visible)
            verify(_host.answer("saveClicked", null))
            settle(item)
            compare(item.stack.depth, 1)
            if (data.needCheck)
                tryVerify(() => dialog.opened, 30000)
            else
                verify(!dialog.visible)
            if (dialog.visible) {
                dialog.close()
                tryVerify(() => !dialog.visible, 30000)
            }
        }

        // The weight with three decimals, counted to each reading; none while there is no test object.
        function test_scaleWeight() {
            const item = panel(_scalePanel, ["saveClicked"])
            const dialog = findChild(item, "scalesettingswidget.check")
            dialog.open()
            tryVerify(() => dialog.opened, 30000)
            const weight = findChild(dialog.contentItem, "scalesettingswidget.weight")
            compare(weight.text, "0,000")
            _testScale.scale = 1.5
            tryCompare(weight, "text", "1,500", 30000)
            Shots.grabBothThemes(_case, Theme, _root, "ScaleSettingsWidget-check")
            mouseClick(findChild(dialog.contentItem, "statusdialog.accept_button"))
            tryVerify(() => !dialog.visible, 30000)
            compare(_testScale.ends, ["accepted"])
            item.hasScale = false
            dialog.open()
            tryCompare(weight, "text", "0,000", 30000)
            dialog.close()
        }

        // What the calibration shows for a scan, and how the dialog ends the test.
        function test_calibration_data() {
            return [
                { tag: "before a scan", gs1: "", scan: "", success: false, line: "GS1 разделитель не найден", code: false },
                { tag: "serial scan with a separator", gs1: "\u001D", scan: "0104600439931256\u001D21ABC", success: true, line: "GS1 разделитель найден: {GS1}", code: true },
                { tag: "scan without a separator", gs1: "", scan: "0104600439931256", success: false, line: "GS1 разделитель не найден", code: true },
                { tag: "keyboard keys", gs1: "Ctrl + ]", scan: "01046\u001D21", success: true, line: "GS1 разделитель найден: Ctrl + ]", code: true },
                { tag: "keyboard found nothing", gs1: "Не найден!", scan: "0104600439931256", success: false, line: "GS1 разделитель не найден", code: true }
            ]
        }

        function test_calibration(data) {
            const item = panel(_scannerPanel, ["actionClicked"])
            const dialog = findChild(item, "scannerssettingswidget.calibration")
            rowOf(item, "s-1").actionClicked("stray", "calibrate")
            compare(_host.last("actionClicked"), ["s-1", "calibrate"])
            _host.pending["actionClicked"](null)
            tryVerify(() => dialog.opened, 30000)
            _testScanner.gs1Text = data.gs1
            _testScanner.scanText = data.scan
            _testScanner.isSuccess = data.success
            compare(findChild(dialog.contentItem, "calibratescannerdialog.result").text, data.line)
            const code = findChild(dialog.contentItem, "calibratescannerdialog.code")
            compare(code.visible, data.code)
            compare(code.text.indexOf("{GS1}") >= 0, data.scan.indexOf("\u001D") >= 0)
            if (data.tag === "serial scan with a separator")
                Shots.grabBothThemes(_case, Theme, _root, "CalibrateScannerDialog")
            // A press outside the dialog ends the test as a rejection.
            mouseClick(_root, 5, 5)
            tryVerify(() => !dialog.visible, 30000)
            compare(_testScanner.ends, ["rejected"])
        }

        function test_calibrationRefused() {
            const item = panel(_scannerPanel, ["actionClicked"])
            const dialog = findChild(item, "scannerssettingswidget.calibration")
            rowOf(item, "s-1").actionClicked("s-1", "calibrate")
            _host.pending["actionClicked"]("Устройство не найдено")
            tryVerify(() => shownErrorTitle() === "Ошибка!", 30000)
            verify(!dialog.visible)
            closeErrorDialogs()
        }

        // The acquiring and display forms save without a check; displays have no edit at all.
        function test_saveOnlyForms_data() {
            return [
                { tag: "acquiring", component: _acquiringPanel, uuid: "a-1", edits: true, rowArgs: ["stray"] },
                { tag: "customer display", component: _displayPanel, uuid: "o-1", edits: false, rowArgs: ["stray", "stray"] }
            ]
        }

        function test_saveOnlyForms(data) {
            const item = panel(data.component, ["addClicked", "saveClicked", "removeClicked"])
            mouseClick(findChild(item, "settingspage.button_add"))
            settle(item)
            verify(!findChild(item.form, "devicesettingsview.saveAndCheck").visible)
            mouseClick(findChild(item.form, "settingspage.button_save"))
            compare(_host.last("saveClicked"), [])
            verify(_host.answer("saveClicked", null))
            settle(item)
            compare(item.stack.depth, 1)
            compare(item.editClicked !== undefined, data.edits)
            const row = rowOf(item, data.uuid)
            row.removeClicked.apply(row, data.rowArgs)
            const dialog = findChild(item, "devicepanel.removal")
            tryVerify(() => dialog.opened, 30000)
            compare(dialog.text.indexOf("stray"), -1)
            mouseClick(findChild(dialog.contentItem, "statusdialog.accept_button"))
            compare(_host.last("removeClicked"), [data.uuid])
            Shots.grabBothThemes(_case, Theme, item, data.tag === "acquiring" ? "AcquiringSettingsWidget" : "OrderScreenAppSettingsWidget")
        }
    }
}
