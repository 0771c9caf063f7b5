import QtQuick
import QtQuick.Controls
import zt4App

// Pours a draught dish: the kegs on taps of the dish, the chosen keg and the volume in litres.
// It checks only that the volume is a number; the pour itself checks the keg.
Dialog {
    id: _dialog

    required property string menuName
    required property string menuDescription
    required property int price
    required property string currency
    required property var model
    readonly property alias volumeText: _volume.text
    readonly property alias kegView: _kegView
    // The total in kopecks, rounded; NaN when the volume is no number.
    readonly property real totalKopecks: volumeText === "" ? 0 : Math.round(Utils.parseDecimal(volumeText) * price)
    readonly property string totalText: isNaN(totalKopecks) ? "—" : Utils.formatMoney(totalKopecks)
    readonly property var presets: [
        {"key": "+0.3", "value": 0.3}, {"key": "+0.5", "value": 0.5}, {"key": "+1", "value": 1}, {"key": "+1.5", "value": 1.5}
    ]

    signal addClicked(string kegUuid, real quantity)

    function clearError() {
        _volume.isError = false
        _volume.footerText = ""
    }
    function validate() {
        const value = Utils.parseDecimal(_volume.text)
        if (_volume.text.trim() === "" || isNaN(value) || value === 0) {
            _volume.isError = true
            _volume.footerText = qsTr("Введите объем")
            return false
        }
        return true
    }
    function resetDialog() {
        _volume.text = ""
    }
    function press(key) {
        clearError()
        if (key === "delete")
            _volume.text = _volume.text.slice(0, -1)
        else if (key === "comma")
            _volume.text += ","
        else
            _volume.text += String(key)
    }
    function addPreset(value) {
        clearError()
        const current = _volume.text === "" ? 0 : Utils.parseDecimal(_volume.text)
        _volume.text = Utils.formatDecimal(current + value, 2)
    }
    function add() {
        if (!validate())
            return
        addClicked(_kegView.selectKegUuid, Utils.parseDecimal(_volume.text))
        close()
    }

    modal: false
    closePolicy: Popup.NoAutoClose
    padding: 0
    header: Item {}
    background: Item {}

    onClosed: resetDialog()

    Column {
        width: _dialog.availableWidth
        height: _dialog.availableHeight

        Rectangle {
            width: parent.width
            height: parent.height - DpiSettings.scaling(88)
            radius: DpiSettings.scaling(12)
            color: Theme.colorBackgroundBasic

            Item {
                id: _left

                x: DpiSettings.scaling(24)
                y: DpiSettings.scaling(24)
                width: parent.width - DpiSettings.scaling(356) - DpiSettings.scaling(48)
                height: parent.height - DpiSettings.scaling(48)

                Flickable {
                    width: parent.width
                    height: parent.height - DpiSettings.scaling(40)
                    clip: true
                    contentHeight: _leftColumn.height
                    interactive: contentHeight > height
                    boundsBehavior: Flickable.StopAtBounds

                    Column {
                        id: _leftColumn

                        width: _left.width

                        Text {
                            objectName: "selectkegdialog.name"
                            width: parent.width
                            textFormat: Text.PlainText
                            text: _dialog.menuName
                            wrapMode: Text.Wrap
                            color: Theme.colorTextPrimary
                            font.pixelSize: 18
                            font.weight: Font.Bold
                        }
                        Text {
                            width: parent.width
                            textFormat: Text.PlainText
                            text: _dialog.menuDescription
                            wrapMode: Text.Wrap
                            color: Theme.colorTextSecondary
                            font.pixelSize: 14
                        }
                        Item {
                            width: 1
                            height: DpiSettings.scaling(12)
                        }
                        KegInfoView {
                            id: _kegView

                            objectName: "selectkegdialog.keg_view"
                            width: parent.width
                            model: _dialog.model
                            currency: _dialog.currency
                        }
                        Item {
                            width: 1
                            height: DpiSettings.scaling(24)
                        }
                        ZTTextInput {
                            id: _volume

                            objectName: "selectkegdialog.volume"
                            width: parent.width
                            headerText: qsTr("Добавить в заказ, л")
                            fieldHeight: DpiSettings.scaling(48)
                            backgroundColor: Theme.colorBackgroundMain
                            onTextEdited: _dialog.clearError()
                        }
                    }
                }
                Item {
                    y: parent.height - height
                    width: parent.width
                    height: DpiSettings.scaling(40)

                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        textFormat: Text.PlainText
                        text: qsTr("Итого")
                        color: Theme.colorTextPrimary
                        font.pixelSize: 14
                    }
                    Row {
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: DpiSettings.scaling(4)

                        Text {
                            objectName: "selectkegdialog.total"
                            textFormat: Text.PlainText
                            text: _dialog.totalText
                            color: Theme.colorTextPrimary
                            font.pixelSize: 14
                            font.weight: Font.Bold
                        }
                        Text {
                            textFormat: Text.PlainText
                            text: _dialog.currency
                            color: Theme.colorTextDisable
                            font.pixelSize: 14
                            font.weight: Font.Bold
                        }
                    }
                }
            }

            Item {
                x: parent.width - width
                width: DpiSettings.scaling(356)
                height: parent.height

                Numpad {
                    id: _numpad

                    anchors.centerIn: parent
                    onNumpadClicked: num => _dialog.press(num)
                    onCommaClicked: _dialog.press("comma")
                    onDeleteClicked: _dialog.press("delete")
                }
                NumpadPresett {
                    objectName: "selectkegdialog.presets"
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: parent.height - height - DpiSettings.scaling(24)
                    width: parent.width - DpiSettings.scaling(92)
                    model: _dialog.presets
                    onClicked: value => _dialog.addPreset(value)
                }
            }
        }
        Footer {
            width: parent.width
            height: DpiSettings.scaling(88)
            color: Theme.colorBackgroundBasic

            TextButton {
                objectName: "selectkegdialog.cancel"
                x: DpiSettings.scaling(24)
                anchors.verticalCenter: parent.verticalCenter
                type: "clear-white"
                size: "s"
                text: qsTr("Отмена")
                onClicked: _dialog.reject()
            }
            TextButton {
                objectName: "selectkegdialog.add"
                x: parent.width - width - DpiSettings.scaling(24)
                anchors.verticalCenter: parent.verticalCenter
                type: "secondary"
                size: "s"
                text: qsTr("Добавить")
                onClicked: _dialog.add()
            }
        }
    }
}
