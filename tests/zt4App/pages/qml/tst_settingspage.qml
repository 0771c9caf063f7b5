import QtQuick
import QtQuick.Controls
import QtTest
import Zt4Test
import zt4App
import "../../delegates/Shots.js" as Shots

// The settings page over recording services: the sections by the device right and the marking
// switches, the panel of each entry, the device search stopped with its panel, the answers of the
// device forms and actions, and the long register operations that hold the page.
Item {
    id: _root

    width: 1280
    height: 800

    // A device service: what the page asked, and the callbacks still waiting, oldest first.
    component RecordingDevices: QtObject {
        property ListModel factory: ListModel {}
        property ListModel settings: ListModel {}
        property ListModel kktTaskModel: ListModel {
            property int updates: 0

            function update() {
                updates += 1
            }
        }
        property var testScale: null
        property var testScanner: null
        property var calls: []
        property var pending: []

        function record(call, callback) {
            calls = calls.concat([call])
            if (typeof callback === "function")
                pending = pending.concat([callback])
        }
        // Answers the oldest waiting callback with the given values.
        function reply(values) {
            const callback = pending[0]
            pending = pending.slice(1)
            callback.apply(null, values)
        }
        function reset() {
            calls = []
            pending = []
            kktTaskModel.updates = 0
        }

        function add() { record("add") }
        function edit(uuid, cb) { record("edit:" + uuid, cb) }
        function save(first, second) {
            if (typeof first === "function")
                record("save", first)
            else
                record("save:" + first, second)
        }
        function remove(uuid, cb) { record("remove:" + uuid, cb) }
        function runAction(uuid, type, cb) { record("runAction:" + uuid + ":" + type, cb) }
        function runActions(uuid, type, cb) { record("runActions:" + uuid + ":" + type, cb) }
        function stopUpdateSettings() { record("stopUpdateSettings") }
        function openKKtShift(uuid, cb) { record("openKKtShift:" + uuid, cb) }
        function closeKktShift(uuid, cb) { record("closeKktShift:" + uuid, cb) }
        function xReport(uuid, cb) { record("xReport:" + uuid, cb) }
        function syncDateTime(uuid, cb) { record("syncDateTime:" + uuid, cb) }
        function ofdDiagnostics(uuid, cb) { record("ofdDiagnostics:" + uuid, cb) }
    }

    RecordingDevices { id: _acquiring }
    RecordingDevices { id: _printers }
    RecordingDevices { id: _registers }
    RecordingDevices { id: _scales }
    RecordingDevices { id: _scanners }
    RecordingDevices { id: _displays }

    QtObject {
        id: _controller

        property bool userAccessDeviceInteraction: true
        property ListModel uiSettings: ListModel {}
        property ListModel deviceModel: ListModel {}
        property var themeModel: [{ "name": "Светлая", "action": "light" }, { "name": "Темная", "action": "dark" }]
        property var langModel: [{ "name": "Русский", "action": "ru_RU" }]
        property var currentLang: ({ "name": "Русский", "action": "ru_RU" })
        property var calls: []
        property var uiAnswer: null

        function startSearching() { calls = calls.concat(["start"]) }
        function stopSearching() { calls = calls.concat(["stop"]) }
        function loadUiSettings() { calls = calls.concat(["loadUi"]) }
        function saveUiSettings(cb) {
            calls = calls.concat(["saveUi"])
            uiAnswer = cb
        }
        function setTheme(theme) {
            calls = calls.concat(["theme:" + theme])
            Theme.theme = theme
        }
        function setLang(lang) { calls = calls.concat(["lang:" + lang]) }
    }

    QtObject {
        id: _online

        property bool enabled: true
        property bool isTest: false
        property ListModel legalEntityMarkirovkaModel: ListModel {
            ListElement { name: "ООО «Ромашка»"; rrEnabled: true }
            ListElement { name: "ИП Петров <b>бар</b>"; rrEnabled: false }
        }
        property ListModel cdnModel: ListModel {
            ListElement { name: "https://cdn01.example"; ping: 120; use: true }
            ListElement { name: "https://cdn02.example"; ping: 760; use: true }
            ListElement { name: "https://cdn03.example"; ping: 1500; use: false }
        }
    }

    QtObject {
        id: _offline

        property bool enabled: true
        property ListModel lmchzModel: ListModel {
            ListElement {
                legalEntityId: 7; legalEntityName: "ООО «Ромашка»"; isConnected: true; version: "1.4.2"
                status: "ready"; operationMode: "active"; inst: "lm-01"; requiresDownload: false
                lastSync: 1767225600; lastUpdate: 1767229200
            }
        }
        property var pending: null
        property int initialised: 0

        function initLmchz(legalEntityId, cb) {
            initialised = legalEntityId
            pending = cb
        }
    }

    QtObject {
        id: _mqtt

        property ListModel deviceModel: ListModel {
            ListElement { name: "Терминал 2"; uuid: "t-2"; type: "terminal"; isMaster: false; lastHeartbeat: 0 }
        }
    }

    StackView {
        id: _stack

        anchors.fill: parent
    }

    Component {
        id: _pageComponent

        SettingsPage {}
    }

    Component {
        id: _otherPage

        Item {}
    }

    Zt4TestCase {
        id: _case

        property var page: null

        name: "SettingsPage"
        when: windowShown

        function init() {
            appCore.settingsPage = _controller
            appCore.acquiringService = _acquiring
            appCore.printService = _printers
            appCore.kktService = _registers
            appCore.scaleService = _scales
            appCore.scanService = _scanners
            appCore.orderScreenAppService = _displays
            appCore.markOnlineService = _online
            appCore.markOfflineService = _offline
            appCore.mqttSyncDBService = _mqtt
            appCore.clearActions()
            for (const service of [_acquiring, _printers, _registers, _scales, _scanners, _displays])
                service.reset()
            _controller.userAccessDeviceInteraction = true
            _controller.calls = []
            _controller.uiAnswer = null
            _online.enabled = true
            _offline.enabled = true
            _offline.pending = null
            Theme.theme = "dark"
            page = _pageComponent.createObject(_root, { "width": _root.width, "height": _root.height })
            _stack.push(page, StackView.Immediate)
            settle()
        }

        // The side bar remade its entries on activation: once a frame is drawn after it, the
        // entries it gave up are gone and the new ones laid out, so a tap by name lands on the
        // entry on show.
        function settle() {
            verify(waitForRendering(page, 30000))
        }

        function cleanup() {
            for (const dialog of ["settingspage.error_dialog", "settingspage.success_dialog"]) {
                const shown = findChild(page, dialog)
                if (shown)
                    shown.destroy()
            }
            _stack.clear(StackView.Immediate)
            page.destroy()
            page = null
        }

        function named(name) {
            const found = findChild(page, name)
            verify(found, name)
            return found
        }

        function entry(action) {
            return named("settingswidget.entry." + action)
        }

        // A tap on the entry, scrolled into the side bar's view first as a finger would.
        function choose(action) {
            const target = entry(action)
            const flickable = named("settingswidget.flickable")
            const top = target.mapToItem(flickable.contentItem, 0, 0).y
            flickable.contentY = Math.max(0, Math.min(top, flickable.contentHeight + flickable.bottomMargin - flickable.height))
            mouseClick(target)
            return content()
        }

        function content() {
            return named("settingspage.content").item
        }

        // The page is left and shown again, as the stack does it.
        function revisit() {
            _stack.push(_otherPage, StackView.Immediate)
            _stack.pop(StackView.Immediate)
            settle()
        }

        function dialogShown(name, text, body) {
            const dialog = named(name)
            tryCompare(dialog, "opened", true)
            compare(dialog.text, text)
            compare(dialog.body, body)
            dialog.accept()
            tryVerify(() => findChild(page, name) === null)
        }

        function test_sections_data() {
            return [
                { tag: "all", right: true, online: true, offline: true,
                  devices: true, integrations: true, rr: true, lmchz: true },
                { tag: "no device right", right: false, online: true, offline: true,
                  devices: false, integrations: true, rr: true, lmchz: true },
                { tag: "online marking only", right: true, online: true, offline: false,
                  devices: true, integrations: true, rr: true, lmchz: false },
                { tag: "local module only", right: true, online: false, offline: true,
                  devices: true, integrations: true, rr: false, lmchz: true },
                { tag: "no marking: no integrations, Mqtt neither", right: false, online: false, offline: false,
                  devices: false, integrations: false, rr: false, lmchz: false }
            ]
        }

        // "Оборудование" by the device right, "Интеграции" by either marking service, "Дополнительно"
        // always; read when the page is shown and not followed until it is shown again.
        function test_sections(data) {
            _controller.userAccessDeviceInteraction = data.right
            _online.enabled = data.online
            _offline.enabled = data.offline
            revisit()
            compare(page.objectName, "settingspage")
            compare(page.headerTitle, "Настройки")
            compare(named("settingswidget.section.Оборудование").visible, data.devices)
            compare(named("settingswidget.section.Дополнительно").visible, true)
            compare(named("settingswidget.section.Интеграции").visible, data.integrations)
            compare(entry("open_rr").visible, data.rr)
            compare(entry("open_lmchz").visible, data.lmchz)
            compare(entry("open_mqtt").visible, data.integrations)
            for (const action of ["open_acquiring", "open_printer", "open_terminal", "open_scale", "open_scanner",
                                  "client_app", "open_search"])
                compare(entry(action).visible, data.devices)
            compare(content(), null)

            _controller.userAccessDeviceInteraction = !data.right
            _online.enabled = !data.online
            compare(named("settingswidget.section.Оборудование").visible, data.devices)
            compare(entry("open_rr").visible, data.rr)
            revisit()
            compare(named("settingswidget.section.Оборудование").visible, !data.right)
            compare(entry("open_rr").visible, !data.online)
        }

        // The entries' tiles: the pictures every entry names, the marking entries large on the brand colour.
        function test_entryLook() {
            const expected = {
                "open_acquiring": "acquiring-white.svg", "open_printer": "printer-white.svg",
                "open_terminal": "terminal-white.svg", "open_scale": "scale-white.svg",
                "open_scanner": "scanner-white.svg", "client_app": "person-white.svg",
                "open_search": "search-white.svg", "open_ui_settings": "interface-white.svg",
                "open_theme": "theme-white.svg", "open_language": "world-white.svg",
                "open_rr": "chz-logo.png", "open_lmchz": "chz-logo.png", "open_mqtt": "MQTT.png"
            }
            for (const action in expected) {
                compare(entry(action).image, "qrc:/icons/" + expected[action], action)
                const picture = findChild(entry(action), entry(action).isLargeIcon ? "setting.largeIcon" : "setting.tile")
                verify(picture.visible, action)
            }
            compare(entry("open_rr").isLargeIcon, true)
            compare(entry("open_rr").description, "Онлайн режим")
            compare(entry("open_lmchz").description, "Локальный модуль")
            verify(Qt.colorEqual(entry("open_mqtt").backgroundImageColor, "#EAEAEA"))
            verify(Qt.colorEqual(entry("open_printer").backgroundImageColor, Theme.colorGreen))
            verify(Qt.colorEqual(entry("open_theme").backgroundImageColor, Theme.colorOrange))
            verify(Qt.colorEqual(entry("open_lmchz").backgroundImageColor, Theme.colorBrand))
        }

        function test_panels_data() {
            return [
                { tag: "card terminals", action: "open_acquiring", panel: "AcquiringSettingsWidget" },
                { tag: "printers", action: "open_printer", panel: "PrinterSettingsWidget" },
                { tag: "registers", action: "open_terminal", panel: "KktSettingsWidget" },
                { tag: "scales", action: "open_scale", panel: "ScaleSettingsWidget" },
                { tag: "scanners", action: "open_scanner", panel: "ScannersSettingsWidget" },
                { tag: "customer displays", action: "client_app", panel: "OrderScreenAppSettingsWidget" },
                { tag: "device search", action: "open_search", panel: "DeviceSearchView" },
                { tag: "interface", action: "open_ui_settings", panel: "UiSettingsWidget" },
                { tag: "theme", action: "open_theme", panel: "SelectSettingsWidget" },
                { tag: "language", action: "open_language", panel: "SelectSettingsWidget" },
                { tag: "permissive mode", action: "open_rr", panel: "RrSettingsWidget" },
                { tag: "local module", action: "open_lmchz", panel: "LmchzSettingsWidget" },
                { tag: "mqtt", action: "open_mqtt", panel: "MqttDeviceWidget" }
            ]
        }

        // Each entry loads its panel and marks itself; choosing it again keeps the panel loaded;
        // leaving empties the content and the mark.
        function test_panels(data) {
            const panel = choose(data.action)
            verify(String(panel).startsWith(data.panel + "_QML"), String(panel))
            compare(panel.width, named("settingspage.content").width)
            compare(entry(data.action).isSelected, true)
            compare(choose(data.action), panel)
            if (data.action === "open_terminal")
                compare(panel.objectName, "settingspage.kktwidget")
            revisit()
            compare(content(), null)
            compare(entry(data.action).isSelected, false)
        }

        // The search stops when its panel gives way to another one or the page is left, not before.
        function test_searchStopsWithItsPanel() {
            const search = choose("open_search")
            search.startedSearching()
            compare(_controller.calls, ["start"])
            choose("open_search")
            compare(_controller.calls, ["start"])
            choose("open_theme")
            compare(_controller.calls, ["start", "stop"])

            choose("open_search").startedSearching()
            _stack.push(_otherPage, StackView.Immediate)
            compare(_controller.calls, ["start", "stop", "start", "stop"])
            _stack.pop(StackView.Immediate)

            // The view's own switch turned off stops it as well.
            choose("open_search").stoppedSearching()
            compare(_controller.calls, ["start", "stop", "start", "stop", "stop"])
            compare(content().deviceModel, _controller.deviceModel)
        }

        function test_registerOperations_data() {
            return [
                { tag: "open shift", signal: "openShiftClicked", call: "openKKtShift:r-1",
                  answer: [false, "Смена открыта"], dialog: "settingspage.success_dialog", text: "Успешно", body: "Смена открыта" },
                { tag: "open shift refused", signal: "openShiftClicked", call: "openKKtShift:r-1",
                  answer: ["Не удалось открыть смену", "Код ошибки: 68"], dialog: "settingspage.error_dialog",
                  text: "Не удалось открыть смену", body: "Код ошибки: 68" },
                { tag: "close shift", signal: "closeShiftClicked", call: "closeKktShift:r-1",
                  answer: [false, "Смена закрыта"], dialog: "settingspage.success_dialog", text: "Успешно", body: "Смена закрыта" },
                { tag: "X report", signal: "xReportClicked", call: "xReport:r-1",
                  answer: [false], dialog: "settingspage.success_dialog", text: "Успешно", body: "" },
                { tag: "X report without a register", signal: "xReportClicked", call: "xReport:r-1",
                  answer: ["Не удалось снять X-отчёт", "ККТ не найден"], dialog: "settingspage.error_dialog",
                  text: "Не удалось снять X-отчёт", body: "ККТ не найден" },
                { tag: "time", signal: "syncTime", call: "syncDateTime:r-1",
                  answer: [false, "Время на ККТ 'Бар' синхронизировано"], dialog: "settingspage.success_dialog",
                  text: "Успешно", body: "Время на ККТ 'Бар' синхронизировано" },
                { tag: "OFD diagnostics refused", signal: "ofdDiagnosticsClicked", call: "ofdDiagnostics:r-1",
                  answer: ["Не удалось выполнить диагностику ОФД", "ККТ не найден"], dialog: "settingspage.error_dialog",
                  text: "Не удалось выполнить диагностику ОФД", body: "ККТ не найден" }
            ]
        }

        // A long register operation holds the whole page until the register answers, success or failure.
        function test_registerOperations(data) {
            const panel = choose("open_terminal")
            const body = named("settingspage.body")
            let diagnostics = []
            if (data.signal === "ofdDiagnosticsClicked")
                panel.ofdDiagnosticsClicked("r-1", answer => diagnostics.push(answer))
            else
                panel[data.signal]("r-1")
            compare(_registers.calls, [data.call])
            compare(body.enabled, false)
            compare(named("settingspage.settingswidget").enabled, false)
            _registers.reply(data.answer)
            compare(body.enabled, true)
            dialogShown(data.dialog, data.text, data.body)
            compare(diagnostics, [])
        }

        // The diagnostics answer goes to the panel, which shows it; no dialog.
        function test_ofdDiagnosticsShown() {
            const panel = choose("open_terminal")
            panel.ofdDiagnosticsClicked("r-1", answer => panel.showDiagnostics(answer))
            compare(named("settingspage.body").enabled, false)
            _registers.reply([false, "{\"notSentCount\":3,\"ofdDescription\":\"Нет связи\"}"])
            compare(named("settingspage.body").enabled, true)
            compare(panel.ofdData.notSentCount, 3)
            compare(findChild(page, "settingspage.success_dialog"), null)
            compare(findChild(page, "settingspage.error_dialog"), null)
        }

        // The journal, the repeat of a task (its failure's message alone), and the form's way back.
        function test_registerJournal() {
            const panel = choose("open_terminal")
            panel.taskManagerClicked()
            compare(_registers.kktTaskModel.updates, 1)
            panel.repeatTaskClicked("t-1")
            compare(appCore.actions[appCore.actions.length - 1], { "name": "repeat_kkt_task", "args": { "uuid": "t-1" } })
            compare(named("settingspage.body").enabled, true)
            appCore.answer(["Нет связи с ККТ", "подробности"])
            dialogShown("settingspage.error_dialog", "Нет связи с ККТ", "")
            panel.repeatTaskClicked("t-2")
            appCore.answer([null])
            compare(findChild(page, "settingspage.error_dialog"), null)
            panel.backSettingsClicked()
            compare(_registers.calls, ["stopUpdateSettings"])
        }

        function test_deviceForms_data() {
            return [
                { tag: "card terminal edit refused", action: "open_acquiring", service: _acquiring, step: "edit",
                  answer: ["Эквайринг не найден"], call: "edit:a-1", goesOn: false, dialog: "Эквайринг не найден" },
                { tag: "card terminal saved", action: "open_acquiring", service: _acquiring, step: "save",
                  answer: [false], call: "save", goesOn: true },
                { tag: "printer edit", action: "open_printer", service: _printers, step: "edit",
                  answer: [], call: "edit:a-1", goesOn: true },
                { tag: "printer save refused", action: "open_printer", service: _printers, step: "saveChecked",
                  answer: ["Ошибка сохранения", "Нет связи с принтером"], call: "save:true", goesOn: false,
                  dialog: "Ошибка сохранения", body: "Нет связи с принтером" },
                { tag: "register saved", action: "open_terminal", service: _registers, step: "saveChecked",
                  answer: [undefined], call: "save:true", goesOn: true },
                { tag: "scale edit", action: "open_scale", service: _scales, step: "edit",
                  answer: [""], call: "edit:a-1", goesOn: true },
                { tag: "scanner save unchecked", action: "open_scanner", service: _scanners, step: "save",
                  answer: [false], call: "save:false", goesOn: true },
                { tag: "customer display saved", action: "client_app", service: _displays, step: "save",
                  answer: [false], call: "save", goesOn: true }
            ]
        }

        // A form's step goes on only when the service succeeded; a failure shows its title and text.
        function test_deviceForms(data) {
            const panel = choose(data.action)
            let wentOn = 0
            const next = () => { wentOn += 1 }
            if (data.step === "edit")
                panel.editClicked("a-1", next)
            else if (data.step === "saveChecked")
                panel.saveClicked(true, next)
            else if (data.action === "open_acquiring" || data.action === "client_app")
                panel.saveClicked(next)
            else
                panel.saveClicked(false, next)
            compare(data.service.calls, [data.call])
            data.service.reply(data.answer)
            compare(wentOn, data.goesOn ? 1 : 0)
            if (data.dialog)
                dialogShown("settingspage.error_dialog", data.dialog, data.body === undefined ? "" : data.body)
            else
                compare(findChild(page, "settingspage.error_dialog"), null)
        }

        // Adding and removing, the same for every kind; a failed removal is shown.
        function test_addAndRemove() {
            for (const [action, service] of [["open_acquiring", _acquiring], ["open_printer", _printers],
                                             ["open_terminal", _registers], ["open_scale", _scales],
                                             ["open_scanner", _scanners], ["client_app", _displays]]) {
                const panel = choose(action)
                panel.addClicked()
                panel.removeClicked("d-1")
                compare(service.calls, ["add", "remove:d-1"], action)
                service.reply([false])
                compare(findChild(page, "settingspage.error_dialog"), null, action)
            }
            _printers.reset()
            choose("open_printer").removeClicked("d-2")
            _printers.reply(["Не удалось удалить", "Принтер занят"])
            dialogShown("settingspage.error_dialog", "Не удалось удалить", "Принтер занят")
        }

        function test_deviceActions_data() {
            return [
                { tag: "reconciliation", action: "open_acquiring", service: _acquiring, call: "runActions:a-1:compare",
                  answer: [false, "Сверка выполнена успешно"], dialog: "settingspage.success_dialog",
                  text: "Сверка выполнена успешно", body: "" },
                { tag: "reconciliation failed", action: "open_acquiring", service: _acquiring, call: "runActions:a-1:compare",
                  answer: ["Ошибка", "Не удалось провести сверку итогов"], dialog: "settingspage.error_dialog",
                  text: "Ошибка", body: "Не удалось провести сверку итогов" },
                { tag: "cash drawer", action: "open_printer", service: _printers, call: "runAction:a-1:cashdrawer",
                  answer: [false, "Денежный ящик открыт"], dialog: "settingspage.success_dialog",
                  text: "Денежный ящик открыт", body: "" },
                // The printer service flags this failure with true: the dialog says "Ошибка", not "true".
                { tag: "no drawer on this printer", action: "open_printer", service: _printers,
                  call: "runAction:a-1:cashdrawer", answer: [true, "Действие не поддерживается"],
                  dialog: "settingspage.error_dialog", text: "Ошибка", body: "Действие не поддерживается" }
            ]
        }

        function test_deviceActions(data) {
            const panel = choose(data.action)
            if (data.action === "open_acquiring")
                panel.actionClicked("a-1", "compare")
            else
                panel.actionClicked("a-1", "cashdrawer", () => fail("the printer's next is not used"))
            compare(data.service.calls, [data.call])
            data.service.reply(data.answer)
            dialogShown(data.dialog, data.text, data.body)
        }

        // The scanner's calibration answers the panel's own callback; its form's way back stops the updater.
        function test_scannerActions() {
            const panel = choose("open_scanner")
            let answered = []
            panel.actionClicked("s-1", "calibrate", err => answered.push(err === undefined ? "ok" : err))
            compare(_scanners.calls, ["runAction:s-1:calibrate"])
            _scanners.reply([])
            compare(answered, ["ok"])
            panel.backSettingsClicked()
            compare(_scanners.calls, ["runAction:s-1:calibrate", "stopUpdateSettings"])
            compare(findChild(page, "settingspage.success_dialog"), null)
        }

        // The interface panel reads the stored options each time it is made; saving tells how it went.
        function test_interfaceSettings() {
            const panel = choose("open_ui_settings")
            compare(panel.settingsModel, _controller.uiSettings)
            compare(_controller.calls, ["loadUi"])
            choose("open_theme")
            choose("open_ui_settings").saveClicked(false)
            compare(_controller.calls, ["loadUi", "loadUi", "saveUi"])
            _controller.uiAnswer("database is locked")
            dialogShown("settingspage.error_dialog", "database is locked", "")
            content().saveClicked(false)
            _controller.uiAnswer()
            dialogShown("settingspage.success_dialog", "Настройки успешно сохранены", "")
        }

        // The theme list marks the theme in force and follows it; the language list the current language.
        function test_themeAndLanguage() {
            const themes = choose("open_theme")
            compare(themes.objectName, "settingspage.themes")
            compare(themes.currentAction, "dark")
            const light = findChild(themes, "selectsettingswidget.row.light")
            verify(light)
            mouseClick(light)
            compare(_controller.calls, ["theme:light"])
            compare(themes.currentAction, "light")
            verify(light.checked)
            const languages = choose("open_language")
            compare(languages.currentAction, "ru_RU")
            mouseClick(findChild(languages, "selectsettingswidget.row.ru_RU"))
            compare(_controller.calls, ["theme:light", "lang:ru_RU"])
        }

        // The side bar with every section, and the panels of the integrations, in both themes.
        function test_integrationsInBothThemes() {
            Shots.grabBothThemes(_case, Theme, page, "SettingsPage")
            for (const action of ["open_rr", "open_lmchz", "open_mqtt"]) {
                choose(action)
                Shots.grabBothThemes(_case, Theme, page, "SettingsPage-" + action.substring(5))
            }
        }

        // The marking panels are bound to their services; the local module's start tells how it went.
        function test_markingAndMqtt() {
            const rr = choose("open_rr")
            compare(rr.legalEntityModel, _online.legalEntityMarkirovkaModel)
            compare(rr.cdnModel, _online.cdnModel)
            compare(rr.isTestMode, false)
            const lmchz = choose("open_lmchz")
            compare(lmchz.model, _offline.lmchzModel)
            lmchz.initClicked(7)
            compare(_offline.initialised, 7)
            _offline.pending("", "Выполняется инициализация ЛМ ЧЗ")
            dialogShown("settingspage.success_dialog", "Успешно", "Выполняется инициализация ЛМ ЧЗ")
            lmchz.initClicked(8)
            _offline.pending("Ошибка", "Не удалось инициализировать ЛМ ЧЗ")
            dialogShown("settingspage.error_dialog", "Ошибка", "Не удалось инициализировать ЛМ ЧЗ")
            compare(choose("open_mqtt").model, _mqtt.deviceModel)
        }
    }
}
