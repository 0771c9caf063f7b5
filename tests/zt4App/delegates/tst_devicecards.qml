import QtQuick
import QtTest
import Zt4Test
import zt4App
import "Shots.js" as Shots

Item {
    id: _root

    width: 1200
    height: 1400

    // What the placing screens lie on, for the grabs.
    Rectangle {
        anchors.fill: parent
        color: Theme.colorBackgroundPrimary
    }

    property var _signals: []

    function kkt(fields) {
        const row = {
            "index": 0, "uuid": "kkt-1", "name": "Бар", "type": "atol", "isConnected": true, "isBusy": false,
            "legalEntityName": "ООО Ромашка", "deviceModel": "АТОЛ 30Ф", "serialNumber": "00106700000001",
            "configurationVersion": "5.8.100", "ffdVersion": "1.2", "firmwareVersion": "5.8", "receiptLineLength": 48,
            "receiptLineLengthPix": 576, "fnNumber": "9999078900000001", "fnFfdVersion": "1.2",
            "fnContainsKeysUpdaterServerUri": true, "fnLivePhase": "fiscalMode", "fnNumberOfRegistrations": "1",
            "fnRegistrationsRemaining": "29", "fnValidityDate": 1767214800, "fnVersion": "fn-1.2",
            "fnCriticalError": false, "fnMemoryOverflow": false, "fnNeedReplacement": false, "fnOfdTimeout": false,
            "fnResourceExhausted": false, "fnStateDescription": "без ошибок", "shiftStateName": "closed",
            "modelCode": 57, "registrationNumber": "0000000001002292", "ofdName": "Такском",
            "lastSuccessConnectionAt": 0, "notSentCount": 3, "networkError": "", "ofdError": "<b>нет связи</b>",
            "fnError": ""
        }
        for (const key in fields)
            row[key] = fields[key]
        return row
    }

    Component { id: _kktComponent; KktDelegate {} }
    Component { id: _printerComponent; PrinterDelegate {} }
    Component { id: _scannerComponent; ScannerDelegate {} }
    Component { id: _acquiringComponent; AcquiringDelegate {} }
    Component { id: _scaleComponent; ScaleDelegate {} }
    Component { id: _displayComponent; OrderScreenAppDelegate {} }
    Component { id: _foundComponent; DeviceSearchDelegate {} }

    ListModel { id: _tasks }
    ListModel { id: _modules }

    Column {
        id: _lists

        width: 1100

        ListView {
            id: _taskList

            width: parent.width
            height: 500
            currentIndex: -1
            model: _tasks
            delegate: KktTaskDelegate {
                width: ListView.view.width
                onClicked: _taskList.currentIndex = _taskList.currentIndex === index ? -1 : index
                onRepeatClicked: uuid => _root._signals.push("repeat " + uuid)
            }
        }

        ListView {
            id: _moduleList

            width: parent.width
            height: 400
            currentIndex: -1
            model: _modules
            delegate: LmchzDelegate {
                width: ListView.view.width
                onArrowClicked: _moduleList.currentIndex = _moduleList.currentIndex === index ? -1 : index
                onInitClicked: id => _root._signals.push("init " + id)
            }
        }
    }

    Column {
        id: _cards

        width: 1100
    }

    Zt4TestCase {
        id: _case

        name: "DeviceCards"
        when: windowShown

        // Every item under root of that object name, in tree order.
        function findAll(root, name) {
            const found = []
            const walk = item => {
                if (!item)
                    return
                if (item.objectName === name)
                    found.push(item)
                const kids = item.children === undefined ? [] : item.children
                for (let i = 0; i < kids.length; ++i)
                    walk(kids[i])
            }
            walk(root)
            return found
        }

        function init() {
            _root._signals = []
            _tasks.clear()
            _modules.clear()
            _taskList.currentIndex = -1
            _moduleList.currentIndex = -1
        }

        function make(component, properties) {
            const props = Object.assign({ "width": 1100 }, properties)
            const item = createTemporaryObject(component, _cards, props)
            _cards.forceLayout()
            return item
        }

        function shot(item, name) {
            Shots.grabBothThemes(_case, Theme, item, name)
        }

        function visibleNames(card, names) {
            return names.filter(name => findChild(card, name).visible)
        }

        // The shift state word decides the buttons and the first fact; nothing else does.
        function test_kktShiftState_data() {
            return [
                { tag: "closed", state: "closed", label: "Закрыта", red: false, buttons: ["kkt.openShift", "kkt.ofdDiagnostics", "kkt.xReport", "kkt.syncTime"] },
                { tag: "opened", state: "opened", label: "Открыта", red: false, buttons: ["kkt.closeShift", "kkt.ofdDiagnostics", "kkt.xReport"] },
                { tag: "expired", state: "expired", label: "Смена истекла", red: true, buttons: ["kkt.closeShift", "kkt.ofdDiagnostics", "kkt.xReport"] },
                { tag: "unknown word", state: "Broken", label: "Broken", red: false, buttons: ["kkt.openShift", "kkt.ofdDiagnostics", "kkt.xReport", "kkt.syncTime"] },
                { tag: "empty", state: "", label: "", red: false, buttons: ["kkt.openShift", "kkt.ofdDiagnostics", "kkt.xReport", "kkt.syncTime"] }
            ]
        }

        function test_kktShiftState(data) {
            const card = make(_kktComponent, kkt({ "shiftStateName": data.state, "isConnected": false }))
            compare(visibleNames(card, ["kkt.openShift", "kkt.closeShift", "kkt.ofdDiagnostics", "kkt.xReport", "kkt.syncTime"]), data.buttons)
            const first = findChild(findChild(card, "kkt.detail0"), "kkt.detailValue")
            compare(first.text, data.label)
            compare(Qt.colorEqual(first.color, Theme.colorRed), data.red)
            compare(card.details.length, 17)
            // Disconnected registers keep every button.
            compare(findChild(card, "kkt.connection").text, "Не подключен")
            compare(findChild(card, "kkt.connection").type, "attention")
        }

        function test_kktCard() {
            const card = make(_kktComponent, kkt({ "legalEntityName": "" }))
            const spy = spyOn(card, "editClicked")
            compare(card.height, 44)
            verify(!findChild(card, "kkt.legalEntity").visible)
            // Moments by seconds, in Moscow time; 0 is the epoch, not a blank.
            compare(findChild(findChild(card, "kkt.detail9"), "kkt.detailValue").text, "00:00 01.01.2026")
            compare(findChild(findChild(card, "kkt.detail12"), "kkt.detailValue").text, "03:00 01.01.1970")
            compare(findChild(findChild(card, "kkt.detail13"), "kkt.detailValue").text, "3")
            // A register's error is shown as its text, never as markup.
            compare(findChild(findChild(card, "kkt.detail15"), "kkt.detailValue").textFormat, Text.PlainText)
            mouseClick(findChild(card, "kkt.name"))
            compare(card.isFullShow, false)
            mouseClick(findChild(card, "kkt.arrowArea"))
            verify(card.isFullShow)
            tryCompare(card, "height", 44 + findChild(card, "kkt.detail0").parent.height)
            mouseClick(findChild(card, "kkt.edit"))
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], "kkt-1")
            const open = spyOn(card, "openShiftClicked")
            mouseClick(findChild(card, "kkt.openShift"))
            compare(open.count, 1)
            shot(card, "KktDelegate")
            mouseClick(findChild(card, "kkt.arrowArea"))
            verify(!card.isFullShow)
        }

        function spyOn(target, name) {
            const spy = createTemporaryQmlObject("import QtTest; SignalSpy {}", _case)
            spy.target = target
            spy.signalName = name
            return spy
        }

        function task(fields) {
            const row = { "uuid": "t-1", "kktName": "Бар", "updatedAt": 1709640000, "taskName": "OpenShift",
                          "isCompleted": false, "jsonTask": "{\"type\":\"openShift\"}", "jsonAnswer": "",
                          "errorCode": 0, "errorMessage": "" }
            for (const key in fields)
                row[key] = fields[key]
            return row
        }

        function taskRow(index) {
            _taskList.forceLayout()
            return _taskList.itemAtIndex(index === undefined ? 0 : index)
        }

        function test_taskLabels_data() {
            return [
                { tag: "open shift", name: "OpenShift", label: "Открытие смены" },
                { tag: "status", name: "getDeviceStatus", label: "Запрос состояния ККТ" },
                { tag: "marking check", name: "BeginMarkingCodeValidation", label: "Начать проверку КМ" },
                { tag: "buffer", name: "ClearKmBuffer", label: "Очистить таблицу проверенных КМ ФН-М" },
                { tag: "fn table", name: "GetTableData", label: "Получение информации о ФН" },
                { tag: "x report unknown", name: "XReport", label: "XReport" },
                { tag: "letter case", name: "openshift", label: "openshift" },
                { tag: "custom", name: "CheckKm", label: "CheckKm" }
            ]
        }

        function test_taskLabels(data) {
            _tasks.append(task({ "taskName": data.name }))
            compare(findChild(taskRow(), "task.name").text, data.label)
        }

        function test_taskDetails_data() {
            return [
                { tag: "running", fields: {}, lines: ["task.command"], badge: "Не выполнена", repeat: true },
                { tag: "error of 4 characters", fields: { "errorCode": -3, "errorMessage": "Сбой" }, lines: ["task.errorCode", "task.command"], badge: "Не выполнена", repeat: true },
                { tag: "error of 5 characters", fields: { "errorCode": 12, "errorMessage": "Сбой!" }, lines: ["task.errorCode", "task.errorMessage", "task.command"], badge: "Не выполнена", repeat: true },
                { tag: "answer empty object", fields: { "isCompleted": true, "jsonAnswer": "{}" }, lines: ["task.command"], badge: "Выполнена", repeat: false },
                { tag: "answer abc", fields: { "isCompleted": true, "jsonAnswer": "abc" }, lines: ["task.command", "task.answer"], badge: "Выполнена", repeat: false }
            ]
        }

        function test_taskDetails(data) {
            _tasks.append(task(data.fields))
            const row = taskRow()
            compare(visibleNames(row, ["task.errorCode", "task.errorMessage", "task.command", "task.answer"]), data.lines)
            compare(findChild(row, "task.badge").text, data.badge)
            compare(findChild(row, "task.repeat").visible, data.repeat)
        }

        function test_taskRow() {
            _tasks.append(task({ "errorCode": 5, "errorMessage": "<img src='x'>Ошибка ФН" }))
            _tasks.append(task({ "uuid": "t-2", "isCompleted": true, "jsonAnswer": "{\"ok\":true}" }))
            const row = taskRow()
            compare(findChild(row, "task.time").text, "05 мар. 15:00:00")
            compare(row.height, 64)
            // The register's error text stays text; only the highlighted JSON is markup.
            const error = findChild(findChild(row, "task.errorMessage"), "task.detailValue")
            compare(error.textFormat, Text.PlainText)
            compare(error.text, "<img src='x'>Ошибка ФН")
            compare(findChild(findChild(row, "task.command"), "task.jsonValue").textFormat, TextEdit.RichText)
            mouseClick(findChild(row, "task.repeat"))
            compare(_root._signals, ["repeat t-1"])
            mouseClick(findChild(row, "task.expand"))
            compare(_taskList.currentIndex, 0)
            tryVerify(() => row.height > 64 + 16, 30000)
            mouseClick(findChild(taskRow(1), "task.expand"))
            compare(_taskList.currentIndex, 1)
            tryCompare(row, "height", 64, 30000)
            shot(_taskList, "KktTaskDelegate")
        }

        // The family's members: icon, labels, action key and the signals' arguments.
        function test_memberTable_data() {
            return [
                { tag: "printer escpos", component: _printerComponent, props: { "uuid": "p-1", "name": "Кухня", "type": "pos", "jsonData": { "ip": "127.0.0.1" }, "actions": { "cashdrawer": true }, "info": [] },
                  label: "ESC/POS", expandable: true, edit: [], action: ["cashdrawer"], actionText: "Открыть денежный ящик" },
                { tag: "printer zpl", component: _printerComponent, props: { "uuid": "p-2", "name": "Этикетки", "type": "zpl", "jsonData": {}, "actions": { "cashdrawer": false }, "info": [] },
                  label: "ZLP", expandable: false, edit: [], action: [], actionText: "" },
                { tag: "printer of the register", component: _printerComponent, props: { "uuid": "p-3", "name": "Касса", "type": "kkt", "jsonData": {}, "actions": {}, "info": [] },
                  label: "ККТ", expandable: false, edit: [], action: [], actionText: "" },
                { tag: "hid scanner", component: _scannerComponent, props: { "uuid": "s-1", "name": "Сканер", "type": "keyboard", "jsonData": {}, "actions": { "calibrate": true }, "info": [{ "key": "GS1 символ", "value": "" }], "lastStatus": { "isError": true, "message": "Не откалиброван" } },
                  label: "HID", expandable: true, edit: ["s-1"], action: ["s-1", "calibrate"], actionText: "Калибровать" },
                { tag: "com scanner", component: _scannerComponent, props: { "uuid": "s-2", "name": "COM", "type": "com", "jsonData": {}, "actions": { "calibrate": false }, "info": [], "lastStatus": {} },
                  label: "COM", expandable: false, edit: ["s-2"], action: [], actionText: "" },
                { tag: "scanner of another kind", component: _scannerComponent, props: { "uuid": "s-3", "name": "?", "type": "usb", "jsonData": {}, "actions": {}, "info": [], "lastStatus": {} },
                  label: "unknown", expandable: false, edit: ["s-3"], action: [], actionText: "" },
                { tag: "sber", component: _acquiringComponent, props: { "uuid": "a-1", "name": "Пинпад", "type": "sber", "jsondata": {}, "actions": { "compare": true }, "lastStatus": {} },
                  label: "Сбербанк", expandable: true, edit: ["a-1"], action: ["a-1", "compare"], actionText: "Сверка" },
                { tag: "smartsale", component: _acquiringComponent, props: { "uuid": "a-2", "name": "Смарт", "type": "smartsale", "jsondata": {}, "actions": { "compare": true }, "lastStatus": {} },
                  label: "SmarSale", expandable: true, edit: ["a-2"], action: ["a-2", "compare"], actionText: "Сверка" },
                { tag: "yandex lunch", component: _acquiringComponent, props: { "uuid": "a-3", "name": "Ланч", "type": "yalunch", "jsondata": {}, "actions": {}, "lastStatus": {} },
                  label: "Ланч карта Яндекс", expandable: false, edit: ["a-3"], action: [], actionText: "" },
                { tag: "acquiring of another kind", component: _acquiringComponent, props: { "uuid": "a-4", "name": "?", "type": "other", "jsondata": {}, "actions": {}, "lastStatus": {} },
                  label: "", expandable: false, edit: ["a-4"], action: [], actionText: "" }
            ]
        }

        function test_memberTable(data) {
            const card = make(data.component, data.props)
            compare(findChild(card, "device.typeBadge").text, data.label)
            compare(card.isAvailableFull, data.expandable)
            compare(findChild(card, "device.expand").visible, data.expandable)
            const edit = spyOn(card, "editClicked")
            const remove = spyOn(card, "removeClicked")
            const action = spyOn(card, "actionClicked")
            const editButton = findChild(card, "device.edit")
            const editX = editButton.mapToItem(card, 0, 0).x
            mouseClick(editButton)
            mouseClick(findChild(card, "device.remove"))
            compare(edit.count, 1)
            compare(remove.count, 1)
            compare(edit.signalArguments[0].length === 0 ? [] : [edit.signalArguments[0][0]], data.edit)
            if (data.expandable) {
                mouseClick(findChild(card, "device.expand"))
                verify(card.isFullShow)
                tryCompare(card, "height", 44 + findChild(card, "device.action").parent.parent.height, 30000)
            }
            const button = findChild(card, "device.action")
            compare(button.visible, data.action.length > 0)
            if (button.visible) {
                compare(button.text, data.actionText)
                mouseClick(button)
                compare(action.count, 1)
                compare(Array.from(action.signalArguments[0]), data.action)
            }
            // Hidden or not, the expander's slot keeps the buttons in place.
            card.actions = {}
            compare(editButton.mapToItem(card, 0, 0).x, editX)
        }

        function test_scannerStatus_data() {
            return [
                { tag: "calibrated", status: { "isError": false, "message": "Откалиброван" }, visible: true, type: "secondary" },
                { tag: "not calibrated", status: { "isError": true, "message": "Не откалиброван" }, visible: true, type: "attention" },
                { tag: "no isError", status: { "message": "Готов" }, visible: true, type: "secondary" },
                { tag: "empty message", status: { "isError": true, "message": "" }, visible: false, type: "attention" },
                { tag: "empty object", status: {}, visible: false, type: "secondary" }
            ]
        }

        function test_scannerStatus(data) {
            const card = make(_scannerComponent, { "uuid": "s", "name": "Сканер", "type": "keyboard", "jsonData": {},
                                                   "actions": {}, "info": [], "lastStatus": data.status })
            const badge = findChild(card, "device.statusBadge")
            compare(badge.visible, data.visible)
            compare(badge.type, data.type)
        }

        function test_cardFamilyLook() {
            const printer = make(_printerComponent, { "uuid": "p-1", "name": "Кухонный принтер", "type": "pos", "jsonData": {},
                                                      "actions": { "cashdrawer": true },
                                                      "info": [{ "key": "Статус", "value": "Нет бумаги", "colorText": "#F3484A" },
                                                               { "key": "Модель", "value": "<b>TM-T20</b>" }] })
            const lines = findAll(printer, "device.infoValue")
            compare(lines.length, 2)
            verify(Qt.colorEqual(lines[0].color, "#F3484A"))
            verify(Qt.colorEqual(lines[1].color, Theme.colorTextPrimary))
            compare(lines[1].textFormat, Text.PlainText)
            mouseClick(findChild(printer, "device.expand"))
            tryCompare(printer, "height", 44 + 8 + findChild(printer, "device.action").height + lines[0].parent.height * 2 + 8, 30000)
            // Content gone while unfolded: the card stays open on its two spacers.
            printer.actions = {}
            printer.info = []
            tryCompare(printer, "height", 44 + 16, 30000)
            verify(!findChild(printer, "device.expand").visible)
            printer.actions = { "cashdrawer": true }
            const scale = make(_scaleComponent, { "uuid": "sc-1", "name": "Весы", "index": 0 })
            const display = make(_displayComponent, { "uuid": "d-1", "name": "", "ipAddress": "127.0.0.1", "isConnected": false })
            compare(findChild(display, "display.title").text, " : 127.0.0.1")
            compare(findChild(display, "display.state").text, "не подключен")
            verify(Qt.colorEqual(findChild(display, "display.state").color, Theme.colorRed))
            display.isConnected = true
            compare(findChild(display, "display.state").text, "подключен")
            const removed = spyOn(display, "removeClicked")
            mouseClick(findChild(display, "display.remove"))
            compare(Array.from(removed.signalArguments[0]), ["d-1", ""])
            const scaleEdit = spyOn(scale, "editClicked")
            mouseClick(findChild(scale, "scale.edit"))
            compare(scaleEdit.count, 1)
            Theme.theme = "light"
            compare(findChild(display, "display.remove").source, "qrc:/icons/trash-white.svg")
            compare(findChild(scale, "scale.remove").source, "qrc:/icons/trash-gray.svg")
            const scanner = make(_scannerComponent, { "uuid": "s-1", "name": "Сканер", "type": "keyboard", "jsonData": {},
                                                      "actions": { "calibrate": true }, "info": [{ "key": "GS1 символ", "value": "F8" }],
                                                      "lastStatus": { "isError": false, "message": "Откалиброван" } })
            const acquiring = make(_acquiringComponent, { "uuid": "a-1", "name": "Пинпад", "type": "sber", "jsondata": {},
                                                          "actions": { "compare": true }, "lastStatus": {} })
            mouseClick(findChild(scanner, "device.expand"))
            tryVerify(() => scanner.height > 100, 30000)
            shot(_cards, "DeviceCards")
        }

        function test_foundDevices_data() {
            return [
                { tag: "network printer", type: "Принтер", connection: "ip", ip: "192.168.1.20", port: 9100, mac: "48:00:44:44:66:55",
                  icon: "printer-gray.svg", address: "IP: 192.168.1.20:9100", link: "qrc:/icons/world-white.svg" },
                { tag: "register", type: "Ккт", connection: "ip", ip: "10.0.0.5", port: 5555, mac: "48:00:44:44:66:55",
                  icon: "terminal-gray.svg", address: "IP: 10.0.0.5:5555", link: "qrc:/icons/world-white.svg" },
                { tag: "unknown network device", type: "Неизвестное устройство", connection: "ip", ip: "10.0.0.9", port: 80, mac: "48:00:44:44:66:55",
                  icon: "warning-gray.svg", address: "IP: 10.0.0.9:80", link: "qrc:/icons/world-white.svg" },
                { tag: "bluetooth", type: "undefined", connection: "bluetooth", ip: "", port: 0, mac: "AA:BB:CC:DD:EE:FF",
                  icon: "warning-gray.svg", address: "bluetooth AA:BB:CC:DD:EE:FF", link: "qrc:/icons/bluetooth-white.svg" },
                { tag: "other link", type: "Весы", connection: "usb", ip: "", port: 0, mac: "m",
                  icon: "scale-gray.svg", address: "usb m", link: "" }
            ]
        }

        function test_foundDevices(data) {
            const row = make(_foundComponent, { "type": data.type, "connectionType": data.connection, "ip": data.ip,
                                                "port": data.port, "mac": data.mac })
            compare(findChild(row, "found.icon").source, "qrc:/icons/" + data.icon)
            compare(findChild(row, "found.title").text, data.type)
            compare(findChild(row, "found.address").text, data.address)
            compare(String(findChild(row, "found.connection").source), data.link)
            if (data.tag === "network printer")
                shot(row, "DeviceSearchDelegate")
        }

        function module(fields) {
            const row = { "legalEntityId": 5, "legalEntityName": "ООО Ромашка", "isConnected": false, "version": "",
                          "status": "", "operationMode": "", "inst": "", "requiresDownload": true, "lastSync": 0, "lastUpdate": 0 }
            for (const key in fields)
                row[key] = fields[key]
            return row
        }

        function moduleCard() {
            _moduleList.forceLayout()
            return _moduleList.itemAtIndex(0)
        }

        function lines(card) {
            return findAll(card, "lmchz.value").filter(item => item.parent.parent.visible).map(item => item.text)
        }

        function test_markingStatus_data() {
            return [
                { tag: "before the first answer", fields: {}, status: "", red: true, init: false, badge: "Отключен", lines: ["Требуется"] },
                { tag: "not configured", fields: { "status": "not_configured", "isConnected": true }, status: "Не отконфигурирован", red: true, init: true, badge: "Подключен", lines: ["Требуется"] },
                { tag: "ready", fields: { "status": "ready", "isConnected": true, "version": "1.2.0", "operationMode": "active", "inst": "abc", "requiresDownload": false },
                  status: "Готов", red: false, init: false, badge: "Подключен", lines: ["1.2.0", "Не требуется", "Штатный режим обслуживания", "abc"] },
                { tag: "service mode", fields: { "status": "initialization", "operationMode": "service" }, status: "Инициализация", red: false, init: false, badge: "Отключен",
                  lines: ["Требуется", "Cервисный режим обслуживания"] },
                { tag: "sync error, odd mode", fields: { "status": "sync_error", "operationMode": "odd" }, status: "Ошибка синхронизации", red: true, init: false, badge: "Отключен", lines: ["Требуется", "odd"] },
                { tag: "unknown error", fields: { "status": "unknown_error" }, status: "", red: true, init: false, badge: "Отключен", lines: ["Требуется"] }
            ]
        }

        function test_markingStatus(data) {
            _modules.append(module(data.fields))
            const card = moduleCard()
            const status = findChild(card, "lmchz.status")
            compare(status.text, data.status)
            compare(Qt.colorEqual(status.color, Theme.colorRed), data.red)
            compare(findChild(card, "lmchz.init").visible, data.init)
            compare(findChild(card, "lmchz.connection").text, data.badge)
            compare(lines(card), data.lines)
            compare(card.height, 53)
        }

        // Lines 5 and 6 come once their moments are known, in that order, and change in place.
        function test_markingMoments() {
            _modules.append(module({ "status": "not_configured", "version": "1.0" }))
            const card = moduleCard()
            compare(lines(card).length, 2)
            _modules.setProperty(0, "lastSync", 1709640000000)
            compare(card.categoryModel.map(line => line.title).slice(4), ["Последняя синхронизация"])
            _modules.setProperty(0, "lastUpdate", 1709643600000)
            compare(card.categoryModel.map(line => line.title).slice(4), ["Последнее обновление", "Последняя синхронизация"])
            compare(lines(card).slice(2), ["05 мар. 16:00", "05 мар. 15:00"])
            _modules.setProperty(0, "lastSync", 1709647200000)
            compare(lines(card).slice(2), ["05 мар. 16:00", "05 мар. 17:00"])
            mouseClick(findChild(card, "lmchz.legalEntity"))
            compare(_moduleList.currentIndex, -1)
            mouseClick(findChild(card, "lmchz.arrowArea"))
            compare(_moduleList.currentIndex, 0)
            tryVerify(() => card.height > 200, 30000)
            mouseClick(findChild(card, "lmchz.init"))
            compare(_root._signals, ["init 5"])
            shot(_moduleList, "LmchzDelegate")
        }
    }
}
