import QtQuick
import zt4App

// One order type of the orders page's side bar: icon, name, a dot and count per
// active status, and the sum of all the counts.
Rectangle {
    id: _orderType

    property string icon: ""
    property string name: ""
    property var statusesModel
    property int count: 0
    property bool isCurrentItem: ListView.isCurrentItem

    signal clicked

    // Hidden statuses count too; items not created yet are skipped. Counters that know their
    // list's total give it, an order whose status has no dot included.
    function recount() {
        if (statusesModel && typeof statusesModel.allOrderCount === "number") {
            count = statusesModel.allOrderCount
            return
        }
        let sum = 0
        for (let i = 0; i < _statuses.count; ++i) {
            const item = _statuses.itemAt(i)
            if (item)
                sum += item.itemCount
        }
        count = sum
    }

    implicitHeight: _column.height + DpiSettings.scaling(32)

    Connections {
        target: _orderType.statusesModel
        ignoreUnknownSignals: true

        function onAllOrderCountChanged() {
            _orderType.recount()
        }
    }
    radius: DpiSettings.scaling(12)
    color: Theme.colorBackgroundMain

    Rectangle {
        objectName: "ordertype.tint"
        anchors.fill: parent
        radius: DpiSettings.scaling(12)
        color: Theme.colorBrand
        opacity: 0.2
        visible: _orderType.isCurrentItem
    }

    Column {
        id: _column

        x: DpiSettings.scaling(16)
        y: DpiSettings.scaling(16)
        spacing: DpiSettings.scaling(10)

        Row {
            spacing: DpiSettings.scaling(10)

            Image {
                width: DpiSettings.scaling(24)
                height: DpiSettings.scaling(24)
                sourceSize: Qt.size(width, height)
                source: _orderType.icon
            }

            Text {
                objectName: "ordertype.name"
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                font.pixelSize: 16
                font.weight: Font.DemiBold
                color: Theme.colorTextPrimary
                text: _orderType.name
            }
        }

        Rectangle {
            objectName: "ordertype.statusBox"
            width: DpiSettings.sideBarScaling(230)
            height: _flow.height + DpiSettings.scaling(16)
            radius: DpiSettings.scaling(12)
            color: Theme.colorBackgroundSecondary

            Flow {
                id: _flow

                anchors.centerIn: parent
                width: parent.width - DpiSettings.scaling(16)
                spacing: DpiSettings.scaling(16)

                Repeater {
                    id: _statuses

                    model: _orderType.statusesModel
                    // Deferred: an item being added or removed is not yet (or still) in the repeater.
                    onCountChanged: Qt.callLater(_orderType.recount)

                    Row {
                        required property string colorRole
                        required property bool activeRole
                        required property int orderCountRole
                        readonly property int itemCount: orderCountRole

                        spacing: DpiSettings.scaling(4)
                        visible: activeRole
                        onItemCountChanged: Qt.callLater(_orderType.recount)

                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: DpiSettings.scaling(8)
                            height: DpiSettings.scaling(8)
                            radius: width / 2
                            color: parent.colorRole
                        }

                        Text {
                            textFormat: Text.PlainText
                            font.pixelSize: 12
                            font.bold: true
                            color: Theme.colorTextSecondary
                            text: parent.itemCount
                        }
                    }
                }
            }
        }
    }

    Rectangle {
        anchors.right: parent.right
        anchors.rightMargin: DpiSettings.scaling(16)
        anchors.verticalCenter: parent.verticalCenter
        width: _total.implicitWidth + DpiSettings.scaling(24)
        height: DpiSettings.scaling(24)
        radius: DpiSettings.scaling(32)
        color: Theme.colorBackgroundSecondary

        Text {
            id: _total

            objectName: "ordertype.total"
            anchors.centerIn: parent
            font.pixelSize: 12
            font.weight: Font.Medium
            color: Theme.colorTextPrimary
            textFormat: Text.PlainText
            text: _orderType.count
        }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: {
            _orderType.forceActiveFocus()
            _orderType.clicked()
        }
    }
}
