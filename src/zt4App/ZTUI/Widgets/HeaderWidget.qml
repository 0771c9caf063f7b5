import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import zt4App

// The bar over every working page: title, order status, user with the page menu,
// notifications, lock and connection state. Presses leave it as signals. The window loads it
// by its file and binds what it shows once it is built, so nothing is required at creation.
RowLayout {
    id: _header

    property string title: ""
    property string firstname: ""
    property string lastname: ""
    property string post: ""
    property string statusTitle: ""
    property string statusColor: ""
    property alias popupConnect: _connectPopup
    property bool httpIsConnected: false
    property bool mqttIsEnabled: false
    property bool mqttIsConnected: false
    property int notificationsCount: 0
    property var modelPopup: []
    property bool isWinterDesign: false
    // A payment taken here of a bill paid twice is still to be given back.
    property bool returnOwed: false

    signal backClicked
    signal shiftsClicked
    signal supportClicked
    signal settingsClicked
    signal financeClicked
    signal blockClicked
    signal secretMenuCalled
    signal notificationClicked
    signal warehouseClicked
    signal returnOwedClicked

    function startTimeout(ms) {
        _connectPopup.startTimeout(ms)
    }

    height: DpiSettings.scaling(64)
    spacing: DpiSettings.scaling(2)

    QtObject {
        id: _private

        // The badge keeps the colour of the moment its text or visibility last changed.
        property color badgeColor: "transparent"

        function latchBadgeColor() {
            badgeColor = _header.statusColor === "" ? "transparent" : _header.statusColor
        }

        function choose(type) {
            _pageMenu.close()
            switch (type) {
            case "shifts":
                _header.shiftsClicked()
                break
            case "support":
                _header.supportClicked()
                break
            case "settings":
                _header.settingsClicked()
                break
            case "finance":
                _header.financeClicked()
                break
            case "warehouse":
                _header.warehouseClicked()
                break
            }
        }
    }

    Rectangle {
        id: _titlePanel

        Layout.fillWidth: true
        Layout.minimumWidth: DpiSettings.scaling(460)
        Layout.preferredHeight: DpiSettings.scaling(64)
        radius: DpiSettings.scaling(12)
        color: Theme.colorBackgroundBasic

        Row {
            height: _titlePanel.height
            spacing: DpiSettings.scaling(12)

            Image {
                width: DpiSettings.scaling(64)
                height: DpiSettings.scaling(64)
                sourceSize: Qt.size(width, height)
                source: "qrc:/icons/logo/zt-logo.svg"

                ZTClickCounter {
                    objectName: "headerwidget.logo_counter"
                    onTriggered: _header.secretMenuCalled()
                }
            }

            ImageButton {
                objectName: "headerwidget.button_back"
                anchors.verticalCenter: parent.verticalCenter
                size: "xs"
                enabledColor: Theme.colorBackgroundMain
                pressedColor: Theme.colorBackgroundMain
                source: Theme.isDark ? "qrc:/icons/arrow-back-white.svg" : "qrc:/icons/arrow-back-gray.svg"
                onClicked: _header.backClicked()
            }

            Label {
                objectName: "headerwidget.title"
                height: parent.height
                verticalAlignment: Text.AlignVCenter
                textFormat: Text.PlainText
                font.pixelSize: 18
                font.weight: Font.DemiBold
                color: Theme.colorTextPrimary
                text: _header.title
            }
        }

        // Its own type would repaint it on every theme change; the fill is the order status colour alone.
        ZTBadge {
            objectName: "headerwidget.status_badge"
            anchors.right: parent.right
            anchors.rightMargin: DpiSettings.scaling(28)
            anchors.verticalCenter: parent.verticalCenter
            type: ""
            size: "l"
            visible: _header.statusTitle !== ""
            color: _private.badgeColor
            textColor: Theme.colorTextButton
            text: _header.statusTitle
            onVisibleChanged: _private.latchBadgeColor()
            onTextChanged: _private.latchBadgeColor()
            Component.onCompleted: _private.latchBadgeColor()
        }

        Item {
            objectName: "headerwidget.winter"
            anchors.fill: parent
            visible: _header.isWinterDesign

            Image {
                x: DpiSettings.scaling(13)
                y: DpiSettings.scaling(10)
                width: DpiSettings.scaling(29)
                height: DpiSettings.scaling(10)
                source: "qrc:/icons/logo-snow.png"
            }

            Image {
                x: DpiSettings.scaling(43)
                y: DpiSettings.scaling(7)
                width: DpiSettings.scaling(13)
                height: DpiSettings.scaling(14)
                source: "qrc:/icons/logo-christmas-toy.png"
            }

            Image {
                anchors.right: parent.right
                y: -DpiSettings.scaling(5)
                width: DpiSettings.scaling(109)
                height: DpiSettings.scaling(39)
                source: "qrc:/icons/header-snow.png"
            }
        }
    }

    UserProfile {
        id: _profile

        objectName: "headerwidget.user_profile"
        Layout.minimumWidth: DpiSettings.scaling(100)
        Layout.preferredWidth: DpiSettings.scaling(274)
        Layout.maximumWidth: DpiSettings.scaling(274)
        Layout.preferredHeight: DpiSettings.scaling(64)
        firstname: _header.firstname
        lastname: _header.lastname
        post: _header.post
        onClicked: {
            if (_pageMenu.visible)
                _pageMenu.close()
            else
                _pageMenu.open()
        }

        ZTPopup {
            id: _pageMenu

            objectName: "headerwidget.page_menu"
            y: _profile.height
            model: _header.modelPopup
            onClicked: type => _private.choose(type)
        }
    }

    TextButton {
        objectName: "headerwidget.return_owed"
        Layout.preferredHeight: DpiSettings.scaling(40)
        visible: _header.returnOwed
        type: "attention"
        size: "s"
        text: qsTr("Нужен возврат")
        onClicked: _header.returnOwedClicked()
    }

    ImageButton {
        objectName: "headerwidget.button_notifications"
        Layout.minimumWidth: 64
        Layout.preferredWidth: 64
        Layout.preferredHeight: 64
        size: "xl"
        source: Theme.isDark ? "qrc:/icons/notification-white.svg" : "qrc:/icons/notification-black.svg"
        points: _header.notificationsCount
        pointsType: "label"
        onClicked: _header.notificationClicked()
    }

    ImageButton {
        objectName: "headerwidget.button_lock"
        Layout.minimumWidth: 64
        Layout.preferredWidth: 64
        Layout.preferredHeight: 64
        size: "xl"
        source: "qrc:/icons/lock-blue.svg"
        onClicked: _header.blockClicked()
    }

    ZTStatusConnect {
        id: _connectButton

        objectName: "headerwidget.button_connect"
        Layout.minimumWidth: 64
        Layout.preferredWidth: 64
        Layout.preferredHeight: 64
        httpConnected: _header.httpIsConnected
        mqttEnabled: _header.mqttIsEnabled
        mqttConnected: _header.mqttIsConnected
        onClicked: _connectPopup.open()

        Image {
            objectName: "headerwidget.network_snow"
            width: DpiSettings.scaling(45)
            height: DpiSettings.scaling(16)
            visible: _header.isWinterDesign
            source: "qrc:/icons/header-network-snow.png"
        }

        StatusConnectPopup {
            id: _connectPopup

            objectName: "headerwidget.connect_popup"
            y: _connectButton.height
            httpIsConnected: _header.httpIsConnected
            mqttIsEnabled: _header.mqttIsEnabled
            mqttIsConnected: _header.mqttIsConnected
        }
    }
}
