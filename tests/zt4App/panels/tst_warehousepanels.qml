import QtQuick
import QtQuick.Controls
import QtTest
import zt4App

// The warehouse page's panels and the keg dialog: which keg offers which action, the spill
// volume, the dialog's checks and what it hands on, and the stop list's ticks.
Item {
    id: _root

    width: 1280
    height: 800

    Rectangle {
        anchors.fill: parent
        color: Theme.colorBackgroundMain
    }

    ListModel {
        id: _kegs

        ListElement {
            uuid: "k-1"; name: "Пиво светлое 'Жигулёвское'"; quantity: 30; residue: 19.5; expiredAt: 1798761600
            rottedAt: 1800000000; tapId: "1"; tapName: "Кран 1"
        }
        ListElement {
            uuid: "k-2"; name: "Квас живой"; quantity: 20; residue: 20; expiredAt: 1798761600; rottedAt: 0
            tapId: ""; tapName: ""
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

        ListElement { menuId: 10; name: "Борщ"; nameCategory: "Супы"; userName: "Анна"; stoppedComment: "нет свёклы"; isCheck: false }
        ListElement { menuId: 11; name: "Солянка"; nameCategory: "Супы"; userName: "Анна"; stoppedComment: ""; isCheck: true }
    }
    ListModel {
        id: _categories

        ListElement { idRole: 1; nameRole: "Супы" }
        ListElement { idRole: 2; nameRole: "Горячее" }
    }

    Loader {
        id: _panel

        property bool markingEnabled: false

        anchors.fill: parent
        sourceComponent: _kegsComponent
    }

    Component {
        id: _kegsComponent

        KegsWidget {
            kegModel: _kegs
            kegMenuModel: _menu
            tapModel: _taps
            allowEditKeg: true
            isMarkingEnabled: _panel.markingEnabled
        }
    }

    Component {
        id: _stopListComponent

        StopListWidget {
            categoriesModel: _categories
            menuModel: _stopped
            isFullChecked: false
        }
    }

    TestCase {
        name: "WarehousePanels"
        when: windowShown

        function screenshot(name) {
            const runner = Qt.application.arguments[0]
            const build = (runner.indexOf("/") < 0 ? "." : runner.substring(0, runner.lastIndexOf("/"))) + "/.."
            const before = Theme.theme
            for (const theme of ["light", "dark"]) {
                Theme.theme = theme
                waitForRendering(_root)
                try {
                    grabImage(_root).save(build + "/screenshots/" + name + "-" + theme + ".png")
                } catch (error) {
                    console.warn(error)
                }
            }
            Theme.theme = before
        }

        function widget() {
            return _panel.item
        }

        function part(name) {
            return findChild(_root, name)
        }

        function kegDialog() {
            return findChild(widget(), "warehousepage.createkegdialog")
        }

        function dialogPart(name) {
            return findChild(kegDialog().contentItem, name)
        }

        function init() {
            _panel.sourceComponent = null
            _panel.markingEnabled = false
            _panel.sourceComponent = _kegsComponent
        }

        SignalSpy { id: _spills; signalName: "spillClicked" }
        SignalSpy { id: _attaches; signalName: "attachClicked" }
        SignalSpy { id: _created; signalName: "createClicked" }

        // A keg on a tap offers spill and detach; one in store offers attach; edit follows the right.
        function test_kegActions() {
            tryVerify(() => part("kegswidget.keg.k-1") !== null)
            verify(part("kegswidget.keg.k-1.spill").visible)
            verify(part("kegswidget.keg.k-1.detach").visible)
            verify(!part("kegswidget.keg.k-1.attach").visible)
            verify(!part("kegswidget.keg.k-2.spill").visible)
            verify(part("kegswidget.keg.k-2.attach").visible)
            verify(part("kegswidget.keg.k-2.edit").visible)
            verify(part("kegswidget.add").visible)
            verify(!part("kegswidget.docsinbox_note").visible)
            _attaches.target = widget()
            _attaches.clear()
            mouseClick(part("kegswidget.keg.k-2.attach"))
            compare(_attaches.count, 1)
            compare(_attaches.signalArguments[0][0], "k-2")
            screenshot("warehouse-kegs")

            _panel.markingEnabled = true
            verify(!part("kegswidget.add").visible)
            verify(part("kegswidget.docsinbox_note").visible)
            verify(!part("kegswidget.keg.k-1.spill").parent.visible)
        }

        // The spill asks a volume in litres on the numpad, refuses none or zero, and sends the keg that asked.
        function test_spill() {
            tryVerify(() => part("kegswidget.keg.k-1.spill") !== null)
            _spills.target = widget()
            _spills.clear()
            mouseClick(part("kegswidget.keg.k-1.spill"))
            const dialog = findChild(widget(), "kegswidget.spill_dialog")
            tryCompare(dialog, "opened", true)
            compare(dialog.inputTitle, "Введите объем")
            compare(dialog.currency, "л")
            for (const [typed, refused] of [["", true], ["0", true], ["abc", true], ["2,5", false]]) {
                dialog.input.cash = typed
                dialog.acceptCount()
                compare(_spills.count, refused ? 0 : 1, typed)
                compare(dialog.visibleWarning, refused, typed)
                dialog.visibleWarning = false
            }
            compare(_spills.signalArguments[0][0], "k-1")
            compare(_spills.signalArguments[0][1], 2.5)
            tryCompare(dialog, "opened", false)

            // Every opening starts empty.
            mouseClick(part("kegswidget.keg.k-1.spill"))
            tryCompare(dialog, "opened", true)
            compare(dialog.input.cash, "")
            dialog.acceptCount()
            screenshot("warehouse-spill")
            dialog.close()
            tryCompare(dialog, "opened", false)
        }

        // The keg's code is asked with the skip for a non-alcoholic drink; a refused code's reason shows under it.
        function test_scanDialog() {
            const dialog = findChild(widget(), "warehousepage.scandialog")
            dialog.open()
            tryCompare(dialog, "opened", true)
            compare(dialog.errorText, "")
            dialog.errorText = "В коде маркировки нет GS1 символа. Отсканируйте DataMatrix"
            screenshot("warehouse-scandialog")
            dialog.close()
            tryCompare(dialog, "opened", false)
        }

        // The dialog's checks mark what is wrong and emit nothing; a good form is handed on
        // with the tap as text when connected and 0 when not.
        function test_kegDialog() {
            const dialog = kegDialog()
            _created.target = dialog
            _created.clear()
            dialog.markcode = "010465007519998221kEg7Qa\u001d93Ab1c"
            dialog.rrStatus = "pending"
            dialog.open()
            tryCompare(dialog, "opened", true)
            const volume = dialogPart("createkegdialog.volume")
            volume.text = "12,5"
            dialog.confirm()
            compare(_created.count, 0)
            verify(volume.isError)
            compare(dialogPart("createkegdialog.markcode").text, "010465007519998221kEg7Qa{GS1}93Ab1c")
            screenshot("warehouse-kegdialog-error")

            volume.text = "12.5"
            dialog.isConnect = true
            dialogPart("createkegdialog.days").text = ""
            dialog.confirm()
            compare(_created.count, 0)
            dialogPart("createkegdialog.days").text = "3"
            dialog.confirm()
            compare(_created.count, 1)
            const sent = JSON.parse(_created.signalArguments[0][0])
            compare(sent.menu_id, 13)
            compare(sent.quantity, 12.5)
            compare(sent.tap_id, "2")
            verify(sent.rotted_at > Date.now() / 1000 + 3 * 86400 - 60)
            compare(sent.opened_at, 0)
            verify(dialog.opened)

            dialog.isConnect = false
            dialog.confirm()
            compare(JSON.parse(_created.signalArguments[1][0]).tap_id, 0)
            compare(JSON.parse(_created.signalArguments[1][0]).rotted_at, 0)
            dialog.close()
            tryCompare(dialog, "opened", false)
        }

        // Filled from a keg in edit mode: the volume, the opening and the days after it.
        function test_kegDialogShow() {
            const dialog = kegDialog()
            dialog.editKeg = true
            dialog.isConnect = true
            dialog.acceptText = "Изменить"
            dialog.show({"quantity": 30, "markcode": "", "rr_status": null, "produced_at": 1767225600,
                         "expired_at": 1798761600, "opened_at": 1767225600, "rotted_at": 1767225600 + 5 * 86400})
            tryCompare(dialog, "opened", true)
            compare(dialogPart("createkegdialog.volume").text, "30")
            verify(dialogPart("createkegdialog.open_switch").checked)
            compare(dialogPart("createkegdialog.days").text, "5")
            verify(!dialogPart("createkegdialog.marking").visible)
            screenshot("warehouse-kegdialog-edit")
            dialog.close()
            tryCompare(dialog, "opened", false)
            // Every close empties the form and leaves edit mode.
            verify(!dialog.editKeg)
            verify(!dialogPart("createkegdialog.open_switch").checked)
        }

        function test_stopList() {
            _panel.sourceComponent = _stopListComponent
            tryVerify(() => part("stoplistwidget.menu.10") !== null)
            waitForRendering(_panel.item)
            const removes = createTemporaryObject(_spyComponent, _root, {"target": _panel.item,
                                                                          "signalName": "removeItemsFromStopListClicked"})
            mouseClick(part("stoplistwidget.menu.10.check"))
            compare(_stopped.get(0).isCheck, true)
            mouseClick(part("stoplistwidget.remove"))
            compare(removes.count, 1)
            screenshot("warehouse-stoplist")
        }
    }

    Component {
        id: _spyComponent

        SignalSpy {}
    }
}
