import QtQuick
import zt4App

// The support phone under a panel, with an optional way out of the application.
Footer {
    id: _view

    property string phone: ""
    property bool isLogoutVisible: false

    signal exitClicked

    width: parent ? parent.width : 0
    height: DpiSettings.scaling(104)

    Text {
        x: DpiSettings.scaling(24)
        y: DpiSettings.scaling(24)
        font.pixelSize: 14
        font.weight: 400
        color: Theme.colorTextSecondary
        textFormat: Text.PlainText
        text: qsTr("Телефон поддержки")
    }

    Text {
        objectName: "supportphoneview.phone"
        x: DpiSettings.scaling(24)
        y: DpiSettings.scaling(52)
        font.pixelSize: 24
        font.weight: Font.DemiBold
        color: Theme.colorTextPrimary
        textFormat: Text.PlainText
        text: _view.phone
    }

    Image {
        objectName: "supportphoneview.exit"
        x: _view.width - width - DpiSettings.scaling(24)
        anchors.verticalCenter: parent.verticalCenter
        width: DpiSettings.scaling(24)
        height: DpiSettings.scaling(24)
        sourceSize: Qt.size(width, height)
        visible: _view.isLogoutVisible
        source: "qrc:/icons/logout-gray.svg"

        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: _view.exitClicked()
        }
    }
}
