import QtQuick
import QtQuick.Controls
import QtTest
import Zt4Test
import zt4App

// The warehouse page over a recording controller: the side menu by the stop-list right, the two
// views it loads, what their signals start, and the answer of a spill or a detach.
Item {
    id: _root

    width: 1280
    height: 800

    QtObject {
        id: _env

        property string currency: "₽"
    }

    ListModel {
        id: _kegs

        property var calls: []

        function filterByName(text) {
            calls = calls.concat(["name:" + text])
        }
        function sortByKey(key, ascending) {
            calls = calls.concat(["sort:" + key + ":" + ascending])
        }
        function filterByStatus(status) {
            calls = calls.concat(["status:" + status])
        }

        ListElement {
            uuid: "k-1"; name: "Пиво светлое"; quantity: 30; usedQuantity: 10.5; expiredAt: 1798761600
            rottedAt: 1800000000; opennedAt: 1767225600; createdAt: 1767000000; updatedAt: 0; deletedAt: 0
            markcode: ""; tapId: "1"; tapName: "Кран 1"
        }
    }
    ListModel {
        id: _menu

        ListElement { idRole: 13; nameRole: "Пиво светлое" }
    }
    ListModel {
        id: _taps

        ListElement { idRole: "2"; nameRole: "Кран 2" }
    }
    ListModel {
        id: _stopped

        property var calls: []

        function sortByKey(key, ascending) {
            calls = calls.concat(["sort:" + key + ":" + ascending])
        }
        function filterByCategoryId(id) {
            calls = calls.concat(["category:" + id])
        }

        ListElement { menuId: 10; name: "Борщ"; nameCategory: "Супы"; userName: "Анна"; updatedAt: 1767225600; isCheck: false }
    }
    ListModel {
        id: _categories

        ListElement { idRole: 1; nameRole: "Супы" }
    }

    QtObject {
        id: _stopList

        property var checks: []

        function fullChecked(checked) {
            checks = checks.concat([checked])
        }
    }

    QtObject {
        id: _controller

        property bool userAccessAddStopList: true
        property bool userAccessEditKeg: true
        property bool enableIsMarkingDxbx: false
        property bool isFullChecked: false
        property var filterKegViewModel: _kegs
        property var tapViewModel: _taps
        property var kegMenuViewModel: _menu
        property var menuCategoriesModel: _categories
        property var filterStopListMenuModel: _stopped
        property var stopListModel: _stopList
        property int enables: 0
        property int disables: 0

        function enabled() {
            enables += 1
        }
        function disabled() {
            disables += 1
        }
    }

    // The keg right as the user holds it: "a" held, "i" with another user's PIN (the question
    // waits for it), "d" denied (asked, it would never answer).
    QtObject {
        id: _access

        property string mark: "a"
        property var asked: []
        property var waiting: null

        function accessTo(name) {
            return mark !== "d"
        }
        function can(name, callback) {
            asked = asked.concat([name])
            if (mark === "a")
                callback(false)
            else if (mark === "i")
                waiting = callback
        }
    }

    StackView {
        id: _stack

        anchors.fill: parent
    }

    Component {
        id: _pageComponent

        WarehousePage {}
    }

    Component {
        id: _otherPage

        Item {}
    }

    Zt4TestCase {
        id: _case

        property var page: null

        name: "WarehousePage"
        when: windowShown

        function init() {
            appCore.qmlEnv = _env
            appCore.warehousePage = _controller
            appCore.userAccessService = _access
            appCore.clearActions()
            _access.mark = "a"
            _access.asked = []
            _access.waiting = null
            _controller.userAccessAddStopList = true
            _controller.enableIsMarkingDxbx = false
            _controller.enables = 0
            _controller.disables = 0
            _kegs.calls = []
            _stopped.calls = []
            _stopList.checks = []
            page = _pageComponent.createObject(_root, { "width": _root.width, "height": _root.height })
            _stack.push(page, StackView.Immediate)
        }

        function cleanup() {
            _stack.clear(StackView.Immediate)
            page.destroy()
            page = null
        }

        function named(name) {
            const found = findChild(page, name)
            verify(found, name)
            return found
        }

        function content() {
            return named("warehousepage.content").item
        }

        function lastAction() {
            return appCore.actions[appCore.actions.length - 1]
        }

        function shoot(name) {
            const runner = Qt.application.arguments[0]
            const build = (runner.indexOf("/") < 0 ? "." : runner.substring(0, runner.lastIndexOf("/"))) + "/.."
            for (const theme of ["light", "dark"]) {
                Theme.theme = theme
                waitForRendering(page)
                grabImage(page).save(build + "/screenshots/" + name + "-" + theme + ".png")
            }
            Theme.theme = "dark"
        }

        function test_sideMenuByRight_data() {
            return [
                { tag: "with the stop-list right", right: true, warehouse: true },
                { tag: "without it", right: false, warehouse: false }
            ]
        }

        // "Склад" only for a user with the stop-list right; "Алкоголь" always.
        function test_sideMenuByRight(data) {
            _controller.userAccessAddStopList = data.right
            compare(page.objectName, "warehousepage")
            compare(page.headerTitle, "Склад и алкоголь")
            compare(_controller.enables, 1)
            compare(named("settingswidget.section.Склад").visible, data.warehouse)
            compare(named("settingswidget.section.Алкоголь").visible, true)
            compare(content(), null)
            if (!data.right)
                shoot("WarehousePage")
        }

        // The kegs: their signals reach the model and the actions; leaving empties the right side.
        function test_kegs() {
            mouseClick(named("settingswidget.entry.open_keg"))
            const kegs = content()
            verify(kegs)
            compare(findChild(kegs, "kegswidget.add").visible, true)
            verify(findChild(kegs, "warehousepage.createkegdialog"))
            shoot("WarehousePage-kegs")
            kegs.searchTextChanged("пиво")
            kegs.sortClicked("name", true)
            kegs.statusFilterClicked(1)
            compare(_kegs.calls, ["name:пиво", "sort:name:true", "status:1"])
            kegs.createKegClicked()
            compare(lastAction(), { "name": "create_keg_action", "args": {} })
            kegs.editClicked("k-1")
            compare(lastAction(), { "name": "edit_keg_action", "args": { "keg_uuid": "k-1" } })
            kegs.attachClicked("k-1")
            compare(lastAction(), { "name": "attach_keg_action", "args": { "keg_uuid": "k-1" } })

            _stack.push(_otherPage, StackView.Immediate)
            compare(content(), null)
            compare(_controller.disables, 1)
            _stack.pop(StackView.Immediate)
            compare(content(), null)
            verify(!named("settingswidget.entry.open_keg").isSelected)
        }

        // With marking through the integrator the panel offers no add button, only the hint.
        function test_markingHidesTheAddButton() {
            _controller.enableIsMarkingDxbx = true
            mouseClick(named("settingswidget.entry.open_keg"))
            compare(findChild(content(), "kegswidget.add").visible, false)
            compare(findChild(content(), "kegswidget.docsinboxNote").visible, true)
        }

        function test_kegFlows_data() {
            return [
                { tag: "a spill too large", signal: "spill", flow: "spill_keg_flow",
                  args: { "keg_uuid": "k-1", "quantity": 25.5 }, answer: ["Нельзя списать больше, чем осталось"],
                  dialog: "warehousepage.error_dialog", text: "Нельзя списать больше, чем осталось" },
                { tag: "a spill", signal: "spill", flow: "spill_keg_flow", args: { "keg_uuid": "k-1", "quantity": 0.5 },
                  answer: [null], dialog: "warehousepage.success_dialog", text: "Успешно" },
                { tag: "a detach of a keg gone", signal: "detach", flow: "detach_keg_flow", args: { "keg_uuid": "k-1" },
                  answer: ["Неудалось найти кег", ""], dialog: "warehousepage.error_dialog", text: "Неудалось найти кег" },
                { tag: "a detach", signal: "detach", flow: "detach_keg_flow", args: { "keg_uuid": "k-1" },
                  answer: [false], dialog: "warehousepage.success_dialog", text: "Успешно" }
            ]
        }

        // A spill or a detach keeps the kegs still until the flow answers; the answer's first element
        // is the title of the error, shown without a body.
        function test_kegFlows(data) {
            mouseClick(named("settingswidget.entry.open_keg"))
            const kegs = content()
            if (data.signal === "spill")
                kegs.spillClicked("k-1", data.args.quantity)
            else
                kegs.detachClicked("k-1")
            compare(lastAction(), { "name": data.flow, "args": data.args })
            compare(kegs.enabled, false)
            appCore.answer(data.answer)
            compare(kegs.enabled, true)
            const dialog = named(data.dialog)
            tryCompare(dialog, "opened", true)
            compare(dialog.text, data.text)
            compare(dialog.body, "")
            dialog.accept()
            tryVerify(() => findChild(page, data.dialog) === null)
        }

        function test_kegRight_data() {
            return [
                { tag: "held", mark: "a", asked: ["edit_openned_keg"], before: 1 },
                { tag: "with a PIN", mark: "i", asked: ["edit_openned_keg"], before: 0 },
                { tag: "denied: the flow refuses", mark: "d", asked: [], before: 1 }
            ]
        }

        // A spill or a detach asks the keg right before it is dispatched: a PIN where the user's
        // own right is not enough; a denied right goes to the flow, whose refusal is shown.
        function test_kegRight(data) {
            _access.mark = data.mark
            mouseClick(named("settingswidget.entry.open_keg"))
            const kegs = content()
            for (const signal of ["spill", "detach"]) {
                appCore.clearActions()
                _access.asked = []
                if (signal === "spill")
                    kegs.spillClicked("k-1", 0.5)
                else
                    kegs.detachClicked("k-1")
                compare(_access.asked, data.asked)
                compare(appCore.actions.length, data.before)
                if (_access.waiting) {
                    _access.waiting(false)
                    _access.waiting = null
                }
                compare(appCore.actions.length, 1)
                compare(lastAction().name, signal + "_keg_flow")
                appCore.answer(["Недостаточно прав", "Действие недоступно этому пользователю"])
                const dialog = named("warehousepage.error_dialog")
                tryCompare(dialog, "opened", true)
                dialog.accept()
                tryVerify(() => findChild(page, "warehousepage.error_dialog") === null)
            }
        }

        // The stop list: its signals reach the models and "Удалить" runs the action without arguments.
        function test_stopList() {
            mouseClick(named("settingswidget.entry.open_stop_list"))
            const stops = content()
            verify(stops)
            shoot("WarehousePage-stoplist")
            stops.sortClicked("name", false)
            stops.categoryClicked(1)
            compare(_stopped.calls, ["sort:name:false", "category:1"])
            stops.allChecked(true)
            compare(_stopList.checks, [true])
            stops.removeItemsFromStopListClicked()
            compare(lastAction(), { "name": "change_stop_list_action", "args": {} })
        }
    }
}
