import QtQuick
import zt4App

// The support phone and the version at the bottom of the small-screen pages.
Footer {
    id: _footer

    required property string supportPhone
    required property string versioName

    width: parent ? parent.width : 0
    height: DpiSettings.scaling(150)

    Column {
        x: DpiSettings.scaling(16)
        y: DpiSettings.scaling(24)
        width: _footer.width - DpiSettings.scaling(32)
        spacing: DpiSettings.scaling(12)

        Column {
            width: parent.width
            spacing: DpiSettings.scaling(8)

            Text {
                width: parent.width
                font.pixelSize: 14
                font.weight: Font.Normal
                color: Theme.colorTextSecondary
                textFormat: Text.PlainText
                text: qsTr("Телефон поддержки")
            }

            Text {
                objectName: "footerinfo.phone"
                width: parent.width
                font.pixelSize: 24
                font.weight: Font.DemiBold
                color: Theme.colorTextSecondary
                textFormat: Text.PlainText
                text: _footer.supportPhone
            }
        }

        Text {
            objectName: "footerinfo.version"
            width: parent.width
            font.pixelSize: 12
            font.weight: Font.Normal
            color: Theme.colorTextSecondary
            textFormat: Text.PlainText
            text: qsTr("Версия приложения %1").arg(_footer.versioName)
        }
    }
}
