import QtQuick
import zt4App

// The account login panel: takes the domain and shows the running login and its refusal.
// The page checks and sends the domain; the panel only reports the press. Of Qt Quick's items
// only, as the login page's first frame needs none of Qt's controls.
Rectangle {
    id: _widget

    property alias domain: _domainInput.text
    property alias statusText: _statusLabel.text
    property alias advAuthStatusText: _advStatusLabel.text
    property alias domainInput: _domainInput
    property bool isLoading: false
    property string language: ""

    signal signInClicked
    signal selectLanguageClicked

    function reset() {
        _domainInput.isError = false
    }

    radius: DpiSettings.scaling(12)
    color: Theme.colorBackgroundPrimary

    Column {
        id: _column

        anchors.horizontalCenter: parent.horizontalCenter
        y: DpiSettings.scaling(24)
        width: _widget.width - DpiSettings.scaling(48)
        spacing: DpiSettings.scaling(20)

        Text {
            width: _column.width
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: 16
            font.weight: Font.Bold
            color: Theme.colorTextPrimary
            textFormat: Text.PlainText
            text: qsTr("Введите данные для входа")
        }

        Item {
            width: 1
            height: 1
        }

        ZTPlainTextInput {
            id: _domainInput

            objectName: "authpage.domain_input"
            width: _column.width
            enabled: !_widget.isLoading
            placeholderText: qsTr("Домен")
            placeholderTextColor: Theme.colorTextSecondary
            backgroundColor: Theme.colorBackgroundSecondary
            footerText: qsTr("Обязательное поле")
            afterIcon: _domainInput.text.trim().length > 0 ? "qrc:/icons/exit-white.svg" : ""
            onAfterIconClicked: _domainInput.reset()
        }

        Item {
            width: 1
            height: 1
        }

        TextButton {
            objectName: "authpage.login_button"
            width: _column.width
            type: "primary"
            size: "l"
            enabled: !_widget.isLoading
            text: qsTr("Войти")
            onClicked: _widget.signInClicked()
        }

        Item {
            width: 1
            height: 1
        }

        // Made when a login first runs: the page's first frame does without the canvas.
        Loader {
            objectName: "logindomainwidget.waiter"
            anchors.horizontalCenter: parent.horizontalCenter
            width: DpiSettings.scaling(60)
            height: DpiSettings.scaling(60)
            visible: _widget.isLoading
            active: _widget.isLoading || item !== null
            source: "../UIKit/ZTWaiter.qml"
        }

        Column {
            objectName: "logindomainwidget.statusblock"
            width: _column.width
            spacing: DpiSettings.scaling(12)
            visible: _statusLabel.text !== ""

            // The error comes from outside (the back office): it is shown as plain text, never as markup.
            Text {
                id: _statusLabel

                objectName: "logindomainwidget.authstatuslabel"
                width: _column.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                font.pixelSize: 16
                font.weight: Font.Normal
                color: Theme.colorRed
            }

            Text {
                id: _advStatusLabel

                objectName: "logindomainwidget.advstatuslabel"
                width: _column.width
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.PlainText
                font.pixelSize: 16
                font.weight: Font.Normal
                color: Theme.colorTextSecondary
            }
        }
    }

    Rectangle {
        id: _languageRow

        x: DpiSettings.scaling(24)
        anchors.bottom: parent.bottom
        anchors.bottomMargin: DpiSettings.scaling(24)
        width: _widget.width - DpiSettings.scaling(48)
        height: DpiSettings.scaling(48)
        radius: DpiSettings.scaling(8)
        color: Theme.colorBackgroundSecondary

        Row {
            id: _languageItems

            x: DpiSettings.scaling(12)
            anchors.verticalCenter: parent.verticalCenter
            width: _languageRow.width - DpiSettings.scaling(24)
            spacing: DpiSettings.scaling(8)

            Image {
                anchors.verticalCenter: parent.verticalCenter
                width: DpiSettings.scaling(18)
                height: DpiSettings.scaling(18)
                sourceSize: Qt.size(width, height)
                source: DpiSettings.unscaled ? "qrc:/icons/drawn/language-gray-18x18.png" : "qrc:/icons/language-gray.svg"
            }

            Text {
                objectName: "logindomainwidget.language"
                anchors.verticalCenter: parent.verticalCenter
                width: _languageItems.width - DpiSettings.scaling(54)
                elide: Text.ElideRight
                textFormat: Text.PlainText
                font.pixelSize: 16
                font.weight: Font.Normal
                color: Theme.colorTextPrimary
                text: _widget.language
            }

            Image {
                anchors.verticalCenter: parent.verticalCenter
                width: DpiSettings.scaling(20)
                height: DpiSettings.scaling(20)
                sourceSize: Qt.size(width, height)
                source: DpiSettings.unscaled ? "qrc:/icons/drawn/arrow-forward-white-20x20.png"
                                             : "qrc:/icons/arrow-forward-white.svg"
            }
        }

        MouseArea {
            objectName: "authpage.button"
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: _widget.selectLanguageClicked()
        }
    }
}
