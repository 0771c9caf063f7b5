import QtQuick
import QtQuick.Controls
import QtTest
import Zt4Test
import zt4App
import "Screenshots.js" as Screenshots

// The warehouse page's panels: the keg table with its arrows, width and one unfolded row, the kegs
// panel with its filters and spill numpad, the keg dialog's checks and JSON in its three modes, and
// the stop list's category bar and table.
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
            uuid: "k-1"; name: "Пиво светлое <b>Жигулёвское</b>"; quantity: 30; usedQuantity: 10.5; expiredAt: 1798761600
            rottedAt: 1800000000; opennedAt: 1767225600; createdAt: 1767000000; updatedAt: 0; deletedAt: 0
            markcode: "0104650075199982215kegcode"; tapId: "1"; tapName: "Кран 1"
        }
        ListElement {
            uuid: "k-2"; name: "Квас живой"; quantity: 20; usedQuantity: 0; expiredAt: 1798761600; rottedAt: 0
            opennedAt: 0; createdAt: 1767100000; updatedAt: 0; deletedAt: 0; markcode: ""; tapId: ""; tapName: ""
        }
        ListElement {
            uuid: "k-3"; name: "Сидр"; quantity: 50; usedQuantity: 45; expiredAt: 1700000000; rottedAt: 0
            opennedAt: 0; createdAt: 1766000000; updatedAt: 0; deletedAt: 0; markcode: ""; tapId: "2"; tapName: "Кран 2"
        }
    }
    ListModel {
        id: _menu

        ListElement { idRole: 13; nameRole: "Пиво светлое" }
        ListElement { idRole: 14; nameRole: "Квас" }
    }
    ListModel {
        id: _taps

        ListElement { idRole: "2"; nameRole: "Кран 2" }
        ListElement { idRole: "3"; nameRole: "Кран 3" }
    }
    ListModel {
        id: _stopped

        ListElement { menuId: 10; name: "Борщ"; nameCategory: "Супы"; userName: "<i>Анна</i>"; updatedAt: 1767225600; isCheck: false }
        ListElement { menuId: 11; name: "Солянка"; nameCategory: "Супы"; userName: "Анна"; updatedAt: 1767225600; isCheck: true }
    }
    ListModel {
        id: _categories

        ListElement { idRole: 1; nameRole: "Супы" }
        ListElement { idRole: 2; nameRole: "Горячее" }
    }

    // The warehouse page's part: its name, under which the actions look for the dialogs.
    Item {
        id: _page

        objectName: "warehousepage"
        anchors.fill: parent

        Loader {
            id: _panel

            property bool markingEnabled: false

            width: _page.width
            height: _page.height
        }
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
        id: _listComponent

        KegsListView {
            model: _kegs
            allowEditKeg: false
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

    Component {
        id: _spyComponent

        SignalSpy {}
    }

    Zt4TestCase {
        name: "WarehousePanels"
        when: windowShown

        function part(name, root) {
            const found = findChild(root || _panel.item, name)
            verify(found, name)
            return found
        }

        function show(component) {
            _panel.sourceComponent = null
            _panel.sourceComponent = component
            tryVerify(() => _panel.item !== null, 30000)
            return _panel.item
        }

        function spy(target, signalName) {
            return createTemporaryObject(_spyComponent, _root, { "target": target, "signalName": signalName })
        }

        function kegRow(uuid) {
            tryVerify(() => findChild(_panel.item, "kegslistview.keg." + uuid) !== null, 30000)
            return findChild(_panel.item, "kegslistview.keg." + uuid)
        }

        // Waits until the list's rows have stood still over two frames the window drew: no row folds,
        // unfolds or moves. Two looks 50 ms apart prove nothing on a loaded machine that drew no frame
        // between them, and tryVerify looks once more after its loop, so the check keeps what it saw.
        function settle(list) {
            const window = list.Window.window
            let frames = 0
            const count = () => ++frames
            window.afterAnimating.connect(count)
            let looked = -1
            let still = 0
            let places = ""
            tryVerify(() => {
                window.update()
                if (frames !== looked) {
                    looked = frames
                    const rows = Array.from(list.contentItem.children).filter(row => row.objectName.startsWith("kegslistview.keg."))
                    const now = rows.map(row => row.y + ":" + row.height).join(" ")
                    still = now === places ? still + 1 : 0
                    places = now
                }
                return still >= 2
            }, 30000, "the rows come to rest")
            window.afterAnimating.disconnect(count)
        }

        // Unfolds a folded row and waits until its buttons stand where a press finds them.
        function unfold(uuid) {
            const row = kegRow(uuid)
            const list = part("kegslistview.list")
            settle(list)
            verify(!row.isCurrentItem, "the row is folded before its arrow is clicked")
            mouseClick(findChild(row, "keg.arrowArea"))
            compare(list.currentIndex, row.index, "the arrow unfolds its row")
            settle(list)
            verify(row.height > 60, "the unfolded row shows its buttons")
            return row
        }

        function kegDialog() {
            return part("warehousepage.createkegdialog")
        }

        function dialogPart(name) {
            return part(name, kegDialog().contentItem)
        }

        function cleanup() {
            const dialog = _panel.item ? findChild(_panel.item, "warehousepage.createkegdialog") : null
            if (dialog && dialog.opened) {
                dialog.close()
                tryCompare(dialog, "opened", false)
            }
            _panel.markingEnabled = false
            _panel.width = Qt.binding(() => _root.width)
        }

        // Each arrow keeps its own direction, ascending first; the status and last columns have none.
        function test_sortArrows() {
            const view = show(_listComponent)
            const sorts = spy(view, "sortRequested")
            const press = key => mouseClick(part("sortheadercell.press", part("kegslistview.header." + key)))
            press("quantity")
            press("quantity")
            press("quantity")
            press("createdAt")
            press("tapName")
            compare(sorts.signalArguments.map(args => args[0] + ":" + args[1]),
                    ["quantity:true", "quantity:false", "quantity:true", "createdAt:true", "tapName:true"])
            tryCompare(part("sortheadercell.arrow", part("kegslistview.header.quantity")), "rotation", 180)
            for (const key of ["status", "item"])
                verify(!part("sortheadercell.arrow", part("kegslistview.header." + key)).visible, key)
        }

        // Below 770 the opening column leaves the header and the rows; the arrows keep their direction.
        function test_widthHidesTheOpening_data() {
            return [{ tag: "769", width: 769, shown: false }, { tag: "770", width: 770, shown: true }]
        }
        function test_widthHidesTheOpening(data) {
            const view = show(_listComponent)
            mouseClick(part("sortheadercell.press", part("kegslistview.header.name")))
            _panel.width = data.width
            tryCompare(view, "width", data.width)
            compare(part("kegslistview.header.tapName").visible, data.shown)
            compare(findChild(kegRow("k-1"), "keg.opennedAt").visible, data.shown)
            verify(part("kegslistview.header.name").isSort)
        }

        // One unfolded row at a time; its own arrow folds it. No action button while marking runs.
        function test_oneUnfoldedRow() {
            const view = show(_listComponent)
            const list = part("kegslistview.list")
            compare(list.currentIndex, -1)
            mouseClick(findChild(kegRow("k-1"), "keg.arrowArea"))
            compare(list.currentIndex, 0)
            mouseClick(findChild(kegRow("k-2"), "keg.arrowArea"))
            compare(list.currentIndex, 1)
            mouseClick(findChild(kegRow("k-2"), "keg.arrowArea"))
            compare(list.currentIndex, -1)
            verify(!part("kegslistview.scrollbar").visible || part("kegslistview.scrollbar").policy === ScrollBar.AlwaysOff)

            _panel.markingEnabled = true
            mouseClick(findChild(kegRow("k-1"), "keg.arrowArea"))
            verify(!findChild(kegRow("k-1"), "keg.actions").visible)
            verify(findChild(kegRow("k-1"), "keg.markLine").visible)
            verify(findChild(kegRow("k-1"), "keg.tapLine").visible)
        }

        // The panel's filters, its footer under marking, and the row actions with the row's uuid.
        function test_kegsWidget() {
            const widget = show(_kegsComponent)
            const searches = spy(widget, "searchTextChanged")
            const statuses = spy(widget, "statusFilterClicked")
            const attaches = spy(widget, "attachClicked")
            const details = spy(widget, "detachClicked")
            const edits = spy(widget, "editClicked")
            const creates = spy(widget, "createKegClicked")
            const search = part("kegswidget.search")
            search.textField.forceActiveFocus()
            keyClick(Qt.Key_K)
            search.afterIconClicked()
            compare(searches.signalArguments.map(args => args[0]), ["k", ""])

            const status = part("kegswidget.status")
            compare(status.currentText, "Все статусы")
            status.activated(2)
            status.activated(2)
            status.activated(0)
            compare(statuses.signalArguments.map(args => args[0]), [0, 0, 2])

            mouseClick(findChild(unfold("k-1"), "keg.detach"))
            mouseClick(findChild(kegRow("k-1"), "keg.edit"))
            mouseClick(findChild(unfold("k-2"), "keg.attach"))
            compare(details.signalArguments[0][0], "k-1")
            compare(edits.signalArguments[0][0], "k-1")
            compare(attaches.signalArguments[0][0], "k-2")
            mouseClick(part("kegswidget.add"))
            compare(creates.count, 1)
            Screenshots.grabBoth(this, _root, "KegsWidget", Theme)
            Screenshots.grabBoth(this, _root, "KegsListView", Theme)

            _panel.markingEnabled = true
            verify(!part("kegswidget.add").visible)
            verify(part("kegswidget.docsinboxNote").visible)
        }

        // The numpad sends the uuid of the keg that opened it, also after the list was re-sorted;
        // none or zero cannot be confirmed, a cancel sends nothing.
        // The keg's code is asked with the skip for a non-alcoholic drink; a refused code's reason shows under it.
        function test_scanDialog() {
            const widget = show(_kegsComponent)
            const dialog = findChild(widget, "warehousepage.scandialog")
            dialog.open()
            tryCompare(dialog, "opened", true)
            compare(dialog.errorText, "")
            dialog.errorText = "В коде маркировки нет GS1 символа. Отсканируйте DataMatrix"
            Screenshots.grabBoth(this, _root, "KegsWidget-scandialog", Theme)
            dialog.close()
            tryCompare(dialog, "opened", false)
        }

        function test_spillNumpad() {
            const widget = show(_kegsComponent)
            const spills = spy(widget, "spillClicked")
            mouseClick(findChild(unfold("k-3"), "keg.spill"))
            const numpad = part("kegswidget.spillNumpad")
            tryCompare(numpad, "opened", true)
            compare(numpad.kegUuid, "k-3")
            compare(numpad.input.cash, "")
            Screenshots.grabBoth(this, _root, "KegsWidget-spill", Theme)
            _kegs.move(2, 0, 1)
            mouseClick(part("statusdialog.accept_button", numpad.contentItem))
            verify(numpad.opened)
            mouseClick(part("numpad.key0", numpad.contentItem))
            mouseClick(part("statusdialog.accept_button", numpad.contentItem))
            verify(numpad.opened)
            mouseClick(part("numpad.keyDelete", numpad.contentItem))
            for (const key of ["numpad.key2", "numpad.keyComma", "numpad.key5"])
                mouseClick(part(key, numpad.contentItem))
            mouseClick(part("statusdialog.accept_button", numpad.contentItem))
            tryCompare(numpad, "opened", false)
            compare(spills.count, 1)
            compare(spills.signalArguments[0][0], "k-3")
            compare(spills.signalArguments[0][1], 2.5)
            _kegs.move(0, 2, 1)

            numpad.kegUuid = "k-1"
            numpad.open()
            tryCompare(numpad, "opened", true)
            compare(numpad.input.cash, "")
            mouseClick(part("statusdialog.reject_button", numpad.contentItem))
            tryCompare(numpad, "opened", false)
            compare(spills.count, 1)
        }

        function test_kegDialogChecks_data() {
            const today = new Date()
            const yesterday = new Date(today.getFullYear(), today.getMonth(), today.getDate() - 1)
            return [
                { tag: "a comma in the volume", volume: "12,5", connect: false, days: "", expiry: null,
                  marked: ["createkegdialog.volume"], message: "Введите объем" },
                { tag: "no volume", volume: "", connect: false, days: "", expiry: null,
                  marked: ["createkegdialog.volume"], message: "Введите объем" },
                { tag: "zero volume", volume: " 0 ", connect: false, days: "", expiry: null,
                  marked: ["createkegdialog.volume"], message: "Введите объем" },
                { tag: "expired yesterday", volume: "30", connect: false, days: "", expiry: yesterday,
                  marked: ["createkegdialog.expiry"], message: "Введите корректную дату" },
                { tag: "connected without days", volume: "30", connect: true, days: "", expiry: null,
                  marked: ["createkegdialog.rottedDays"], message: "Введите количество дней" },
                { tag: "connected with days as words", volume: "30", connect: true, days: "пять", expiry: null,
                  marked: ["createkegdialog.rottedDays"], message: "Введите количество дней" },
                { tag: "disconnected, no days nor tap", volume: "12.5", connect: false, days: "", expiry: null,
                  marked: [], message: "" }
            ]
        }
        function test_kegDialogChecks(data) {
            show(_kegsComponent)
            const dialog = kegDialog()
            const created = spy(dialog, "createClicked")
            dialog.open()
            tryCompare(dialog, "opened", true)
            dialogPart("createkegdialog.volume").text = data.volume
            dialog.isConnect = data.connect
            dialogPart("createkegdialog.rottedDays").text = data.days
            if (data.expiry)
                dialogPart("createkegdialog.expiry").currentDate = data.expiry
            mouseClick(dialogPart("createkegdialog.accept"))
            compare(created.count, data.marked.length === 0 ? 1 : 0)
            for (const name of ["createkegdialog.volume", "createkegdialog.expiry", "createkegdialog.rottedDays"]) {
                const field = dialogPart(name)
                compare(field.isError, data.marked.indexOf(name) >= 0, name)
                if (field.isError)
                    compare(field.footerText, data.message)
            }
            if (data.marked.length === 0) {
                const sent = JSON.parse(created.signalArguments[0][0])
                compare(Object.keys(sent), ["menu_id", "quantity", "produced_at", "tap_id", "rotted_at", "expired_at",
                                            "opened_at"])
                compare(sent.quantity, 12.5)
                compare(sent.tap_id, 0)
                compare(sent.rotted_at, 0)
                compare(sent.opened_at, 0)
                const today = new Date()
                compare(sent.expired_at, Math.floor(new Date(today.getFullYear(), today.getMonth(), today.getDate())
                                                    .getTime() / 1000))
                verify(dialog.opened)
            }
            if (data.tag === "a comma in the volume")
                Screenshots.grabBoth(this, _root, "CreateKegDialog-errors", Theme)
        }

        // Days mode: the expiry is local midnight of the bottling day plus the days.
        function test_kegDialogDaysMode() {
            show(_kegsComponent)
            const dialog = kegDialog()
            const created = spy(dialog, "createClicked")
            dialog.markcode = "010465007519998221kEg7Qa\u001d93Ab1c"
            dialog.rrStatus = "success"
            dialog.rrDescription = "Маркировка прошла проверку в онлайн режиме"
            dialog.open()
            tryCompare(dialog, "opened", true)
            mouseClick(dialogPart("toolbar.button1"))
            verify(!dialogPart("createkegdialog.expiry").visible)
            verify(dialogPart("createkegdialog.expiryDays").visible)
            mouseClick(dialogPart("createkegdialog.accept"))
            compare(created.count, 0)
            compare(dialogPart("createkegdialog.expiryDays").footerText, "Введите корректное число")
            dialogPart("createkegdialog.produced").currentDate = new Date(2026, 2, 1, 15, 30)
            dialogPart("createkegdialog.expiryDays").text = "10"
            dialogPart("createkegdialog.volume").text = "30"
            dialog.isConnect = true
            dialogPart("createkegdialog.rottedDays").text = "3"
            verify(dialogPart("createkegdialog.marking").visible)
            // The after-connection caption is shown whole in the interface's font.
            const caption = dialogPart("createkegdialog.rottedDays").children[0]
            compare(caption.text, "Срок годности после подключения, дней")
            verify(!caption.truncated)
            Screenshots.grabBoth(this, _root, "CreateKegDialog", Theme)
            const before = Math.floor(Date.now() / 1000)
            mouseClick(dialogPart("createkegdialog.accept"))
            compare(created.count, 1)
            const sent = JSON.parse(created.signalArguments[0][0])
            compare(sent.expired_at, Math.floor(new Date(2026, 2, 11).getTime() / 1000))
            compare(sent.produced_at, Math.floor(new Date(2026, 2, 1, 15, 30).getTime() / 1000))
            compare(sent.menu_id, 13)
            compare(sent.tap_id, "2")
            // A new connection counts its days from now.
            verify(sent.rotted_at >= before + 3 * 86400 && sent.rotted_at <= Math.floor(Date.now() / 1000) + 3 * 86400)
        }

        // Attach: dates, menu and volume locked, connected; an expired keg is refused on the locked picker.
        function test_kegDialogAttach() {
            show(_kegsComponent)
            const dialog = kegDialog()
            const created = spy(dialog, "createClicked")
            dialog.onlyConnect = true
            dialog.isConnect = true
            dialog.acceptText = "Подключить"
            dialog.show({ "quantity": 50, "markcode": null, "produced_at": 1690000000, "expired_at": 1700000000,
                          "opened_at": 0, "rotted_at": 0 })
            tryCompare(dialog, "opened", true)
            verify(!dialogPart("createkegdialog.dates").enabled)
            verify(!dialogPart("createkegdialog.menuRow").enabled)
            verify(dialogPart("createkegdialog.connectSwitch").checked)
            compare(dialogPart("createkegdialog.accept").text, "Подключить")
            verify(!dialogPart("createkegdialog.marking").visible)
            dialogPart("createkegdialog.rottedDays").text = "5"
            mouseClick(dialogPart("createkegdialog.accept"))
            compare(created.count, 0)
            verify(dialogPart("createkegdialog.expiry").isError)
            compare(dialogPart("createkegdialog.expiry").footerText, "Введите корректную дату")
            Screenshots.grabBoth(this, _root, "CreateKegDialog-attach", Theme)
        }

        // Edit of an opened keg: the days shown count from the opening, and so does the end sent, so
        // an edit that changes nothing keeps the end where it was.
        function test_kegDialogEdit_data() {
            const opened = Math.floor(new Date(2026, 0, 10, 12, 0).getTime() / 1000)
            return [
                { tag: "opened, with an end after connection", opened: opened, rotted: opened + 5 * 86400 + 3600,
                  days: "5", openOn: true, sentOpened: opened, sentRotted: opened + 5 * 86400 },
                { tag: "never opened", opened: 0, rotted: 0, days: "", openOn: false, sentOpened: 0, sentRotted: 0 }
            ]
        }
        function test_kegDialogEdit(data) {
            show(_kegsComponent)
            const dialog = kegDialog()
            const created = spy(dialog, "createClicked")
            const expiry = Math.floor(new Date(new Date().getFullYear(), new Date().getMonth() + 2, 1).getTime() / 1000)
            dialog.editKeg = true
            dialog.isConnect = data.openOn
            dialog.acceptText = "Изменить"
            dialog.show({ "quantity": 30, "markcode": "", "rr_status": null, "produced_at": 1767225600,
                          "expired_at": expiry, "opened_at": data.opened, "rotted_at": data.rotted })
            tryCompare(dialog, "opened", true)
            compare(dialogPart("createkegdialog.volume").text, "30")
            verify(dialogPart("createkegdialog.opening").visible)
            compare(dialogPart("createkegdialog.openSwitch").checked, data.openOn)
            compare(dialogPart("createkegdialog.connectSwitch").enabled, data.openOn)
            compare(dialogPart("createkegdialog.rottedDays").text, data.days)
            if (data.openOn) {
                dialogPart("createkegdialog.rottedDays").text = data.days
                Screenshots.grabBoth(this, _root, "CreateKegDialog-edit", Theme)
            }
            mouseClick(dialogPart("createkegdialog.accept"))
            compare(created.count, 1)
            const sent = JSON.parse(created.signalArguments[0][0])
            compare(sent.opened_at, data.sentOpened)
            compare(sent.rotted_at, data.sentRotted)
            compare(sent.tap_id, data.openOn ? "2" : 0)
            compare(sent.expired_at, expiry)

            // Closed and opened for a keg never opened: the opening switch is off again.
            dialog.close()
            tryCompare(dialog, "opened", false)
            verify(!dialog.editKeg)
            dialog.editKeg = true
            dialog.show({ "quantity": 20, "produced_at": 1767225600, "expired_at": expiry })
            tryCompare(dialog, "opened", true)
            verify(!dialogPart("createkegdialog.openSwitch").checked)
            verify(!dialogPart("createkegdialog.connectSwitch").checked)
        }

        // The category bar: "Все" first and chosen; a chip sends its id, "Все" -1, pressing again sends again.
        function test_stopListCategories() {
            const widget = show(_stopListComponent)
            const categories = spy(widget, "categoryClicked")
            const bar = part("stoplistwidget.categories")
            compare(bar.currentIndex, -1)
            verify(part("stoplistcategoryview.all").isCurrentItem)
            verify(!bar.interactive)
            mouseClick(part("stoplistcategoryview.chip.1"))
            mouseClick(part("stoplistcategoryview.chip.1"))
            compare(bar.currentIndex, 1)
            verify(!part("stoplistcategoryview.all").isCurrentItem)
            mouseClick(part("stoplistcategoryview.all"))
            compare(categories.signalArguments.map(args => args[0]), [2, 2, -1])
            bar.width = 120
            verify(bar.interactive)
        }

        // Arrows on three columns; a row tick goes into its row; "Удалить" asks once.
        function test_stopListTable() {
            const widget = show(_stopListComponent)
            const sorts = spy(widget, "sortClicked")
            const removes = spy(widget, "removeItemsFromStopListClicked")
            const press = key => mouseClick(part("sortheadercell.press", part("stoplistview.header." + key)))
            press("createdAt")
            press("createdAt")
            press("addedBy")
            compare(sorts.signalArguments.map(args => args[0] + ":" + args[1]),
                    ["createdAt:true", "createdAt:false", "addedBy:true"])
            verify(!part("sortheadercell.arrow", part("stoplistview.header.categorya")).visible)

            tryVerify(() => findChild(widget, "stoplistview.row.10") !== null, 30000)
            mouseClick(part("stop.check", part("stoplistview.row.10")))
            compare(_stopped.get(0).isCheck, true)
            mouseClick(part("stop.check", part("stoplistview.row.10")))
            compare(_stopped.get(0).isCheck, false)
            // A change from the model reaches the box without coming back.
            _stopped.setProperty(1, "isCheck", false)
            verify(!part("stop.check", part("stoplistview.row.11")).checked)
            _stopped.setProperty(1, "isCheck", true)
            mouseClick(part("stoplistwidget.remove"))
            compare(removes.count, 1)
            Screenshots.grabBoth(this, _root, "StopListWidget", Theme)
            Screenshots.grabBoth(this, part("stoplistwidget.table"), "StopListView", Theme)
            Screenshots.grabBoth(this, part("stoplistwidget.categories"), "StopListCategoryView", Theme)
        }
    }
}
