import QtQuick
import QtQuick.Controls
import zt4App

// The quantity of a dish sold by weight: typed on the keypad or read from the scale, once per tap
// on the scale icon or on its own while the scale weighs automatically.
Dialog {
    id: _dialog

    property alias weight: _input.cash
    property string currency: ""
    property bool visibleScale: false
    property bool autoScale: false
    property bool visibleTara: false
    property bool isStable: true
    property double taraWeight: 0
    property string errorText: ""
    property var backgroundItem: UiSettings.contentItem
    // The most the keypad lets one type; a faulty scale's larger reading is refused too.
    readonly property real maxWeight: 99999.999
    readonly property string footerText: errorText !== "" ? errorText
                                         : !visibleScale ? ""
                                         : isStable ? qsTr("Вес стабильный") : qsTr("Вес нестабильный")
    readonly property alias numpad: _numpad

    signal addClicked(double count)
    signal scaleClicked

    function resetDialog() {
        errorText = ""
        _input.resetInput = true
    }
    // A comma is a decimal separator too; zero, text that is no number, Infinity and anything above
    // what the keypad can type (a faulty scale's reading) are refused.
    function parseWeight(text) {
        const value = Number(String(text).replace(",", "."))
        return isFinite(value) && value > 0 && value <= maxWeight ? value : 0
    }
    function setText(text) {
        _input.cash = text
    }
    function add() {
        const count = parseWeight(_input.cash)
        if (count === 0) {
            errorText = qsTr("Введите корректный вес")
            return
        }
        addClicked(count)
    }

    objectName: "bulk_dialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: DpiSettings.scaling(356)
    margins: DpiSettings.scaling(8)
    padding: 0
    modal: true
    dim: true
    header: Item {}
    background: Item {}

    Overlay.modal: ModalBackground {
        backgroundItem: _dialog.backgroundItem
    }

    onAboutToShow: resetDialog()

    Column {
        width: _dialog.availableWidth

        Rectangle {
            width: parent.width
            height: _inner.height + DpiSettings.scaling(16)
            radius: DpiSettings.scaling(12)
            color: Theme.colorBackgroundBasic

            Column {
                id: _inner

                x: DpiSettings.scaling(8)
                y: DpiSettings.scaling(8)
                width: parent.width - DpiSettings.scaling(16)

                NumpadInput {
                    id: _input

                    objectName: "menupage.bulk_dialog.input"
                    title: qsTr("Количество")
                    currency: _dialog.currency
                    color: Theme.colorBackgroundMain
                    numpad: _numpad
                    // Decimals only after a separator: a sixth whole digit must not pass as a decimal.
                    reg: /^[0-9]{0,5}([,.][0-9]{0,3})?$/
                    image: _dialog.visibleScale ? "qrc:/icons/scale-white.svg" : ""
                    footerInputText: _dialog.footerText
                    footerInputColor: _dialog.isStable ? Theme.colorGreen : Theme.colorRed
                    onImageClicked: {
                        if (!_dialog.autoScale)
                            _dialog.scaleClicked()
                    }
                }
                Item {
                    width: 1
                    height: DpiSettings.scaling(40)
                    visible: !_dialog.autoScale
                }
                Numpad {
                    id: _numpad

                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: !_dialog.autoScale
                }
                Item {
                    width: 1
                    height: DpiSettings.scaling(17)
                    visible: !_dialog.autoScale
                }
                Item {
                    width: 1
                    height: DpiSettings.scaling(24)
                    visible: _dialog.visibleTara && _dialog.autoScale
                }
                Item {
                    objectName: "menupage.bulk_dialog.tara"
                    x: DpiSettings.scaling(16)
                    width: parent.width - DpiSettings.scaling(32)
                    height: DpiSettings.scaling(30)
                    visible: _dialog.visibleTara

                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        textFormat: Text.PlainText
                        text: qsTr("Вес тары")
                        color: Theme.colorTextButton
                        font.pixelSize: 14
                    }
                    Row {
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: DpiSettings.scaling(4)

                        Text {
                            objectName: "menupage.bulk_dialog.tara_weight"
                            textFormat: Text.PlainText
                            text: String(_dialog.taraWeight).replace(".", ",")
                            color: Theme.colorTextButton
                            font.pixelSize: 14
                            font.weight: Font.DemiBold
                        }
                        Text {
                            textFormat: Text.PlainText
                            text: qsTr("кг")
                            color: Theme.colorTextDisable
                            font.pixelSize: 14
                            font.weight: Font.DemiBold
                        }
                    }
                }
                Item {
                    width: 1
                    height: !_dialog.autoScale ? DpiSettings.scaling(24) : DpiSettings.scaling(16)
                    visible: !_dialog.autoScale || (_dialog.visibleTara && _dialog.autoScale)
                }
            }
        }
        DialogFooter {
            objectName: "bulk_dialog.footer"
            width: parent.width
            height: DpiSettings.scaling(90)
            color: Theme.colorBackgroundBasic
            onAccepted: _dialog.add()
            onRejected: _dialog.reject()
        }
    }
}
