import QtQuick
import QtQuick.Controls
import zt4App

// The portrait technical support: what an engineer asks for first, and the support phone.
Rectangle {
    id: _supportPage

    signal backClicked
    signal sendLogs

    objectName: "msupportpage"
    color: Theme.colorBackgroundMain

    Item {
        id: _content

        anchors.fill: parent

        Row {
            x: DpiSettings.scaling(16)
            y: DpiSettings.scaling(44)
            width: _supportPage.width - DpiSettings.scaling(32)
            height: DpiSettings.scaling(48)
            spacing: DpiSettings.scaling(12)

            ImageButton {
                objectName: "msupportpage.back"
                anchors.verticalCenter: parent.verticalCenter
                size: "xs"
                width: DpiSettings.scaling(32)
                height: DpiSettings.scaling(32)
                // The white arrow would vanish on the light theme's background.
                source: Theme.isDark ? "qrc:/icons/arrow-back-white.svg" : "qrc:/icons/arrow-back-gray.svg"
                onClicked: _supportPage.backClicked()
            }

            Text {
                height: DpiSettings.scaling(48)
                verticalAlignment: Text.AlignVCenter
                font.pixelSize: 16
                font.bold: true
                color: Theme.colorTextPrimary
                textFormat: Text.PlainText
                text: qsTr("Техническая поддержка")
            }
        }

        // No remote session is started from here, so its button is not offered.
        SupportView {
            objectName: "msupportpage.view"
            x: DpiSettings.scaling(16)
            y: DpiSettings.scaling(100)
            width: _supportPage.width - DpiSettings.scaling(32)
            height: Math.max(0, _supportPage.height - DpiSettings.scaling(100) - DpiSettings.scaling(166))
            domain: appCore.authPage ? appCore.authPage.domain : ""
            partner: appCore.authPage ? appCore.authPage.partner : ""
            email: appCore.authPage ? appCore.authPage.email : ""
            networkInfo: appCore.authPage ? appCore.authPage.networkInfo : []
            versioName: appCore.authPage ? appCore.authPage.longVersionString : ""
            enableRemote: false

            onSendLogsClicked: _supportPage.sendLogs()
            onRemoveAllClicked: _removeDialog.open()
            onLogoutClicked: Qt.quit()
        }

        FooterInfo {
            anchors.bottom: parent.bottom
            radius: 0
            versioName: appCore.authPage ? appCore.authPage.shortVersionString : ""
            supportPhone: appCore.authPage ? appCore.authPage.supportPhone : ""
        }
    }

    // Nothing of this page opens it while its removal button is hidden; both answers only close it.
    StatusDialog {
        id: _removeDialog

        objectName: "msupportpage.removeDialog"
        width: _supportPage.width - DpiSettings.scaling(32)
        backgroundItem: _content
        text: qsTr("Удалять данные можно только по рекомендации технической поддержки")
        body: qsTr("Вы уверены что хотите продолжить?")
        onAccepted: close()
        onRejected: close()
    }
}
