import QtQuick
import QtQuick.Controls
import zt4App

// The keg form: add a keg, attach one to a tap or edit one. It checks what was typed and hands it
// on as JSON with createClicked; it stores nothing and never closes itself on accept: the keg
// actions drive it by its object name and close it once their flow succeeds.
Dialog {
    id: _dialog

    property var backgroundItem: UiSettings.contentItem
    property string markcode: ""
    property string rrStatus: ""
    property string rrDescription: ""
    property var menuModel
    property var tapModel
    property bool editKeg: false
    property bool onlyConnect: false
    property alias isConnect: _connectSwitch.checked
    property string acceptText: qsTr("Добавить")

    signal createClicked(string data)

    // A whole decimal with a point, blanks at its ends ignored; empty reads as 0, anything else as NaN.
    function readNumber(text) {
        const trimmed = String(text).trim()
        if (trimmed === "")
            return 0
        return /^\d+(\.\d+)?$/.test(trimmed) ? Number(trimmed) : NaN
    }

    function isCount(text) {
        const value = readNumber(text)
        return !isNaN(value) && value !== 0
    }

    function seconds(date) {
        return Math.floor(date.getTime() / 1000)
    }

    function localMidnight(date) {
        return new Date(date.getFullYear(), date.getMonth(), date.getDate())
    }

    function mark(field, message) {
        field.footerText = message
        field.isError = true
    }

    function validate() {
        let valid = true
        if (_expiryMode.currentIndex === 0) {
            if (_expiry.currentDate.getTime() < localMidnight(new Date()).getTime()) {
                mark(_expiry, qsTr("Введите корректную дату"))
                valid = false
            }
        } else if (_produced.currentDate.getTime() === 0 || !isCount(_expiryDays.text)) {
            mark(_expiryDays, qsTr("Введите корректное число"))
            valid = false
        }
        if (!isCount(_volume.text)) {
            mark(_volume, qsTr("Введите объем"))
            valid = false
        }
        if (_connectSwitch.checked && !isCount(_rottedDays.text)) {
            mark(_rottedDays, qsTr("Введите количество дней"))
            valid = false
        }
        if (_connectSwitch.checked && _tapBox.currentIndex < 0) {
            _tapBox.isError = true
            valid = false
        }
        return valid
    }

    function confirm() {
        if (!validate())
            return
        const expiry = _expiryMode.currentIndex === 0
                ? _expiry.currentDate
                : new Date(_produced.currentDate.getTime() + readNumber(_expiryDays.text) * 86400 * 1000)
        // An edit counts the days shown from the opening, so that each edit keeps the end where it was;
        // a new connection counts them from now.
        const rottedFrom = _dialog.editKeg ? seconds(_opened.currentDate) : seconds(new Date())
        const rotted = rottedFrom + readNumber(_rottedDays.text) * 86400
        const sendRotted = _dialog.editKeg ? _openSwitch.checked : _connectSwitch.checked
        const data = {}
        if (_menuBox.count > 0 && _menuBox.currentIndex >= 0)
            data["menu_id"] = _menuBox.currentValue
        data["quantity"] = readNumber(_volume.text)
        data["produced_at"] = seconds(_produced.currentDate)
        data["tap_id"] = _connectSwitch.checked ? _tapBox.currentValue : 0
        data["rotted_at"] = sendRotted ? Math.floor(rotted) : 0
        data["expired_at"] = seconds(localMidnight(expiry))
        data["opened_at"] = _openSwitch.checked ? seconds(_opened.currentDate) : 0
        _dialog.createClicked(JSON.stringify(data))
    }

    function show(keg) {
        const text = key => keg[key] === undefined || keg[key] === null ? "" : String(keg[key])
        const moment = key => new Date(Number(keg[key] || 0) * 1000)
        _volume.text = text("quantity")
        _dialog.markcode = text("markcode")
        _dialog.rrStatus = text("rr_status")
        _dialog.rrDescription = text("rr_description")
        _produced.currentDate = moment("produced_at")
        _expiryMode.currentIndex = 0
        _expiry.currentDate = moment("expired_at")
        const opened = Number(keg["opened_at"] || 0)
        if (opened !== 0) {
            _openSwitch.checked = true
            _opened.currentDate = moment("opened_at")
        }
        const rotted = Number(keg["rotted_at"] || 0)
        if (rotted !== 0) {
            _rottedDays.text = String(Math.floor((rotted - opened) / 86400))
            _rottedDays.enabled = _dialog.editKeg
        }
        open()
    }

    function dialogReset() {
        for (const field of [_produced, _expiry, _expiryDays, _volume, _opened, _rottedDays])
            field.isError = false
        _tapBox.isError = false
        _expiryDays.text = ""
        _volume.text = ""
        _rottedDays.text = ""
        _produced.currentDate = new Date()
        _expiry.currentDate = new Date()
        _expiryMode.currentIndex = 0
        _menuBox.currentIndex = _menuBox.count > 0 ? 0 : -1
        _tapBox.currentIndex = _tapBox.count > 0 ? 0 : -1
        _rottedDays.enabled = true
        _dialog.editKeg = false
        _dialog.onlyConnect = false
        _connectSwitch.checked = false
        _openSwitch.checked = false
    }

    parent: Overlay.overlay
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    width: DpiSettings.scaling(646)
    height: _content.height
    padding: 0
    topInset: 0
    bottomInset: 0
    leftInset: 0
    rightInset: 0
    modal: true
    dim: true
    background: Item {}
    header: null
    footer: null

    onClosed: dialogReset()
    Component.onCompleted: dialogReset()

    Overlay.modal: ModalBackground {
        backgroundItem: _dialog.backgroundItem
    }

    component BoxColumn: Column {
        property alias title: _boxTitle.text

        height: DpiSettings.scaling(72)
        spacing: DpiSettings.scaling(4)

        Text {
            id: _boxTitle

            height: DpiSettings.scaling(24)
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: 14
            color: Theme.colorTextSecondary
            textFormat: Text.PlainText
        }
    }

    component SwitchLabel: Text {
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        font.pixelSize: 16
        color: Theme.colorTextPrimary
        textFormat: Text.PlainText
    }

    Column {
        id: _content

        width: _dialog.width

        Rectangle {
            width: _dialog.width
            height: _form.height + DpiSettings.scaling(48)
            radius: DpiSettings.scaling(12)
            color: Theme.colorBackgroundBasic

            Column {
                id: _form

                readonly property real half: width / 2

                x: DpiSettings.scaling(24)
                y: DpiSettings.scaling(24)
                width: parent.width - DpiSettings.scaling(48)
                spacing: DpiSettings.scaling(20)

                Row {
                    objectName: "createkegdialog.dates"
                    width: _form.width
                    enabled: !_dialog.onlyConnect

                    DatePicker {
                        id: _produced

                        objectName: "createkegdialog.produced"
                        width: _form.half - DpiSettings.scaling(20)
                        fieldHeight: DpiSettings.scaling(48)
                        headerText: qsTr("Дата розлива")
                        backgroundColor: Theme.colorBackgroundMain
                    }
                    Item {
                        width: DpiSettings.scaling(20)
                        height: 1
                    }
                    DatePicker {
                        id: _expiry

                        objectName: "createkegdialog.expiry"
                        width: _form.half - DpiSettings.scaling(80)
                        visible: _expiryMode.currentIndex === 0
                        fieldHeight: DpiSettings.scaling(48)
                        headerText: qsTr("Срок годности")
                        backgroundColor: Theme.colorBackgroundMain
                        // Selectable up to the day before the same calendar day a year ahead.
                        maximumDate: {
                            const now = new Date()
                            return new Date(now.getFullYear() + 1, now.getMonth(), now.getDate())
                        }
                        calendarPopup.width: width + DpiSettings.scaling(80)
                    }
                    ZTTextInput {
                        id: _expiryDays

                        objectName: "createkegdialog.expiryDays"
                        width: _form.half - DpiSettings.scaling(80)
                        visible: _expiryMode.currentIndex === 1
                        fieldHeight: DpiSettings.scaling(48)
                        headerText: qsTr("Срок годности, дней")
                        backgroundColor: Theme.colorBackgroundMain
                    }
                    Item {
                        width: DpiSettings.scaling(8)
                        height: 1
                    }
                    ZTToolBar {
                        id: _expiryMode

                        objectName: "createkegdialog.expiryMode"
                        y: DpiSettings.scaling(28)
                        width: DpiSettings.scaling(72)
                        height: DpiSettings.scaling(48)
                        fontPixelSize: 12
                        backgroundColor: Theme.colorBackgroundMain
                        model: [qsTr("Дата"), qsTr("Дни")]
                    }
                }

                Column {
                    objectName: "createkegdialog.marking"
                    width: _form.width
                    spacing: DpiSettings.scaling(4)
                    visible: _dialog.markcode !== ""

                    Row {
                        height: DpiSettings.scaling(24)
                        spacing: DpiSettings.scaling(8)

                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            font.pixelSize: 14
                            font.weight: Font.Medium
                            color: Theme.colorTextSecondary
                            textFormat: Text.PlainText
                            text: qsTr("Маркировка:")
                        }
                        MarkirovkaBadge {
                            objectName: "createkegdialog.rrBadge"
                            anchors.verticalCenter: parent.verticalCenter
                            beforeText: qsTr("РР: ")
                            status: _dialog.rrStatus
                        }
                    }
                    MarkirovkaLabel {
                        objectName: "createkegdialog.markcode"
                        width: _form.width
                        markcode: _dialog.markcode
                    }
                    Text {
                        objectName: "createkegdialog.rrDescription"
                        width: _form.width
                        visible: _dialog.rrDescription !== ""
                        wrapMode: Text.Wrap
                        font.pixelSize: 14
                        color: Theme.colorTextSecondary
                        textFormat: Text.PlainText
                        text: qsTr("РР: %1").arg(_dialog.rrDescription)
                    }
                }

                Row {
                    objectName: "createkegdialog.menuRow"
                    width: _form.width
                    spacing: DpiSettings.scaling(20)
                    enabled: !_dialog.onlyConnect

                    BoxColumn {
                        width: _form.half - DpiSettings.scaling(20)
                        title: qsTr("Позиция меню")

                        ZTComboBox {
                            id: _menuBox

                            objectName: "createkegdialog.menu"
                            width: parent.width
                            height: DpiSettings.scaling(44)
                            backgroundColor: Theme.colorBackgroundMain
                            textRole: "nameRole"
                            valueRole: "idRole"
                            model: _dialog.menuModel
                            onCountChanged: if (count > 0 && currentIndex < 0) currentIndex = 0
                        }
                    }
                    ZTTextInput {
                        id: _volume

                        objectName: "createkegdialog.volume"
                        width: _form.half
                        fieldHeight: DpiSettings.scaling(48)
                        headerText: qsTr("Объем, л")
                        backgroundColor: Theme.colorBackgroundMain
                    }
                }

                Row {
                    objectName: "createkegdialog.opening"
                    width: _form.width
                    spacing: DpiSettings.scaling(20)
                    visible: _dialog.editKeg

                    Item {
                        y: DpiSettings.scaling(28)
                        width: _form.half - DpiSettings.scaling(20)
                        height: _opened.height - DpiSettings.scaling(28)

                        SwitchLabel {
                            text: qsTr("Открыть")
                        }
                        ZTSwitch {
                            id: _openSwitch

                            objectName: "createkegdialog.openSwitch"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            onCheckedChanged: {
                                if (checked)
                                    _opened.currentDate = new Date()
                                else
                                    _connectSwitch.checked = false
                            }
                        }
                    }
                    DatePicker {
                        id: _opened

                        objectName: "createkegdialog.opened"
                        width: _form.half - DpiSettings.scaling(20)
                        enabled: _openSwitch.checked
                        fieldHeight: DpiSettings.scaling(48)
                        headerText: qsTr("Дата открытия")
                        backgroundColor: Theme.colorBackgroundMain
                    }
                }

                Item {
                    width: _form.width
                    height: DpiSettings.scaling(24)

                    SwitchLabel {
                        text: qsTr("Подключить")
                    }
                    ZTSwitch {
                        id: _connectSwitch

                        objectName: "createkegdialog.connectSwitch"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        enabled: !_dialog.editKeg || _openSwitch.checked
                    }
                }

                Row {
                    objectName: "createkegdialog.tapRow"
                    width: _form.width
                    spacing: DpiSettings.scaling(20)
                    enabled: _connectSwitch.checked

                    ZTTextInput {
                        id: _rottedDays

                        objectName: "createkegdialog.rottedDays"
                        width: _form.half - DpiSettings.scaling(20)
                        fieldHeight: DpiSettings.scaling(48)
                        headerText: qsTr("Срок годности после подключения, дней")
                        backgroundColor: Theme.colorBackgroundMain
                    }
                    BoxColumn {
                        width: _form.half
                        title: qsTr("Кран")

                        ZTComboBox {
                            id: _tapBox

                            objectName: "createkegdialog.tap"
                            width: parent.width
                            height: DpiSettings.scaling(44)
                            backgroundColor: Theme.colorBackgroundMain
                            textRole: "nameRole"
                            valueRole: "idRole"
                            model: _dialog.tapModel
                            onCountChanged: if (count > 0 && currentIndex < 0) currentIndex = 0
                            onActivated: isError = false
                        }
                    }
                }
            }
        }

        Footer {
            width: _dialog.width
            height: DpiSettings.scaling(104)
            color: Theme.colorBackgroundBasic

            TextButton {
                objectName: "createkegdialog.cancel"
                x: DpiSettings.scaling(24)
                anchors.verticalCenter: parent.verticalCenter
                type: "clear-white"
                text: qsTr("Отмена")
                onClicked: _dialog.reject()
            }
            TextButton {
                objectName: "createkegdialog.accept"
                anchors.right: parent.right
                anchors.rightMargin: DpiSettings.scaling(24)
                anchors.verticalCenter: parent.verticalCenter
                type: "secondary"
                text: _dialog.acceptText
                onClicked: _dialog.confirm()
            }
        }
    }
}
