import QtQuick
import QtQuick.Controls
import QtTest
import Zt4Test
import zt4App
import "../delegates/Shots.js" as Shots

// The device form over the real register form, the OFD diagnostics, the task journal over the
// real journal, the device search, the local marking modules and the cash drawers.
Item {
    id: _root

    width: 1280
    height: 800

    Rectangle {
        anchors.fill: parent
        color: Theme.colorBackgroundMain
    }

    ListModel { id: _found }
    ListModel { id: _modules }
    ListModel { id: _emptyTasks }
    ListModel {
        id: _drawers

        ListElement { type: "kkt"; name: "Бар" }
        ListElement { type: "printer"; name: "Кухня <b>1</b>" }
        ListElement { type: "scale"; name: "Прочее" }
    }

    Component {
        id: _formComponent

        DeviceSettingsView {
            anchors.fill: parent
            model: world.kktSettings
        }
    }

    Component {
        id: _stackedFormComponent

        DeviceSettingsView {
            model: world.kktSettings
        }
    }

    Component {
        id: _stackComponent

        StackView {
            anchors.fill: parent
            initialItem: Item {}
        }
    }

    Component {
        id: _diagnosticsComponent

        KktsDiagnosticsView {
            anchors.fill: parent
        }
    }

    Component {
        id: _journalComponent

        KktTaskManagerWidget {
            anchors.fill: parent
            model: world.kktTasks
        }
    }

    Component {
        id: _searchComponent

        DeviceSearchView {
            deviceModel: _found
        }
    }

    Component {
        id: _modulesPanelComponent

        Item {
            width: 1100
            height: 500

            LmchzSettingsWidget {}
        }
    }

    Component {
        id: _modulesComponent

        LmchzView {
            width: 1100
            height: 700
            model: _modules
        }
    }

    Component {
        id: _drawersComponent

        CashdrawView {
            width: 900
            height: 400
            model: _drawers
        }
    }

    Zt4TestCase {
        id: _case

        name: "DeviceViews"
        when: windowShown

        SignalSpy { id: _spy }

        Component {
            id: _spyComponent

            SignalSpy {}
        }

        function initTestCase() {
            verify(world.fill())
        }

        function init() {
            world.newRegister()
            _spy.clear()
            _spy.target = null
        }

        function rows(form) {
            const repeater = findChild(form, "devicesettingsview.rows")
            const shown = []
            for (let i = 0; i < repeater.count; ++i)
                shown.push(repeater.itemAt(i))
            return shown
        }

        function row(form, title) {
            return rows(form).find(item => item.title === title)
        }

        // Each tab writes its level to the form and the rows follow the form's rows.
        function test_levels() {
            const form = createTemporaryObject(_formComponent, _root)
            waitForRendering(form)
            const counts = []
            for (const level of [2, 0, 1, 2]) {
                mouseClick(findChild(form, "devicesettingsview.tab." + level))
                waitForRendering(form)
                compare(Number(world.kktSettings.minUsefulLevel), level)
                compare(findChild(form, "devicesettingsview.tabs").currentIndex, level)
                compare(rows(form).map(item => item.title), world.rowNames(world.kktSettings))
                counts[level] = rows(form).length
            }
            verify(counts[0] < counts[1] || counts[1] < counts[2], counts.join(","))
            verify(counts[0] <= counts[1] && counts[1] <= counts[2], counts.join(","))
        }

        // A pushed form underlines the form's own level; popping it leaves the model's level alone.
        function test_pushShowsLevel() {
            const stack = createTemporaryObject(_stackComponent, _root)
            const form = createTemporaryObject(_stackedFormComponent, null)
            world.kktSettings.minUsefulLevel = 2
            stack.push(form)
            tryVerify(() => !stack.busy, 30000)
            compare(findChild(form, "devicesettingsview.tabs").currentIndex, 2)
            verify(findChild(findChild(form, "devicesettingsview.tab.2"), "zttabbutton.underline").color
                   === Theme.colorBrand)
            stack.pop()
            tryVerify(() => !stack.busy, 30000)
            compare(Number(world.kktSettings.minUsefulLevel), 2)
            world.kktSettings.minUsefulLevel = 0
            stack.push(form)
            tryVerify(() => !stack.busy, 30000)
            compare(findChild(form, "devicesettingsview.tabs").currentIndex, 0)
        }

        // Choosing another register kind rebuilds the rows: the kind's own items follow it,
        // one level under the choice.
        function test_variantRebuildsRows() {
            const form = createTemporaryObject(_formComponent, _root)
            const before = world.rowNames(world.kktSettings)
            const type = row(form, "Тип")
            compare(type.fieldOptions, ["Атол", "Кассатка"])
            type.bodyInputed("Кассатка")
            const after = world.rowNames(world.kktSettings)
            verify(JSON.stringify(after) !== JSON.stringify(before))
            compare(rows(form).map(item => item.title), after)
            compare(world.kktValue("type"), "kassatka")
            const typeIndex = after.indexOf("Тип")
            const sub = rows(form)[typeIndex + 1]
            compare(Number(sub.titleLevel), Number(row(form, "Тип").titleLevel) + 1)
            row(form, "Тип").bodyInputed("Атол")
            compare(world.rowNames(world.kktSettings), before)
        }

        // A failed check marks the field; typing into it clears the mark.
        function test_inputClearsError() {
            const form = createTemporaryObject(_formComponent, _root)
            row(form, "Название").bodyInputed("")
            verify(!world.validateRegister())
            compare(world.errorOf(world.kktSettings, "Название"), "Имя не может быть пустым")
            tryCompare(row(form, "Название"), "error", "Имя не может быть пустым", 30000)
            Shots.grabBothThemes(_case, Theme, form, "DeviceSettingsView-error")
            const input = findChild(row(form, "Название"), "settings.textField")
            input.forceActiveFocus()
            input.text = "Бар 3"
            input.editingFinished()
            compare(world.kktValue("name"), "Бар 3")
            compare(world.errorOf(world.kktSettings, "Название"), "")
            compare(row(form, "Название").error, "")
        }

        function test_saveButtons_data() {
            return [
                { tag: "with the check", visibleTest: true, buttons: ["devicesettingsview.saveAndCheck", "settingspage.button_save"], sent: [true, false] },
                { tag: "save only", visibleTest: false, buttons: ["settingspage.button_save"], sent: [false] }
            ]
        }

        function test_saveButtons(data) {
            const form = createTemporaryObject(_formComponent, _root, { "visibleTestButton": data.visibleTest })
            _spy.target = form
            _spy.signalName = "saveClicked"
            verify(findChild(form, "devicesettingsview.saveAndCheck").visible === data.visibleTest)
            for (const name of data.buttons)
                mouseClick(findChild(form, name))
            compare(_spy.signalArguments.map(args => args[0]), data.sent)
            const save = findChild(form, "settingspage.button_save")
            compare(Math.round(form.width - save.mapToItem(form, save.width, 0).x), DpiSettings.scaling(20))
        }

        // The defaults: eleven fixed rows; a date adds exactly its own row, after the container.
        function test_diagnostics() {
            const view = createTemporaryObject(_diagnosticsComponent, _root)
            compare(view.model.length, 11)
            compare(view.model.map(r => r.value), ["0", "0", "-", "0", "-", "0", "-", "0", "0", "0", "Нет"])
            view.notSentFirstDocDateTime = "2024-03-05T10:07:00"
            compare(view.model.length, 12)
            compare(view.model[11], { "key": "Дата и время первого неотправленного ФД", "value": "05 мар. 10:07" })
            view.notSentFirstDocDateTime = ""
            view.lastSuccessKeysUpdate = "2024-11-20T08:05:00"
            view.lastSuccessConnectionDateTime = "2024-11-21T09:00:00"
            compare(view.model.length, 13)
            compare(view.model.slice(11).map(r => r.key), ["Дата и время последнего успешного соединения с ОФД",
                                                           "Дата и время последнего обновления ключей"])
            compare(view.model[12].value, "20 нояб. 08:05")
        }

        // Rows open one at a time from their arrows; only an unfinished task can be repeated.
        function test_journal() {
            const journal = createTemporaryObject(_journalComponent, _root)
            const list = findChild(journal, "kkttaskmanager.list")
            tryCompare(list, "count", 2, 30000)
            tryVerify(() => findChild(journal, "kkttaskmanager.task.t-2") !== null, 30000)
            verify(findChild(findChild(journal, "kkttaskmanager.task.t-1"), "task.repeat").visible)
            verify(!findChild(findChild(journal, "kkttaskmanager.task.t-2"), "task.repeat").visible)
            findChild(journal, "kkttaskmanager.task.t-1").clicked()
            compare(list.currentIndex, 0)
            findChild(journal, "kkttaskmanager.task.t-2").clicked()
            compare(list.currentIndex, 1)
            findChild(journal, "kkttaskmanager.task.t-2").clicked()
            compare(list.currentIndex, -1)
            journal.model = _emptyTasks
            compare(list.count, 0)
            verify(list.headerItem !== null && list.headerItem.visible)
        }

        // Off at the start; each flip reports once and the hint and list follow.
        function test_search() {
            const view = createTemporaryObject(_searchComponent, _root, { "width": 900, "height": 500 })
            const started = createTemporaryObject(_spyComponent, _case, { "target": view, "signalName": "startedSearching" })
            const stopped = createTemporaryObject(_spyComponent, _case, { "target": view, "signalName": "stoppedSearching" })
            const list = findChild(view, "devicesearchview.list")
            const hint = findChild(view, "devicesearchview.hint")
            verify(!list.visible)
            compare(hint.text, "Включите поиск, чтобы подключить оборудование поблизости")
            mouseClick(findChild(view, "devicesearchview.switch"))
            compare([started.count, stopped.count], [1, 0])
            verify(list.visible)
            compare(list.count, 0)
            _found.append({ "type": "Принтер", "connectionType": "ip", "ip": "127.0.0.1", "port": 9100, "mac": "" })
            compare(list.count, 1)
            compare(hint.text, "Убедитесь, что на оборудовании, которое вы хотите подключить, включен режим сопряжения  ")
            Shots.grabBothThemes(_case, Theme, view, "DeviceSearchView")
            mouseClick(findChild(view, "devicesearchview.switch"))
            compare([started.count, stopped.count], [1, 1])
            verify(!list.visible)
            _found.clear()
        }

        // The panel hands its list to the view and passes each initialise request on, in order;
        // an empty list is an empty panel, and a long one scrolls inside it to its last row.
        function test_modulesPanel() {
            const host = createTemporaryObject(_modulesPanelComponent, _root)
            const panel = host.children[0]
            const list = findChild(panel, "lmchzview.list")
            compare(list.count, 0)
            Shots.grabBothThemes(_case, Theme, host, "LmchzSettingsWidget-empty")
            for (let id = 1; id <= 8; ++id) {
                _modules.append({ "index": id - 1, "legalEntityId": id, "legalEntityName": "Юр. лицо " + id, "isConnected": id % 2 === 0,
                                  "version": "", "status": "", "operationMode": "", "inst": "", "requiresDownload": false,
                                  "lastSync": 0, "lastUpdate": 0 })
            }
            panel.model = _modules
            compare(list.count, 8)
            compare(list.x + list.parent.x, DpiSettings.scaling(24))
            compare(list.parent.width, panel.width - DpiSettings.scaling(48))
            compare(list.parent.y + list.parent.height, panel.height)
            _spy.target = null
            _spy.signalName = "initClicked"
            _spy.target = panel
            _spy.clear()
            list.parent.initClicked(3)
            list.parent.initClicked(5)
            compare(_spy.count, 2)
            compare(_spy.signalArguments[0][0], 3)
            compare(_spy.signalArguments[1][0], 5)
            list.positionViewAtEnd()
            const last = list.itemAtIndex(7)
            verify(last !== null)
            verify(last.y + last.height <= list.contentY + list.height + 1)
            Shots.grabBothThemes(_case, Theme, host, "LmchzSettingsWidget")
            _modules.clear()
        }

        function test_modulesAndDrawers() {
            for (const id of [1, 2]) {
                _modules.append({ "index": id - 1, "legalEntityId": id, "legalEntityName": "Юр. лицо " + id, "isConnected": false,
                                  "version": "", "status": "", "operationMode": "", "inst": "", "requiresDownload": false,
                                  "lastSync": 0, "lastUpdate": 0 })
            }
            const modules = createTemporaryObject(_modulesComponent, _root)
            const list = findChild(modules, "lmchzview.list")
            compare(list.currentIndex, -1)
            list.itemAtIndex(0).arrowClicked()
            compare(list.currentIndex, 0)
            list.itemAtIndex(1).arrowClicked()
            compare(list.currentIndex, 1)
            list.itemAtIndex(1).arrowClicked()
            compare(list.currentIndex, -1)
            list.itemAtIndex(0).arrowClicked()
            modules.model = []
            compare(list.currentIndex, -1)
            _modules.clear()

            const drawers = createTemporaryObject(_drawersComponent, _root)
            _spy.target = drawers
            _spy.signalName = "openClicked"
            const icons = []
            const dlist = findChild(drawers, "cashdrawview.list")
            for (let i = 0; i < dlist.count; ++i)
                icons.push(String(findChild(dlist.itemAtIndex(i), "cashdrawview.icon").source).replace("qrc:/icons/", ""))
            compare(icons, ["terminal-gray.svg", "printer-gray.svg", "warning-gray.svg"])
            mouseClick(findChild(drawers, "cashdrawview.open.0"))
            mouseClick(findChild(drawers, "cashdrawview.open.2"))
            compare(_spy.signalArguments.map(args => args[0]), [0, 2])
            verify(!dlist.interactive)
            Shots.grabBothThemes(_case, Theme, drawers, "CashdrawView")
        }
    }
}
