import QtQuick
import QtQuick.Layouts
import zt4App

// One general shift: when and by whom it was opened, its revenue and counts, sales by department,
// payments by type and the cash moved in and out of the till; the X report and, while open, closing.
Rectangle {
    id: _widget

    property var shiftStatistic
    property int amountReceipt: 0
    property int countReceipt: 0
    property int countOrder: 0
    property int qtyShift: 0
    property bool isAccessTo: false
    required property bool isClosedShift
    property bool isVertical: false
    required property string currency
    property var statsDepartmentShiftModel
    property int expenseShift: 0
    property int replenishmentShift: 0
    property var statsPaymentViewModel
    property var statsReturnViewModel
    readonly property real _sideX: isVertical ? DpiSettings.scaling(8) : DpiSettings.paddingScaling(24)

    signal printClicked
    signal closeShiftClicked

    function _statistic(key) {
        return _widget.shiftStatistic ? _widget.shiftStatistic[key] : undefined
    }

    function _moment(seconds) {
        if (seconds === undefined || seconds === null)
            return ""
        return Utils.formatDateTime(new Date(seconds * 1000), "dd MMM hh:mm")
    }

    width: DpiSettings.scaling(520)
    height: parent ? parent.height : 0
    radius: DpiSettings.scaling(12)
    color: Theme.colorBackgroundBasic

    Text {
        id: _title

        objectName: "shiftview.title"
        x: _widget._sideX
        y: DpiSettings.scaling(24)
        font.pixelSize: 16
        font.weight: Font.DemiBold
        color: Theme.colorTextPrimary
        textFormat: Text.PlainText
        text: qsTr("Общая смена №%1").arg(_widget.qtyShift === 0 ? 1 : _widget._statistic("number") ?? "")
    }

    ImageButton {
        id: _printButton

        objectName: "shiftview.print"
        x: _widget.isVertical ? DpiSettings.paddingScaling(_widget.width - width - DpiSettings.scaling(8))
                              : _widget.width - width - DpiSettings.paddingScaling(24)
        y: DpiSettings.scaling(24)
        type: "primary-blue"
        size: "xs"
        source: "qrc:/icons/printer-white.svg"
        onClicked: _widget.printClicked()
    }

    Flickable {
        id: _flickable

        objectName: "shiftview.flickable"
        x: _widget._sideX
        y: DpiSettings.scaling(68)
        width: _widget.width - 2 * x
        height: _widget.height - DpiSettings.scaling(68) - DpiSettings.scaling(_widget.isClosedShift ? 8 : 70)
        contentWidth: width
        contentHeight: _column.height + DpiSettings.scaling(20)
        flickableDirection: Flickable.VerticalFlick
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: _column

            width: _flickable.width
            spacing: DpiSettings.scaling(16)

            Row {
                width: parent.width

                ZTTitleValueText {
                    objectName: "shiftview.opened"
                    width: parent.width / 3
                    title: qsTr("Открытие смены")
                    value: _widget._moment(_widget._statistic("created_at"))
                }

                ZTTitleValueText {
                    objectName: "shiftview.closed"
                    width: parent.width / 3
                    visible: _widget.isClosedShift
                    title: qsTr("Закрытие смены")
                    value: _widget._moment(_widget._statistic("closed_at"))
                }
            }

            ZTTitleValueText {
                objectName: "shiftview.openedBy"
                title: qsTr("Смену открыл")
                value: _widget._statistic("created_by") ?? ""
            }

            // "Смену закрыл" is left out: the statistic records no user who closed the shift,
            // and the one who opened it would be shown under the wrong title.

            RowLayout {
                width: parent.width
                spacing: DpiSettings.scaling(24)

                ZTTitleValueText {
                    objectName: "shiftview.revenue"
                    title: qsTr("Выручка")
                    value: Utils.formatMoney(_widget.amountReceipt)
                }

                ZTTitleValueText {
                    objectName: "shiftview.receipts"
                    title: qsTr("Всего чеков")
                    value: String(_widget.countReceipt)
                }

                ZTTitleValueText {
                    objectName: "shiftview.orders"
                    title: qsTr("Открыто заказов")
                    value: String(_widget.countOrder)
                }

                Item {
                    Layout.fillWidth: true
                }
            }

            Column {
                objectName: "shiftview.stats"
                width: parent.width
                spacing: 10

                Repeater {
                    model: _widget.statsDepartmentShiftModel

                    delegate: _modelCategory
                }

                Repeater {
                    model: _widget.statsPaymentViewModel

                    delegate: _modelCategory
                }

                ShiftPaymentCategory {
                    objectName: "shiftview.replenishment"
                    width: parent.width
                    title: qsTr("Внесение")
                    totalMoney: _widget.replenishmentShift
                    currency: _widget.currency

                    ZTDivider {
                        width: parent.width
                        height: DpiSettings.scaling(17)
                    }
                }

                ShiftPaymentCategory {
                    objectName: "shiftview.expense"
                    width: parent.width
                    title: qsTr("Изъятие")
                    totalMoney: _widget.expenseShift
                    currency: _widget.currency

                    ZTDivider {
                        width: parent.width
                        height: DpiSettings.scaling(17)
                    }
                }

                // What the returns gave back, in cash and cashless: the payments less these are the revenue.
                Repeater {
                    model: _widget.statsReturnViewModel

                    delegate: _modelCategory
                }
            }
        }
    }

    TextButton {
        id: _closeButton

        objectName: "shiftview.close"
        x: _widget.isVertical ? 0 : DpiSettings.scaling(8)
        y: _widget.height - height - DpiSettings.scaling(_widget.isVertical ? 16 : 8)
        width: _widget.isVertical ? _widget.width : _widget.width - DpiSettings.scaling(16)
        visible: !_widget.isClosedShift && _widget.enabled && _widget.isAccessTo
        size: "l"
        type: "attention"
        text: qsTr("Закрыть общую смену")
        onClicked: _widget.closeShiftClicked()
    }

    Component {
        id: _modelCategory

        ShiftPaymentCategory {
            required property var model

            objectName: "shiftview.category"
            width: parent ? parent.width : 0
            title: model.nameRole ?? ""
            totalMoney: model.totalMoneyRole ?? 0
            payments: model.paymentRole
            currency: _widget.currency

            ZTDivider {
                width: parent.width
                height: DpiSettings.scaling(17)
            }
        }
    }
}
