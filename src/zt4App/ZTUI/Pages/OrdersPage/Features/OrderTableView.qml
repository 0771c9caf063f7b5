import QtQuick
import QtQuick.Controls
import zt4App

// The table plan of one hall: hall chips, the free/busy highlight and the
// zoomable plan of table tiles, with the dialog of a tapped table.
Column {
    id: _orderTableView

    property var model
    property string currency: ""
    property var hallModel
    property var ordersForTableModel
    property string currentStatus: ""
    readonly property real minScale: 0.4
    readonly property real maxScale: 1

    signal hallClicked(string id)
    signal filterModelForTable(int id)
    signal orderClicked(string orderUuid)
    signal createOrderClicked(int tableId)

    // Every zoom step lands within the plan's bounds.
    function zoomBy(delta) {
        const next = _plan.scale + delta
        _plan.scale = next < minScale ? minScale : next > maxScale ? maxScale : next
    }

    spacing: DpiSettings.scaling(16)

    ZTChipsView {
        id: _halls

        objectName: "ordertableview.halls"
        width: _orderTableView.width
        model: _orderTableView.hallModel
        delegate: ZTChip {
            required property int index
            required property int idRole
            required property string textRole

            objectName: "ordertableview.hall" + index
            height: _halls.height
            isCurrentItem: _halls.currentIndex === index
            statusName: textRole
            count: -1
            color: "transparent"
            onClicked: {
                _halls.currentIndex = index
                _orderTableView.hallClicked(String(idRole))
            }
        }
    }

    Row {
        spacing: 8

        TextButton {
            objectName: "ordertableview.free"
            size: "xs"
            type: "secondary"
            text: qsTr("Свободно %1").arg(_orderTableView.model ? _orderTableView.model.freeTablesCount : 0)
            onClicked: _orderTableView.currentStatus = _orderTableView.currentStatus === "free" ? "" : "free"
        }

        TextButton {
            objectName: "ordertableview.busy"
            size: "xs"
            type: "attention"
            text: qsTr("Занято %1").arg(_orderTableView.model ? _orderTableView.model.busyTablesCount : 0)
            onClicked: _orderTableView.currentStatus = _orderTableView.currentStatus === "busy" ? "" : "busy"
        }
    }

    Item {
        id: _area

        width: _orderTableView.width
        height: Math.max(0, _orderTableView.height - y)
        clip: true

        Flickable {
            id: _plan

            objectName: "ordertableview.plan"
            anchors.fill: parent
            boundsBehavior: Flickable.StopAtBounds
            contentWidth: _orderTableView.model ? _orderTableView.model.maxWidth : 0
            contentHeight: _orderTableView.model ? _orderTableView.model.maxHeight : 0
            bottomMargin: DpiSettings.scaling(60)
            transformOrigin: Item.Center

            Repeater {
                objectName: "ordertableview.tables"
                model: _orderTableView.model

                OrderTable {
                    required property int idRole
                    required property string nameRole
                    required property string hallNameRole
                    required property double xRole
                    required property double yRole
                    required property double widthRole
                    required property double heightRole
                    required property string shapeRole
                    required property int maxGuestRole
                    required property bool statusRole

                    objectName: "ordertableview.table." + idRole
                    x: xRole
                    y: yRole
                    width: widthRole
                    height: heightRole
                    tableId: idRole
                    name: nameRole
                    tableName: nameRole
                    hallName: hallNameRole
                    shape: shapeRole
                    maxGuest: maxGuestRole
                    countOrder: statusRole ? 1 : 0
                    currency: _orderTableView.currency
                    isCurrent: _orderTableView.currentStatus === "" || _orderTableView.currentStatus === status
                    onClicked: {
                        _orderTableView.filterModelForTable(tableId)
                        _dialog.tableId = tableId
                        _dialog.hallName = hallName
                        _dialog.tableName = tableName
                        _dialog.open()
                    }
                }
            }

            WheelHandler {
                property real lastRotation: 0

                target: null
                rotationScale: 0.01
                onRotationChanged: {
                    _orderTableView.zoomBy(rotation - lastRotation)
                    lastRotation = rotation
                }
            }
        }

        // Each step's factor is the ratio to the previous step's scale.
        PinchHandler {
            property real lastScale: 1

            target: null
            onActiveChanged: lastScale = scale
            onScaleChanged: {
                if (lastScale > 0 && scale > 0)
                    _orderTableView.zoomBy(Math.log(scale / lastScale))
                lastScale = scale
            }
        }

        ZTScrollIndicator {
            objectName: "ordertableview.vertical"
            orientation: Qt.Vertical
            position: _plan.visibleArea.yPosition * _area.height
            size: _plan.visibleArea.heightRatio * _area.height
            active: _plan.moving
        }

        ZTScrollIndicator {
            objectName: "ordertableview.horizontal"
            orientation: Qt.Horizontal
            position: _plan.visibleArea.xPosition * _area.width
            size: _plan.visibleArea.widthRatio * _area.width
            active: _plan.moving
        }
    }

    OpenTableDialog {
        id: _dialog

        objectName: "ordertableview.dialog"
        currency: _orderTableView.currency
        ordersForTableModel: _orderTableView.ordersForTableModel
        onOrderClicked: (orderUuid) => {
            _orderTableView.orderClicked(orderUuid)
            close()
        }
        onAccepted: _orderTableView.createOrderClicked(tableId)
    }
}
