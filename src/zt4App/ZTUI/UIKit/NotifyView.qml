import QtQuick
import QtQuick.Controls
import zt4App

// The pushed notifications as cards. Floating: each card leaves after 5 s or by
// its cross or a sideways swipe. Archive (inside NotifyPopup): cards stay.
ListView {
    id: _notifyView

    property bool isShowAllNotifications: false
    // How long a floating card lives after its push.
    property int expiryInterval: 5000

    // Newest last; the window's pushes land here in floating mode.
    function addNotify(type, message) {
        _ownModel.append(_notifyView.rowFor(type, message))
    }

    function stringByType(type) {
        switch (type) {
        case 0:
            return "access"
        case 1:
            return "error"
        case 2:
            return "information"
        case 3:
            return "attention"
        }
        return undefined
    }

    // An unknown type keeps an empty word: a list model's roles keep one type.
    function rowFor(type, message) {
        const word = stringByType(type)
        return {
            "type": word === undefined ? "" : word,
            "text": message === undefined || message === null ? "" : String(message),
            "date": Utils.formatDateTime(new Date(), "hh:mm"),
            // A card expires counted from its push, even when its delegate is made later.
            "pushedAt": Date.now()
        }
    }

    function removeAt(row) {
        if (row >= 0 && row < _notifyView.count && _notifyView.model.remove)
            _notifyView.model.remove(row)
    }

    width: DpiSettings.scaling(356)
    height: parent && contentHeight > parent.height - DpiSettings.scaling(100) ? parent.height : contentHeight
    spacing: DpiSettings.scaling(8)
    clip: true
    interactive: isShowAllNotifications
    model: ListModel {
        id: _ownModel
    }

    remove: Transition {
        NumberAnimation {
            property: "opacity"
            to: 0
            duration: 500
        }
    }

    delegate: Item {
        id: _card

        required property int index
        required property string type
        required property string text
        required property string date
        required property double pushedAt

        readonly property color stripeColor: type === "access" ? Theme.colorGreen
                                             : type === "error" ? Theme.colorRed
                                             : type === "information" ? Theme.colorBrand
                                             : type === "attention" ? Theme.colorOrange : Theme.colorTextSecondary

        width: DpiSettings.scaling(356)
        height: _message.contentHeight + _time.contentHeight + DpiSettings.scaling(32)
        clip: true

        // Shown again (the popup closed): fade in.
        onVisibleChanged: if (visible) _fadeIn.restart()
        Component.onCompleted: _fadeIn.restart()

        NumberAnimation {
            id: _fadeIn

            target: _card
            property: "opacity"
            from: 0
            to: 1
            duration: 500
            easing.type: Easing.InOutQuad
        }

        Item {
            id: _body

            objectName: "notifyview.card"
            width: parent.width
            height: parent.height

            Behavior on x {
                enabled: !_drag.drag.active
                NumberAnimation {
                    duration: 500
                    easing.type: Easing.InOutQuad
                }
            }

            Rectangle {
                anchors.fill: parent
                radius: DpiSettings.scaling(8)
                color: Theme.colorBackgroundAdditive
                clip: true

                // The left edge of a rounded rectangle, cut: no canvas to paint on the GUI thread
                // as a card comes in (it comes while the cashier scrolls).
                Item {
                    objectName: "notifyview.stripe"
                    property color color: _card.stripeColor
                    width: DpiSettings.scaling(4)
                    height: parent.height
                    clip: true

                    Rectangle {
                        width: DpiSettings.scaling(16)
                        height: parent.height
                        radius: DpiSettings.scaling(8)
                        color: parent.color
                    }
                }
            }

            Image {
                x: DpiSettings.scaling(26)
                width: DpiSettings.scaling(32)
                height: DpiSettings.scaling(32)
                anchors.verticalCenter: parent.verticalCenter
                sourceSize: Qt.size(width, height)
                visible: source !== ""
                source: _card.type === "access" ? "qrc:/icons/access-green.svg"
                        : _card.type === "error" ? "qrc:/icons/error-red.svg"
                        : _card.type === "information" ? "qrc:/icons/info-blue.svg"
                        : _card.type === "attention" ? "qrc:/icons/attention-orange.svg" : ""
            }

            Column {
                x: DpiSettings.scaling(70)
                y: DpiSettings.scaling(16)
                width: DpiSettings.scaling(262)
                spacing: DpiSettings.scaling(4)

                // Messages come from services and the network: never rendered as markup.
                Text {
                    id: _message

                    objectName: "notifyview.text"
                    width: parent.width
                    wrapMode: Text.WordWrap
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    color: Theme.colorTextPrimary
                    text: _card.text
                }

                Text {
                    id: _time

                    width: parent.width
                    wrapMode: Text.WordWrap
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    color: Theme.colorTextSecondary
                    text: _card.date
                }
            }

            MouseArea {
                id: _drag

                objectName: "notifyview.drag"
                anchors.fill: parent
                visible: !_notifyView.isShowAllNotifications
                enabled: visible
                drag.target: _body
                drag.axis: Drag.XAxis
                drag.minimumX: -_card.width
                drag.maximumX: _card.width
                onReleased: {
                    if (Math.abs(_body.x) > _card.width / 2)
                        _notifyView.removeAt(_card.index)
                    else
                        _body.x = 0
                }
            }

            ImageButton {
                objectName: "notifyview.close"
                x: _card.width - width - DpiSettings.scaling(4)
                y: DpiSettings.scaling(4)
                size: "xxs"
                type: "clear"
                visible: !_notifyView.isShowAllNotifications
                enabled: visible
                source: "qrc:/icons/closes-gray.svg"
                onClicked: _notifyView.removeAt(_card.index)
            }
        }

        Timer {
            interval: Math.max(0, _card.pushedAt + _notifyView.expiryInterval - Date.now())
            running: !_notifyView.isShowAllNotifications
            onTriggered: _notifyView.removeAt(_card.index)
        }
    }
}
