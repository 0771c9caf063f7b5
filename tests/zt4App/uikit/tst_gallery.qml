import QtQuick
import QtQuick.Controls
import QtTest
import Zt4Test
import zt4App

// Every control of the kit on one page, and every popup and dialog over it, grabbed in both
// themes into screenshots/ for a person to look at.
Rectangle {
    id: _root

    width: 1280
    height: 1400
    color: Theme.colorBackgroundMain

    component Cell: Column {
        property string name: ""
        default property alias content: _holder.data

        spacing: 4

        Text {
            font.pixelSize: 10
            color: Theme.colorTextSecondary
            text: parent.name
        }

        Item {
            id: _holder

            width: childrenRect.width
            height: childrenRect.height
        }
    }

    Flow {
        id: _page

        x: 12
        y: 12
        width: _root.width - 24
        spacing: 16

        Cell { name: "TextButton"; TextButton { text: "Оплатить" } }
        Cell { name: "TextButton s secondary"; TextButton { size: "s"; type: "secondary"; text: "Продолжить" } }
        Cell { name: "ImageButton"; ImageButton { size: "l"; type: "primary"; coloredImage: true; source: "qrc:/icons/bell-white.svg"; points: 5; pointsType: "label" } }
        Cell { name: "ZTNotifyDot"; ZTNotifyDot { points: 120 } }
        Cell { name: "ZTTabButton"; Row { ZTTabButton { isCurrent: true; text: "Основные" } ZTTabButton { isCurrent: false; text: "Расширенные" } } }
        Cell { name: "ZTBadge"; Row { spacing: 4; ZTBadge { text: "Открыта" } ZTBadge { type: "attention"; size: "m"; text: "Ошибка" } ZTBadge { type: "info"; size: "s"; text: "Инфо" } } }
        Cell { name: "MarkirovkaBadge"; MarkirovkaBadge { beforeText: "РР: "; status: "success" } }
        Cell { name: "MarkirovkaLabel"; MarkirovkaLabel { width: 220; markcode: "0104600439931256215L<o9&\u001D91EE06\u001D92YWCX" } }
        Cell { name: "KegLabel"; Row { spacing: 8; KegLabel { quantity: 30; usedQuantity: 0; showMeasurement: true } KegLabel { quantity: 30; usedQuantity: 10 } KegLabel { quantity: 30; usedQuantity: 20 } KegLabel { quantity: 30; usedQuantity: 25 } KegLabel { quantity: 30; usedQuantity: 31 } } }
        Cell { name: "WaiterAvatar"; WaiterAvatar { firstname: "Анна"; lastname: "Смирнова" } }
        Cell { name: "ZTCheckBox"; Column { ZTCheckBox { text: "Печатать чек"; checked: true } ZTCheckBox { text: "Ошибка"; checked: true; isError: true } ZTCheckBox { text: "Выключено" } } }
        Cell { name: "ZTRadioButton"; Column { width: 180; ZTRadioButton { width: 180; text: "Эл. почта"; checked: true } ZTRadioButton { width: 180; mirror: true; type: "primary"; text: "Телефон"; checked: true } } }
        Cell { name: "ZTSwitch"; Column { ZTSwitch { text: "Фискализация"; checked: true } ZTSwitch { text: "Выключен"; enabled: false; checked: true } } }
        Cell { name: "ZTSpinBox"; Column { spacing: 6; ZTSpinBox { value: 2; suffix: "шт" } ZTSpinBox { value: 0 } ZTSpinBox { value: 3; enabled: false } } }
        Cell { name: "ZTComboBox"; Column { spacing: 6; ZTComboBox { model: ["Первый", "Второй"] } ZTComboBox { model: ["С ошибкой"]; isError: true } } }
        Cell { name: "HallComboBox"; HallComboBox { currentIndex: -1; model: ["Основной зал", "Веранда"] } }
        Cell { name: "ZTComboBoxDelegate"; ZTComboBoxDelegate { index: 0; width: 200; text: "Строка списка" } }
        Cell { name: "ZTTextInput"; ZTTextInput { width: 260; headerText: "Имя"; placeholderText: "Введите имя"; footerText: "Поле обязательно"; isError: true } }
        Cell { name: "ZTPhoneInput"; ZTPhoneInput { width: 260 } }
        Cell { name: "ZTTextArea"; ZTTextArea { width: 260; areaHeight: 80; headerText: "Комментарий"; text: "Без лука" } }
        Cell { name: "ZTOTPInput"; ZTOTPInput { password: "12" } }
        Cell { name: "ZTCursor"; ZTCursor { height: 24 } }
        Cell { name: "Numpad + NumpadInput"; Column { width: 300; spacing: 8; NumpadInput { id: _numpadInput; title: "Сумма"; currency: "₽"; cash: "150,5"; numpad: _numpad } Numpad { id: _numpad } } }
        Cell { name: "NumpadPresett"; Item { width: 264; height: 46; NumpadPresett { model: [{ "key": "+10", "value": 10 }, { "key": "+100", "value": 100 }, { "key": "+1000", "value": 1000 }] } } }
        Cell { name: "DiscountNumpadInput"; Item { width: 356; height: 84; Numpad { id: _discountPad; visible: false } DiscountNumpadInput { title: "Свободная цена"; currency: "₽"; cash: "250"; type: "free_price"; footerText: "Минимальная цена"; footerPrice: 15000; numpad: _discountPad } } }
        Cell { name: "ZTChipsView"; Item { width: 300; height: 40; ZTChipsView { model: ListModel { ListElement { idRole: 1; textRole: "Новый"; orderCountRole: 3; colorRole: "#64CC64" } ListElement { idRole: 2; textRole: "Готов"; orderCountRole: 1; colorRole: "#009CF3" } } } } }
        Cell { name: "ZTChip"; Item { width: 150; height: 40; ZTChip { statusName: "В работе"; count: 2; color: Theme.colorOrange } } }
        Cell { name: "ZTToolBar"; ZTToolBar { width: 300; model: ["Заказы", "Доставка"] } }
        Cell { name: "ZTNavigationBar"; Item { width: 359; height: 60; ZTNavigationBar { firstname: "Анна"; lastname: "Смирнова"; model: [{ "title": "Заказы", "icon": "qrc:/icons/dish-line-gray.svg" }, { "title": "Склад", "icon": "qrc:/icons/warehouse-gray.svg" }, { "title": "Общее", "icon": "qrc:/icons/more-gray.svg" }] } } }
        Cell { name: "ZTWaiter"; ZTWaiter { width: 40; height: 40 } }
        Cell { name: "ZTDivider"; ZTDivider { width: 120; height: 17 } }
        Cell { name: "ZTScrollIndicator"; Rectangle { width: 60; height: 60; color: Theme.colorBackgroundSecondary; ZTScrollIndicator { position: 10; size: 30 } ZTScrollIndicator { orientation: Qt.Horizontal; position: 5; size: 40 } } }
        Cell { name: "RoundedRectangle"; RoundedRectangle { width: 80; height: 40; topRightRadius: 12; bottomLeftRadius: 12; color: Theme.colorBrand; borderWidth: 2; borderColor: Theme.colorRed } }
        Cell { name: "ToolTipImage"; ToolTipImage { id: _tipImage; source: "qrc:/icons/message-gray.svg"; text: "Без лука, пожалуйста. Соус отдельно, приборы на двоих." } }
        Cell { name: "ZTTitleValueText"; ZTTitleValueText { title: "Домен"; value: "demo.zentor" } }
        Cell { name: "ZTTitleValueRow"; Item { width: 300; height: 52; ZTTitleValueRow { model: [{ "quantity": "250,00", "type": "ккал" }, { "quantity": "10,00", "type": "белки" }, { "quantity": "5,00", "type": "жиры" }, { "quantity": "30,00", "type": "углев." }] } } }
        Cell { name: "ZTValueFlow"; Item { width: 260; height: 50; ZTValueFlow { title: "Состав: "; model: ["мука", "яйцо", "молоко", "сахар", "соль"] } } }
        Cell { name: "ZTClickCounter"; Rectangle { width: 40; height: 40; color: Theme.colorBackgroundAdditive; ZTClickCounter {} } }
        Cell { name: "Footer"; Item { width: 200; height: 40; Footer { width: 200; height: 40 } } }
        Cell { name: "DialogFooter"; Item { width: 300; height: 72; DialogFooter {} } }
        Cell { name: "ModalBackground"; ModalBackground { width: 60; height: 40 } }
        Cell { name: "ZTColorOverlay, ZTDropShadow, ZTRoundMask, ZTOpacityMask"; Row { spacing: 8
                Image { id: _tinted; width: 24; height: 24; source: "qrc:/icons/bell-white.svg"; layer.enabled: true; layer.effect: ZTColorOverlay { color: Theme.colorBrand } }
                Rectangle { width: 24; height: 24; color: Theme.colorBrand; layer.enabled: true; layer.effect: ZTDropShadow {} }
                Rectangle { width: 24; height: 24; color: Theme.colorGreen; layer.enabled: true; layer.effect: ZTRoundMask { radius: 12 } }
                Rectangle { id: _masked; width: 24; height: 24; color: Theme.colorOrange; layer.enabled: true; layer.effect: ZTOpacityMask { maskItem: RoundedRectangle { width: _masked.width; height: _masked.height; topLeftRadius: 12; color: "black" } } } } }
        Cell { name: "RemoteBorder"; Rectangle { width: 200; height: 80; color: Theme.colorBackgroundPrimary; RemoteBorder { code: "482913"; cursorVisible: true; cursorX: 120; cursorY: 50 } } }
    }

    NotifyView {
        id: _notifyView

        x: _root.width - width - 8
        y: 1100
        expiryInterval: 600000
    }

    NotifyPopup { id: _notifyPopup; x: _root.width - width - 8; y: 72 }
    StatusDialog { id: _statusDialog; backgroundItem: _page; text: "Смена открыта"; body: "Можно принимать заказы" }
    RequiredScanDialog { id: _scanDialog; enabledSkipScan: true }
    NumpadDialog { id: _numpadDialog; backgroundItem: _page; currency: "шт"; textWarning: "Введите количество" }
    RemoteControlDialog { id: _remoteDialog }
    ZTTextAreaDialog { id: _textAreaDialog; placeholderText: "Комментарий" }
    ZTDialog { id: _plainDialog; title: "ZTDialog"; width: 300; height: 160; x: 100; y: 100 }
    Item {
        x: 500
        y: 300
        width: 100
        height: 40

        ZTPopup {
            id: _menuPopup

            model: [{ "type": "shifts", "icon": "qrc:/icons/clock-white.svg", "text": "Смены" },
                    { "type": "settings", "icon": "qrc:/icons/warehouse-white.svg", "text": "Склад", "points": 3 }]
        }
    }
    Item {
        x: 400
        y: 100
        width: 400
        height: 600

        ReceiptItemPopup {
            id: _itemPopup

            description: "Суп дня"
            isFreePrice: true
            isMod: true
        }
    }

    Zt4TestCase {
        id: _case

        name: "Gallery"
        when: windowShown

        function shotsDir() {
            const runner = Qt.application.arguments[0]
            return (runner.indexOf("/") < 0 ? "." : runner.substring(0, runner.lastIndexOf("/"))) + "/../screenshots/"
        }

        function grabBoth(name) {
            const before = Theme.theme
            for (const theme of ["light", "dark"]) {
                Theme.theme = theme
                waitForRendering(_root)
                grabImage(_root).save(shotsDir() + name + "-gallery-" + theme + ".png")
            }
            Theme.theme = before
        }

        function test_page() {
            _notifyView.addNotify(0, "Оплата прошла")
            _notifyView.addNotify(1, "Принтер не отвечает")
            _notifyView.addNotify(3, "Смена открыта более 24 часов")
            mouseClick(_tipImage)
            _notifyView.forceLayout()
            tryCompare(_notifyView.itemAtIndex(2), "opacity", 1)
            grabBoth("UIKit-controls")
            _notifyView.model.clear()
        }

        function test_popups_data() {
            return [
                { tag: "StatusDialog", popup: _statusDialog },
                { tag: "RequiredScanDialog", popup: _scanDialog, error: true },
                { tag: "NumpadDialog", popup: _numpadDialog },
                { tag: "RemoteControlDialog-start", popup: _remoteDialog, status: "start" },
                { tag: "RemoteControlDialog-code", popup: _remoteDialog, status: "wait_connect_receiver", data: "482 913" },
                { tag: "RemoteControlDialog-error", popup: _remoteDialog, status: "error_start", data: "Host api.example not found" },
                { tag: "ZTTextAreaDialog", popup: _textAreaDialog },
                { tag: "ZTDialog", popup: _plainDialog },
                { tag: "ZTPopup", popup: _menuPopup },
                { tag: "ReceiptItemPopup", popup: _itemPopup, filter: true },
                { tag: "NotifyPopup", popup: _notifyPopup, notify: true },
                { tag: "ZTComboBox-open", combo: true }
            ]
        }

        function test_popups(data) {
            if (data.combo) {
                const combo = findChild(_page, "ztcombobox.background").parent
                mouseClick(combo)
                tryCompare(combo.popup, "opened", true)
                grabBoth(data.tag)
                combo.popup.close()
                tryCompare(combo.popup, "visible", false)
                return
            }
            const popup = data.popup
            if (data.status)
                popup.setStatus(data.status, data.data)
            if (data.filter)
                popup.filter()
            if (data.notify) {
                popup.addNotify(2, "Обновление меню загружено")
                popup.addNotify(1, "Нет связи с кассой")
            }
            popup.open()
            tryCompare(popup, "opened", true)
            if (data.error)
                popup.errorText = "Код без разделителя групп"
            if (popup === _numpadDialog)
                popup.visibleWarning = true
            grabBoth(data.tag)
            popup.close()
            tryCompare(popup, "visible", false)
        }
    }
}
