import QtQuick
import QtQuick.Controls
import zt4App

// One marking code with its check as a row; holding the pill of a failed check shows the error.
Item {
    id: _row

    property string code: ""
    property string status: ""
    property string errorMessage: ""
    readonly property color statusColor: status === "success" ? Theme.colorGreen
                                         : status === "pending" ? Theme.colorOrange : Theme.colorRed
    readonly property string statusText: status === "success" ? qsTr("Разрешено")
                                         : status === "pending" ? qsTr("Ожидает проверки")
                                         : status === "error" ? qsTr("Ошибка")
                                         : status === "blocked" ? qsTr("Запрещено") : "unknown"
    readonly property bool canShowError: status === "error" || status === "blocked"
    readonly property alias popup: _popup
    readonly property alias pill: _pill

    width: parent ? parent.width : 0
    height: DpiSettings.scaling(16)

    Image {
        id: _qr

        objectName: "markirovkarow.icon"
        width: DpiSettings.scaling(16)
        height: width
        sourceSize: Qt.size(width, height)
        source: _row.status === "success" ? "qrc:/icons/qr-green.svg"
                : _row.status === "pending" ? "qrc:/icons/qr-orange.svg" : "qrc:/icons/qr-red.svg"
    }
    Text {
        objectName: "markirovkarow.code"
        x: _qr.width + DpiSettings.scaling(4)
        width: _pill.x - x - DpiSettings.scaling(16)
        anchors.verticalCenter: parent.verticalCenter
        textFormat: Text.PlainText
        // The group separator has no glyph: it is shown as its name.
        text: _row.code.split("\u001d").join("{GS1}")
        elide: Text.ElideMiddle
        color: _row.statusColor
        font.pixelSize: 12
    }
    Rectangle {
        id: _pill

        objectName: "markirovkarow.pill"
        x: _row.width - width
        width: _pillText.implicitWidth + DpiSettings.scaling(24) + DpiSettings.scaling(8)
        height: _row.height
        radius: height / 2
        color: _row.statusColor

        Image {
            x: DpiSettings.scaling(8)
            anchors.verticalCenter: parent.verticalCenter
            width: DpiSettings.scaling(12)
            height: width
            sourceSize: Qt.size(width, height)
            source: "qrc:/icons/markirovka-white.svg"
        }
        Text {
            id: _pillText

            objectName: "markirovkarow.status"
            x: DpiSettings.scaling(24)
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: _row.statusText
            color: Theme.colorTextPrimary
            font.pixelSize: 10
        }
        MouseArea {
            anchors.fill: parent
            enabled: _row.canShowError
            onPressed: _popup.open()
            onReleased: _popup.close()
            onCanceled: _popup.close()
            onExited: _popup.close()
        }
    }

    Popup {
        id: _popup

        objectName: "markirovkarow.popup"
        y: -height - DpiSettings.scaling(15)
        width: _row.width
        padding: DpiSettings.scaling(12)
        closePolicy: Popup.CloseOnPressOutside
        background: Item {
            Loader {
                anchors.fill: _panel
                active: UiSettings.isEnabledEffects
                sourceComponent: ZTDropShadow {
                    source: _panel
                    radius: 8
                    color: "#80000000"
                }
            }
            Rectangle {
                id: _panel

                anchors.fill: parent
                radius: DpiSettings.scaling(12)
                color: Theme.colorBackgroundAdditive
            }
            Rectangle {
                x: parent.width - DpiSettings.scaling(40) - width
                y: parent.height - height / 2
                width: DpiSettings.scaling(12)
                height: width
                rotation: 45
                color: Theme.colorBackgroundAdditive
            }
        }

        Column {
            width: _popup.availableWidth
            spacing: DpiSettings.scaling(4)

            Text {
                textFormat: Text.PlainText
                text: qsTr("Ошибка")
                color: Theme.colorTextSecondary
                font.pixelSize: 12
                font.weight: Font.Bold
            }
            Text {
                objectName: "markirovkarow.error"
                width: parent.width
                textFormat: Text.PlainText
                text: _row.errorMessage
                wrapMode: Text.Wrap
                color: Theme.colorTextPrimary
                font.pixelSize: 12
            }
        }
    }
}
