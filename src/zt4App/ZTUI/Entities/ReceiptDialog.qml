import QtQuick
import QtQuick.Controls
import zt4App

Dialog {
    id: _receiptDialog

    property var backgroundItem: UiSettings.contentItem
    property var model: []

    signal clicked(string type)
    signal closeClicked

    parent: Overlay.overlay
    x: parent ? parent.width / 2 - width / 2 : 0
    y: parent ? parent.height / 2 - height / 2 : 0
    width: DpiSettings.scaling(384)
    height: DpiSettings.scaling(200)
    padding: 0
    modal: true
    dim: true
    closePolicy: Popup.NoAutoClose
    background: Item {}

    Overlay.modal: ModalBackground {
        backgroundItem: _receiptDialog.backgroundItem
    }

    // Made while the dialog is shown: a closed dialog leaves the script engine's collector nothing to walk.
    Loader {
        anchors.fill: parent
        active: _receiptDialog.visible
        sourceComponent: Rectangle {
            id: _card

            anchors.fill: parent
            radius: DpiSettings.scaling(12)
            color: Theme.colorBackgroundPrimary

            Column {
                x: DpiSettings.scaling(24)
                y: DpiSettings.scaling(24)
                width: _card.width - DpiSettings.scaling(48)
                height: _card.height - DpiSettings.scaling(48)
                spacing: DpiSettings.scaling(20)

                Text {
                    font.pixelSize: 14
                    font.bold: true
                    color: Theme.colorTextSecondary
                    textFormat: Text.PlainText
                    text: qsTr("Выберите вид чека")
                }

                ListView {
                    id: _kinds

                    // Pressed rows light up by type, and the choice is made on release, wherever it happens.
                    property bool pressedFlag: false
                    property string pressedType: ""

                    width: parent.width
                    height: DpiSettings.scaling(184)
                    interactive: false
                    model: _receiptDialog.model

                    delegate: Item {
                        id: _kind

                        required property var modelData
                        required property int index

                        objectName: "receipt.kind" + index
                        width: ListView.view.width
                        height: DpiSettings.scaling(68)

                        Rectangle {
                            objectName: "receipt.highlight"
                            width: parent.width
                            height: DpiSettings.scaling(48)
                            radius: DpiSettings.scaling(8)
                            color: Theme.colorSelected
                            visible: _kinds.pressedFlag && _kinds.pressedType === _kind.modelData.type
                        }

                        Row {
                            x: DpiSettings.scaling(16)
                            height: DpiSettings.scaling(48)
                            spacing: DpiSettings.scaling(12)

                            Image {
                                anchors.verticalCenter: parent.verticalCenter
                                width: DpiSettings.scaling(24)
                                height: DpiSettings.scaling(24)
                                visible: _kind.modelData.icon !== ""
                                source: _kind.modelData.icon
                                sourceSize: Qt.size(width, height)
                            }

                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                font.pixelSize: 14
                                font.bold: true
                                color: Theme.colorTextPrimary
                                textFormat: Text.PlainText
                                text: _kind.modelData.name
                            }
                        }

                        MouseArea {
                            objectName: "receipt.touch"
                            width: parent.width
                            height: DpiSettings.scaling(48)
                            cursorShape: Qt.PointingHandCursor
                            onPressed: {
                                _kinds.pressedFlag = true
                                _kinds.pressedType = _kind.modelData.type
                            }
                            onReleased: {
                                _kinds.pressedFlag = false
                                _kinds.pressedType = ""
                                _receiptDialog.clicked(_kind.modelData.type)
                            }
                        }
                    }
                }
            }

            ImageButton {
                objectName: "receipt.close"
                x: _card.width - width - DpiSettings.scaling(12)
                y: DpiSettings.scaling(12)
                type: "clear"
                size: "xxs"
                source: "qrc:/icons/exit-white.svg"
                onClicked: _receiptDialog.closeClicked()
            }
        }
    }
}
