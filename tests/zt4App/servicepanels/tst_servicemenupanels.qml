import QtQuick
import QtQuick.Controls
import QtTest
import Zt4Test
import zt4App

// The service menu's pages: the settings page hands on only what was touched, the performance
// page's verdicts, and the SQL console and the table viewers on the real point.db and logs.db.
Item {
    id: _root

    width: 1100
    height: 760

    Rectangle {
        anchors.fill: parent
        color: Theme.colorBackgroundMain
    }

    Item {
        id: _host

        x: 8
        y: 8
        width: 900
        height: 720
    }

    Component {
        id: _settingsComponent

        DefaultSecretMenuWidget {
            width: _host.width
            height: _host.height
        }
    }

    Component {
        id: _deviceComponent

        DeviceSecretMenuWidget {
            width: _host.width
            height: _host.height
        }
    }

    // The service menu's wiring of the console and the viewers, as its page would bind them.
    Component {
        id: _consoleComponent

        SqlQueryWidget {
            width: _host.width
            height: _host.height
            resultQueryDataModel: host.deviceService.sqlQueryResultViewModel
            resultQueryDataColumns: host.deviceService.sqlQueryResultViewModel.columNames
            isQuerySucess: host.deviceService.isSqlQuerySuccess
            queryError: host.deviceService.sqlQueryError
            onNeedExecuteQuery: function (query) { host.deviceService.executeSqlQuery(query) }
        }
    }

    Component {
        id: _tablesComponent

        DBTableDataWidget {
            width: _host.width
            height: _host.height
            dbTableNames: host.deviceService.tableNames
            selectedTableColumns: host.deviceService.dbTableViewModel.columNames
            selectedTableData: host.deviceService.dbTableViewModel
            onTableSelected: function (table) { host.deviceService.dbTableViewModel.update(table) }
        }
    }

    Component {
        id: _logsComponent

        LogsDBViewWidget {
            width: _host.width
            height: _host.height
            dbTableNames: host.deviceService.logsDBColumns
            selectedTableColumns: host.deviceService.logsTableViewModel.columNames
            selectedTableData: host.deviceService.logsTableViewModel
            onTableSelected: function (table) { host.deviceService.logsTableViewModel.update(table, true) }
        }
    }

    SignalSpy {
        id: _spy
    }

    Zt4TestCase {
        name: "ServiceMenuPanels"
        when: windowShown

        // The panels, and their screenshots, are drawn in the interface's font.
        function test_interfaceFont() {
            compare(Qt.application.font.family, "Onest")
        }

        function shoot(item, name) {
            for (const theme of ["dark", "light"]) {
                Theme.theme = theme
                waitForRendering(item)
                try {
                    grabImage(item).save(Qt.application.arguments[0].replace(/\/[^\/]*\/[^\/]*$/, "/screenshots/") + name + "-" + theme + ".png")
                } catch (error) {
                    // No screenshot folder beside this run: nothing to keep.
                }
            }
            Theme.theme = "dark"
        }

        function cleanup() {
            Theme.theme = "dark"
            _spy.clear()
            _spy.target = null
            _spy.signalName = ""
        }

        function make(component, properties) {
            const widget = createTemporaryObject(component, _host, properties === undefined ? {} : properties)
            verify(widget !== null)
            return widget
        }

        function saved(widget) {
            let values = null
            widget.saveClicked.connect(function (v) { values = v })
            mouseClick(findChild(widget, "secretmenu.apply"))
            verify(values !== null)
            return JSON.stringify(values)
        }

        // What choosing an item in the list does: the index, then its signal.
        function pickLevel(widget, index) {
            const combo = findChild(widget, "secretmenu.lvlPushLog")
            combo.currentIndex = index
            combo.activated(index)
        }

        // The settings page

        function test_settingsSendTouchedKeys_data() {
            return [
                { tag: "nothing touched", clicks: [], level: -1, expected: {} },
                { tag: "on and back off", clicks: ["isFullscreen", "isFullscreen"], level: -1,
                  expected: { "isFullscreen": false } },
                { tag: "ssl switch under its key", clicks: ["ignoreSslError"], level: -1,
                  expected: { "ignoreSslError": true } },
                { tag: "https off", clicks: ["useHttps"], level: -1, expected: { "useHttps": false } },
                { tag: "level already shown", clicks: [], level: 3, expected: { "lvlPushLog": 3 } },
                { tag: "several", clicks: ["useMockMode", "useVirtualKeyboard"], level: 0,
                  expected: { "useMockMode": true, "useVirtualKeyboard": true, "lvlPushLog": 0 } }
            ]
        }

        function test_settingsSendTouchedKeys(data) {
            const widget = make(_settingsComponent)
            // The defaults are those of a fresh terminal.
            compare([widget.useHttps, widget.ignoreSslErros, widget.lvlPushLog, widget.isFullscreen,
                     widget.useVirtualKeyboard, widget.useMockMode], [true, false, 3, false, false, false])
            for (const key of data.clicks)
                mouseClick(findChild(widget, "secretmenu.switch." + key))
            if (data.level >= 0)
                pickLevel(widget, data.level)
            const sent = JSON.parse(saved(widget))
            compare(Object.keys(sent).sort(), Object.keys(data.expected).sort())
            for (const key in data.expected)
                compare(sent[key], data.expected[key], key)
        }

        // The switches show what the page binds until the user touches them.
        function test_settingsShowBoundValues() {
            const widget = make(_settingsComponent, { ignoreSslErros: true, useHttps: false, lvlPushLog: 1,
                                                      brokerHost: "127.0.0.1:18830", relayHost: "" })
            compare(findChild(widget, "secretmenu.host.broker").text, "127.0.0.1:18830")
            compare(findChild(widget, "secretmenu.host.relay").text, "не задан")
            compare(findChild(widget, "secretmenu.switch.ignoreSslError").checked, true)
            compare(findChild(widget, "secretmenu.switch.useHttps").checked, false)
            compare(findChild(widget, "secretmenu.lvlPushLog").currentText, "Info")
            widget.ignoreSslErros = false
            compare(findChild(widget, "secretmenu.switch.ignoreSslError").checked, false)
            shoot(widget, "DefaultSecretMenuWidget")
        }

        function test_settingsPing_data() {
            return [
                { tag: "500 is green", ping: 500, text: "500 мс", color: Theme.colorGreen },
                { tag: "501 is red", ping: 501, text: "501 мс", color: Theme.colorRed },
                { tag: "fast", ping: 12, text: "12 мс", color: Theme.colorGreen }
            ]
        }

        function test_settingsPing(data) {
            const widget = make(_settingsComponent)
            let next = null
            widget.pingClicked.connect(function (callback) { next = callback })
            const result = findChild(widget, "secretmenu.pingResult")
            compare(result.text, "")
            mouseClick(findChild(widget, "secretmenu.ping"))
            verify(typeof next === "function")
            next(2000)
            compare(result.color, Theme.colorRed)
            // Each answer replaces the one before.
            next(data.ping)
            compare(result.text, data.text)
            compare(result.color, data.color)
        }

        function test_settingsCommands_data() {
            return [
                { tag: "send", button: "secretmenu.sendDb", signal: "sendDbClicked" },
                { tag: "remove", button: "secretmenu.removeDb", signal: "removeDbClicked" }
            ]
        }

        function test_settingsCommands(data) {
            const widget = make(_settingsComponent)
            _spy.target = widget
            _spy.signalName = data.signal
            mouseClick(findChild(widget, data.button))
            compare(_spy.count, 1)
        }

        // The performance page

        function test_verdicts_data() {
            return [
                { tag: "0", score: 0, text: "Неизвестно", color: Theme.colorTextPrimary },
                { tag: "501", score: 501, text: "Отлично", color: Theme.colorGreen },
                { tag: "500", score: 500, text: "Хорошо", color: Theme.colorBrand },
                { tag: "400", score: 400, text: "Хорошо", color: Theme.colorBrand },
                { tag: "399", score: 399, text: "Удовлетворительно", color: Theme.colorOrange },
                { tag: "200", score: 200, text: "Удовлетворительно", color: Theme.colorOrange },
                { tag: "199", score: 199, text: "Плохо", color: Theme.colorRed },
                { tag: "-5", score: -5, text: "Плохо", color: Theme.colorRed },
                { tag: "not a number", score: "много", text: "Плохо", color: Theme.colorRed }
            ]
        }

        function test_verdicts(data) {
            const widget = make(_deviceComponent)
            const answer = widget.resultAnswer(data.score)
            compare(answer.text, data.text)
            compare(String(answer.color), String(data.color))
            if (typeof data.score === "number") {
                widget.threadInfo = [{ "name": "Один поток", "db_test": 1, "calc_test": 2, "list_test": 3, "full": 6 }]
                widget.totalScore = data.score
                compare(findChild(widget, "devicesecretmenu.verdict").text, data.text)
                compare(findChild(widget, "devicesecretmenu.verdict").color, data.color)
            }
        }

        // Rows there at entry read zeros, rows of a later run their scores; missing keys read 0 and
        // a nameless mode its placeholder; only an enabled button starts the test.
        function test_performanceRows() {
            const earlier = [{ "name": "Один поток", "db_test": 120, "calc_test": 80, "list_test": 60, "full": 260 },
                             { "name": "Много потоков", "db_test": 300, "calc_test": 200, "list_test": 100, "full": 600 }]
            const widget = make(_deviceComponent, { threadInfo: earlier, threadCount: 8, totalScore: 860 })
            const list = findChild(widget, "devicesecretmenu.list")
            tryVerify(() => list.count === 2, 30000)
            const scores = row => [0, 1, 2, 3].map(i => findChild(list.itemAtIndex(row), "test.score" + i).text)
            compare(scores(0), ["0", "0", "0", "0"])
            compare(findChild(list.itemAtIndex(1), "test.name").text, "Много потоков")
            compare(findChild(widget, "devicesecretmenu.threads").text, "Количество потоков: 8")
            compare(findChild(widget, "devicesecretmenu.total").text, "Всего: 860")
            compare(findChild(widget, "devicesecretmenu.verdict").text, "Отлично")

            widget.threadInfo = [{ "db_test": 10 }, earlier[1]]
            tryVerify(() => list.itemAtIndex(0) !== null && findChild(list.itemAtIndex(0), "test.name").text === "Название режима", 30000)
            compare(scores(0), ["10", "0", "0", "0"])
            compare(scores(1), ["300", "200", "100", "600"])
            // The list is as high as its rows and never scrolls.
            compare(list.height, list.contentHeight)

            _spy.target = widget
            _spy.signalName = "launchTestClicked"
            mouseClick(findChild(widget, "devicesecretmenu.launch"))
            compare(_spy.count, 0)
            widget.enabledButton = true
            mouseClick(findChild(widget, "devicesecretmenu.launch"))
            compare(_spy.count, 1)
            shoot(widget, "DeviceSecretMenuWidget")
        }

        function test_performanceEmpty() {
            const widget = make(_deviceComponent)
            compare(findChild(widget, "devicesecretmenu.results").visible, false)
        }

        // The console and the viewers on the real databases

        function cellTexts(view) {
            const table = findChild(view, "dbtabledataview.table")
            const model = table.model
            const rows = []
            for (let r = 0; r < model.rowCount(); ++r) {
                const cells = []
                for (let c = 0; c < model.columnCount(); ++c)
                    cells.push(model.data(model.index(r, c)))
                rows.push(cells)
            }
            return rows
        }

        // The cell's item, the column scrolled into view first.
        function cellItem(view, row, column) {
            const table = findChild(view, "dbtabledataview.table")
            // Columns are 150 wide until dragged otherwise.
            table.contentX = Math.max(0, Math.min(column * DpiSettings.scaling(150), table.contentWidth - table.width))
            tryVerify(() => table.itemAtCell(Qt.point(column, row)) !== null, 30000)
            return table.itemAtCell(Qt.point(column, row))
        }

        function test_consoleOutcome() {
            const widget = make(_consoleComponent)
            const status = findChild(widget, "sqlquery.status")
            // A console opened after a reset shows success and no table.
            compare(status.text, "Success")
            compare(status.color, Theme.colorGreen)

            findChild(widget, "sqlquery.input").text = "SELECT nope FROM nowhere"
            mouseClick(findChild(widget, "sqlquery.execute"))
            tryVerify(() => status.text.startsWith("Fail: "), 30000)
            verify(status.text.indexOf("nowhere") > 0, status.text)
            compare(status.color, Theme.colorRed)
            compare(status.textFormat, Text.PlainText)

            // The typed statement stays for the next run.
            findChild(widget, "sqlquery.input").text = "SELECT 1 AS one, '<b>два</b>' AS two"
            mouseClick(findChild(widget, "sqlquery.execute"))
            tryCompare(status, "text", "Success", 30000)
            compare(status.color, Theme.colorGreen)
            tryVerify(() => cellTexts(widget).length === 1, 30000)
            compare(cellTexts(widget), [["1", "<b>два</b>"]])
            compare(findChild(widget, "sqlquery.input").text, "SELECT 1 AS one, '<b>два</b>' AS two")
            const header = findChild(widget, "dbtabledataview.header")
            compare(header.model, ["one", "two"])
            shoot(widget, "SqlQueryWidget")

            // A success that left rows unshown says so beside it.
            widget.queryError = "Показано строк: 10\u00a0000, остальные не выведены"
            compare(status.text, "Success: Показано строк: 10\u00a0000, остальные не выведены")
            compare(status.color, Theme.colorGreen)
            shoot(widget, "SqlQueryWidget-rowsLeft")

            // An empty field is run like any statement.
            let sent = null
            widget.needExecuteQuery.connect(function (query) { sent = query })
            findChild(widget, "sqlquery.input").text = ""
            mouseClick(findChild(widget, "sqlquery.execute"))
            compare(sent, "")
        }

        function test_tableViewer() {
            verify(host.exec("DELETE FROM printer"))
            verify(host.exec("INSERT INTO printer (uuid, type, name, data, created_at) VALUES "
                             + "('p1', 'pos', '<b>Бар</b>', '{\"host\":\"10.0.0.5\",\"port\":9100,\"on\":true}', 5)"))
            const widget = make(_tablesComponent)
            const combo = findChild(widget, "dbtabledata.tables")
            tryVerify(() => combo.count > 0, 30000)
            // Nothing is loaded until a table is picked.
            compare(findChild(widget, "dbtabledataview.table").rows, 0)
            let picked = []
            widget.tableSelected.connect(function (table) { picked.push(table) })
            const printer = combo.find("printer")
            verify(printer >= 0)
            combo.currentIndex = printer
            combo.activated(printer)
            compare(picked, ["printer"])
            tryVerify(() => cellTexts(widget).length === 1, 30000)
            const columns = host.deviceService.dbTableViewModel.columNames
            compare(findChild(widget, "dbtabledataview.header").model, columns)
            const data = columns.indexOf("data")
            const name = columns.indexOf("name")
            const updated = columns.indexOf("updated_at")
            tryVerify(() => cellItem(widget, 0, data) !== null, 30000)

            // A JSON cell opens laid out and coloured.
            const popup = findChild(widget, "dbtabledataview.popup")
            const popupText = findChild(widget, "dbtabledataview.popupText")
            mouseClick(cellItem(widget, 0, data))
            compare(popup.opened, false)
            mouseDoubleClickSequence(cellItem(widget, 0, data))
            tryVerify(() => popup.opened, 30000)
            compare(popupText.textFormat, Text.RichText)
            verify(popupText.text.indexOf("<span") >= 0)
            verify(popupText.text.indexOf("10.0.0.5") > 0)
            shoot(_root, "DBTableDataWidget-json")
            popup.close()
            tryVerify(() => !popup.visible, 30000)

            // A name with markup and SQL NULL are plain.
            const cases = [[name, "<b>Бар</b>"], [updated, "NULL"]]
            for (const [column, text] of cases) {
                mouseDoubleClickSequence(cellItem(widget, 0, column))
                tryVerify(() => popup.opened, 30000)
                compare(popupText.textFormat, Text.PlainText)
                compare(popupText.text, text)
                popup.close()
                tryVerify(() => !popup.visible, 30000)
            }

            // Picking the shown table again reloads it and scrolls it to its top.
            verify(host.exec("INSERT INTO printer (uuid, type, name, created_at) VALUES ('p2', 'pos', 'Кухня', 6)"))
            const table = findChild(widget, "dbtabledataview.table")
            table.contentY = 20
            combo.activated(printer)
            compare(picked, ["printer", "printer"])
            compare(table.contentY, table.originY)
            tryVerify(() => cellTexts(widget).length === 2, 30000)

            // A row's bottom edge dragged down makes that row taller and moves the next one down;
            // the way back to the first row keeps the sideways position.
            table.contentX = 0
            const first = cellItem(widget, 0, 0)
            const second = cellItem(widget, 1, 0)
            const secondY = second.y
            const strip = findChild(first, "dbtabledataview.rowResizer")
            verify(strip !== null)
            // The strip follows the growing row, so the pointer is moved in the page's coordinates.
            const grip = strip.mapToItem(widget, strip.width / 2, strip.height / 2)
            mousePress(widget, grip.x, grip.y)
            for (let step = 1; step <= 6; ++step)
                mouseMove(widget, grip.x, grip.y + step * 5)
            mouseRelease(widget, grip.x, grip.y + 30)
            tryVerify(() => Math.abs(cellItem(widget, 0, 0).height - (DpiSettings.scaling(45) + 30)) < 2, 30000)
            tryVerify(() => Math.abs(cellItem(widget, 1, 0).y - (secondY + 30)) < 2, 30000)
            compare(cellItem(widget, 1, 1).height, DpiSettings.scaling(45))
            table.contentX = 40
            table.contentY = 10
            findChild(widget, "dbtabledata.table").moveToFirst()
            compare(table.contentY, table.originY)
            compare(table.contentX, 40)
            shoot(widget, "DBTableDataWidget")
        }

        function test_logsViewer() {
            verify(host.execLogs("INSERT INTO logs (timestamp, level, message, file, line, function, is_sync) "
                                 + "VALUES (1, 2, 'записано в журнал', NULL, 3, 'f', 0)"))
            const widget = make(_logsComponent)
            const combo = findChild(widget, "dbtabledata.tables")
            tryVerify(() => combo.find("logs") >= 0, 30000)
            combo.activated(combo.find("logs"))
            tryVerify(() => cellTexts(widget).some(row => row.indexOf("записано в журнал") >= 0), 30000)
            shoot(widget, "LogsDBViewWidget")
        }
    }
}
