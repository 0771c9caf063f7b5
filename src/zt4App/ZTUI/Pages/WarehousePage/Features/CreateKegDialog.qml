import QtQuick
import QtQuick.Controls
import zt4App

// The keg form: add a keg, attach one to a tap or edit one. It checks what was typed and hands
// it on as JSON with createClicked; it stores nothing and never closes itself on accept: the keg
// actions drive it by its object name and close it once their flow succeeds.
ZTDialog {
    id: _dialog

    property var backgroundItem: ApplicationWindow.contentItem
    property string markcode: ""
    property string rrStatus: ""
    property string rrDescription: ""
    property var menuModel: null
    property var tapModel: null
    property bool editKeg: false
    property bool onlyConnect: false
    property alias isConnect: _connectSwitch.checked
    property string acceptText: qsTr("Добавить")

    signal createClicked(string data)

    // A field reads as a number only as a whole decimal with a point; empty reads as 0.
    function readNumber(text) {
        const trimmed = text.trim()
        if (trimmed === "")
            return 0
        if (!/^[0-9]+(\.[0-9]+)?$/.test(trimmed))
            return NaN
        return Number(trimmed)
    }

    // Local midnight of a "дд.мм.гггг" date, in seconds; 0 for a text that is no date.
    function readDate(text) {
        const parts = text.trim().match(/^(\d{1,2})\.(\d{1,2})\.(\d{4})$/)
        if (!parts)
            return 0
        const date = new Date(Number(parts[3]), Number(parts[2]) - 1, Number(parts[1]))
        if (date.getDate() !== Number(parts[1]) || date.getMonth() !== Number(parts[2]) - 1)
            return 0
        return Math.floor(date.getTime() / 1000)
    }

    function dateText(seconds) {
        return seconds > 0 ? Utils.formatDateFromTimestamp(seconds * 1000) : ""
    }

    function todayText() {
        return Utils.formatDateFromTimestamp(Date.now())
    }

    function midnight(seconds) {
        const date = new Date(seconds * 1000)
        date.setHours(0, 0, 0, 0)
        return Math.floor(date.getTime() / 1000)
    }

    function validate() {
        let ok = true
        const today = midnight(Math.floor(Date.now() / 1000))
        const expired = readDate(_expired.text)
        _expired.isError = expired === 0 || expired < today
        const volume = readNumber(_volume.text)
        _volume.isError = !(volume > 0)
        const days = readNumber(_days.text)
        _days.isError = _connectSwitch.checked && !(days > 0)
        _tapBox.isError = _connectSwitch.checked && _tapBox.currentIndex < 0
        _opened.isError = _openSwitch.checked && readDate(_opened.text) === 0
        for (const field of [_expired, _volume, _days, _tapBox, _opened])
            ok = ok && !field.isError
        return ok
    }

    function confirm() {
        if (!validate())
            return
        const now = Math.floor(Date.now() / 1000)
        const sendRotted = _dialog.editKeg ? _openSwitch.checked : _connectSwitch.checked
        const data = {}
        if (_menuBox.count > 0)
            data["menu_id"] = _menuBox.currentValue
        data["quantity"] = readNumber(_volume.text)
        data["produced_at"] = readDate(_produced.text)
        data["tap_id"] = _connectSwitch.checked ? String(_tapBox.currentValue) : 0
        data["rotted_at"] = sendRotted ? now + Math.floor(readNumber(_days.text) * 86400) : 0
        data["expired_at"] = readDate(_expired.text)
        data["opened_at"] = _openSwitch.checked ? readDate(_opened.text) : 0
        _dialog.createClicked(JSON.stringify(data))
    }

    function show(keg) {
        const text = key => keg[key] === undefined || keg[key] === null ? "" : String(keg[key])
        _volume.text = text("quantity")
        _dialog.markcode = text("markcode")
        _dialog.rrStatus = text("rr_status")
        _dialog.rrDescription = text("rr_description")
        _produced.text = dateText(Number(keg["produced_at"] || 0))
        _expired.text = dateText(Number(keg["expired_at"] || 0))
        const opened = Number(keg["opened_at"] || 0)
        if (opened !== 0) {
            _openSwitch.checked = true
            _opened.text = dateText(opened)
        }
        const rotted = Number(keg["rotted_at"] || 0)
        if (rotted !== 0) {
            _days.text = String(Math.max(0, Math.floor((rotted - opened) / 86400)))
            _days.enabled = _dialog.editKeg
        }
        open()
    }

    function dialogReset() {
        for (const field of [_expired, _produced, _volume, _days, _opened])
            field.isError = false
        _tapBox.isError = false
        _days.text = ""
        _volume.text = ""
        _produced.text = todayText()
        _expired.text = todayText()
        _opened.text = ""
        _menuBox.currentIndex = _menuBox.count > 0 ? 0 : -1
        _tapBox.currentIndex = _tapBox.count > 0 ? 0 : -1
        _days.enabled = true
        _dialog.editKeg = false
        _dialog.onlyConnect = false
        _connectSwitch.checked = false
        _openSwitch.checked = false
    }

    parent: Overlay.overlay
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    width: DpiSettings.scaling(646)
    padding: 0
    modal: true
    dim: true
    header: null
    footer: null

    onClosed: dialogReset()
    Component.onCompleted: dialogReset()

    component BoxField: Column {
        id: _boxField

        property alias title: _boxTitle.text
        property alias box: _box
        property alias model: _box.model
        property alias currentIndex: _box.currentIndex
        property alias currentValue: _box.currentValue
        property alias count: _box.count
        property bool isError: false

        spacing: DpiSettings.scaling(4)

        Text {
            id: _boxTitle

            height: DpiSettings.scaling(24)
            verticalAlignment: Text.AlignVCenter
            textFormat: Text.PlainText
            font.pixelSize: DpiSettings.fontScaling(14)
            color: Theme.colorTextSecondary
        }
        ComboBox {
            id: _box

            width: _boxField.width
            height: DpiSettings.scaling(48)
            textRole: "nameRole"
            valueRole: "idRole"
            onCountChanged: if (count > 0 && currentIndex < 0) currentIndex = 0
            onActivated: _boxField.isError = false
            contentItem: Text {
                leftPadding: DpiSettings.scaling(12)
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
                textFormat: Text.PlainText
                font.pixelSize: DpiSettings.fontScaling(16)
                color: _box.enabled ? Theme.colorTextPrimary : Theme.colorTextDisable
                text: _box.displayText
            }
            background: Rectangle {
                radius: DpiSettings.scaling(8)
                color: Theme.colorBackgroundMain
                border.width: _boxField.isError ? 1 : 0
                border.color: Theme.colorRed
            }
        }
    }

    contentItem: Column {
        Rectangle {
            width: _dialog.width
            height: _form.height + DpiSettings.scaling(48)
            radius: DpiSettings.scaling(12)
            color: Theme.colorBackgroundBasic

            Column {
                id: _form

                readonly property real rowWidth: width

                x: DpiSettings.scaling(24)
                y: DpiSettings.scaling(24)
                width: parent.width - DpiSettings.scaling(48)
                spacing: DpiSettings.scaling(20)

                Row {
                    objectName: "createkegdialog.dates"
                    spacing: DpiSettings.scaling(20)
                    enabled: !_dialog.onlyConnect

                    ZTTextInput {
                        id: _produced

                        objectName: "createkegdialog.produced"
                        width: _form.rowWidth / 2 - DpiSettings.scaling(10)
                        fieldHeight: DpiSettings.scaling(48)
                        backgroundColor: Theme.colorBackgroundMain
                        headerText: qsTr("Дата розлива")
                        placeholderText: qsTr("дд.мм.гггг")
                        footerText: isError ? qsTr("Введите корректную дату") : ""
                        onTextEdited: isError = false
                    }
                    ZTTextInput {
                        id: _expired

                        objectName: "createkegdialog.expired"
                        width: _form.rowWidth / 2 - DpiSettings.scaling(10)
                        fieldHeight: DpiSettings.scaling(48)
                        backgroundColor: Theme.colorBackgroundMain
                        headerText: qsTr("Срок годности")
                        placeholderText: qsTr("дд.мм.гггг")
                        footerText: isError ? qsTr("Введите корректную дату") : ""
                        onTextEdited: isError = false
                    }
                }

                Column {
                    objectName: "createkegdialog.marking"
                    width: _form.rowWidth
                    spacing: DpiSettings.scaling(4)
                    visible: _dialog.markcode !== ""

                    Row {
                        height: DpiSettings.scaling(24)
                        spacing: DpiSettings.scaling(8)

                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            textFormat: Text.PlainText
                            font.pixelSize: DpiSettings.fontScaling(14)
                            font.weight: Font.Medium
                            color: Theme.colorTextSecondary
                            text: qsTr("Маркировка:")
                        }
                        MarkirovkaBadge {
                            objectName: "createkegdialog.rr_badge"
                            anchors.verticalCenter: parent.verticalCenter
                            beforeText: qsTr("РР: ")
                            status: _dialog.rrStatus
                        }
                    }
                    Text {
                        objectName: "createkegdialog.markcode"
                        width: _form.rowWidth
                        wrapMode: Text.WrapAnywhere
                        textFormat: Text.PlainText
                        font.pixelSize: DpiSettings.fontScaling(14)
                        color: Theme.colorTextPrimary
                        // The group separator is invisible: it is shown by name.
                        text: _dialog.markcode.split("\u001d").join("{GS1}")
                    }
                    Text {
                        objectName: "createkegdialog.rr_description"
                        width: _form.rowWidth
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                        font.pixelSize: DpiSettings.fontScaling(14)
                        color: Theme.colorTextSecondary
                        visible: _dialog.rrDescription !== ""
                        text: qsTr("РР: %1").arg(_dialog.rrDescription)
                    }
                }

                Row {
                    spacing: DpiSettings.scaling(20)
                    enabled: !_dialog.onlyConnect

                    BoxField {
                        id: _menuBox

                        objectName: "createkegdialog.menu"
                        width: _form.rowWidth / 2 - DpiSettings.scaling(10)
                        title: qsTr("Позиция меню")
                        model: _dialog.menuModel
                    }
                    ZTTextInput {
                        id: _volume

                        objectName: "createkegdialog.volume"
                        width: _form.rowWidth / 2 - DpiSettings.scaling(10)
                        fieldHeight: DpiSettings.scaling(48)
                        backgroundColor: Theme.colorBackgroundMain
                        headerText: qsTr("Объем, л")
                        footerText: isError ? qsTr("Введите объем") : ""
                        onTextEdited: isError = false
                    }
                }

                Row {
                    objectName: "createkegdialog.opening"
                    spacing: DpiSettings.scaling(20)
                    visible: _dialog.editKeg

                    Item {
                        width: _form.rowWidth / 2 - DpiSettings.scaling(10)
                        height: _opened.height

                        Text {
                            anchors.left: parent.left
                            anchors.verticalCenter: _openSwitch.verticalCenter
                            textFormat: Text.PlainText
                            font.pixelSize: DpiSettings.fontScaling(16)
                            color: Theme.colorTextPrimary
                            text: qsTr("Открыть")
                        }
                        ZTSwitch {
                            id: _openSwitch

                            objectName: "createkegdialog.open_switch"
                            anchors.right: parent.right
                            y: DpiSettings.scaling(28)
                            onToggled: {
                                if (checked)
                                    _opened.text = _dialog.todayText()
                                else
                                    _connectSwitch.checked = false
                            }
                        }
                    }
                    ZTTextInput {
                        id: _opened

                        objectName: "createkegdialog.opened"
                        width: _form.rowWidth / 2 - DpiSettings.scaling(10)
                        enabled: _openSwitch.checked
                        fieldHeight: DpiSettings.scaling(48)
                        backgroundColor: Theme.colorBackgroundMain
                        headerText: qsTr("Дата открытия")
                        placeholderText: qsTr("дд.мм.гггг")
                        footerText: isError ? qsTr("Введите корректную дату") : ""
                        onTextEdited: isError = false
                    }
                }

                Item {
                    width: _form.rowWidth
                    height: DpiSettings.scaling(24)

                    Text {
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        textFormat: Text.PlainText
                        font.pixelSize: DpiSettings.fontScaling(16)
                        color: Theme.colorTextPrimary
                        text: qsTr("Подключить")
                    }
                    ZTSwitch {
                        id: _connectSwitch

                        objectName: "createkegdialog.connect_switch"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        enabled: !_dialog.editKeg || _openSwitch.checked
                    }
                }

                Row {
                    spacing: DpiSettings.scaling(20)
                    enabled: _connectSwitch.checked

                    ZTTextInput {
                        id: _days

                        objectName: "createkegdialog.days"
                        width: _form.rowWidth / 2 - DpiSettings.scaling(10)
                        fieldHeight: DpiSettings.scaling(48)
                        backgroundColor: Theme.colorBackgroundMain
                        headerText: qsTr("Срок годности после подключения, дней")
                        footerText: isError ? qsTr("Введите количество дней") : ""
                        onTextEdited: isError = false
                    }
                    BoxField {
                        id: _tapBox

                        objectName: "createkegdialog.tap"
                        width: _form.rowWidth / 2 - DpiSettings.scaling(10)
                        title: qsTr("Кран")
                        model: _dialog.tapModel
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
