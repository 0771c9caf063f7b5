import QtQuick
import QtQuick.Controls
import zt4App

// The portrait language choice: a tap only marks a row, "Сохранить" applies it.
Rectangle {
    id: _page

    // Follows the current language until the user taps a row.
    property string action: appCore.settingsPage && appCore.settingsPage.currentLang
                            ? appCore.settingsPage.currentLang.action || "" : ""
    property string versioName: ""
    property string supportPhone: appCore.authPage ? appCore.authPage.supportPhone : ""

    signal backClicked

    objectName: "mlanguageselectpage"
    color: Theme.colorBackgroundMain

    Row {
        x: DpiSettings.scaling(8)
        y: DpiSettings.scaling(44)
        width: _page.width - DpiSettings.scaling(16)
        height: DpiSettings.scaling(40)
        spacing: DpiSettings.scaling(2)

        ImageButton {
            objectName: "mlanguageselectpage.back"
            size: "s"
            width: DpiSettings.scaling(40)
            height: DpiSettings.scaling(40)
            // The white arrow would vanish on the light theme's background.
            source: Theme.isDark ? "qrc:/icons/arrow-back-white.svg" : "qrc:/icons/arrow-back-gray.svg"
            onClicked: _page.backClicked()
        }

        Rectangle {
            width: parent.width - DpiSettings.scaling(42)
            height: DpiSettings.scaling(40)
            radius: DpiSettings.scaling(12)
            color: Theme.colorBackgroundSecondary

            Text {
                x: DpiSettings.scaling(12)
                width: parent.width - DpiSettings.scaling(24)
                height: parent.height
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
                font.pixelSize: 16
                font.bold: true
                color: Theme.colorTextPrimary
                textFormat: Text.PlainText
                text: qsTr("Выбор языка")
            }
        }
    }

    ListView {
        id: _list

        objectName: "mlanguageselectpage.list"
        x: DpiSettings.scaling(8)
        y: DpiSettings.scaling(100)
        width: _page.width - DpiSettings.scaling(16)
        height: Math.max(0, _page.height - DpiSettings.scaling(354))
        clip: true
        currentIndex: -1
        interactive: contentHeight > height
        model: appCore.settingsPage ? appCore.settingsPage.langModel : []

        delegate: Item {
            id: _row

            required property var modelData
            required property int index

            width: _list.width
            height: DpiSettings.scaling(40)

            ZTRadioButton {
                objectName: "mlanguageselectpage.row" + _row.index
                x: DpiSettings.scaling(12)
                width: _row.width - DpiSettings.scaling(24)
                height: DpiSettings.scaling(40)
                padding: 0
                font.pixelSize: 16
                font.weight: Font.Normal
                text: _row.modelData.name
                checked: String(_row.modelData.action) === _page.action
                onClicked: _page.action = String(_row.modelData.action)
            }

            ZTDivider {
                anchors.bottom: parent.bottom
                width: _row.width
            }
        }
    }

    TextButton {
        objectName: "mlanguageselectpage.save"
        x: DpiSettings.scaling(8)
        width: _page.width - DpiSettings.scaling(16)
        height: DpiSettings.scaling(52)
        anchors.bottom: _footer.top
        anchors.bottomMargin: DpiSettings.scaling(24)
        type: "secondary"
        size: "s"
        text: qsTr("Сохранить")
        onClicked: {
            if (appCore.settingsPage)
                appCore.settingsPage.setLang(_page.action)
            _page.backClicked()
        }
    }

    FooterInfo {
        id: _footer

        anchors.bottom: parent.bottom
        radius: 0
        supportPhone: _page.supportPhone
        versioName: _page.versioName
    }
}
