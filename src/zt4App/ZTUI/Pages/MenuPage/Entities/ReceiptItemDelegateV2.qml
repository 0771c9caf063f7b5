import QtQuick
import QtQuick.Controls
import zt4App

// One line of the order's receipt. Its properties carry every value the item card reads,
// so the panel hands the line itself to the card.
SwipeDelegate {
    id: _line

    required property int index
    required property bool isCurrent
    required property bool enabledEditOrderButtons
    property bool isGroupedItems: false
    property bool enabledRemoveOrderButton: false
    property bool viewReadinessItem: false
    // Without a quantity action the stepper gives way to the quantity text.
    property bool quantityChangeable: true
    property string currency: ""

    required property string uuid
    required property string name
    required property string image
    required property string iconName
    required property color iconColor
    required property string comment
    required property int price
    required property int menuPrice
    required property int minimumPrice
    required property double quantity
    required property int total
    required property int discountReceipt
    required property int discount
    required property int discountBaseSum
    required property int discountBasePercent
    required property int totalItems
    required property int totalDiscountReceipt
    required property int menuId
    required property bool isFreePrice
    required property bool isBulk
    required property string measurement
    required property bool inWork
    required property bool isMod
    required property bool isHaveMod
    required property bool isHoreca
    required property string egaisStatus
    required property string egaisDescription
    required property bool isStrongAlcohol
    required property bool isLightAlcohol
    required property string description
    required property string composition
    required property string allergens
    required property double kilocalories
    required property double carbohydrate
    required property double fat
    required property double protein
    required property int recipeId
    required property int recipePrice
    required property string recipeName
    required property int countReadyItems
    required property int countPreparingItems
    required property int countPendingItems
    required property string markcode
    required property string rrStatus
    required property string lmchzStatus
    required property string oismStatus
    required property string rrDescription
    required property string lmchzDescription
    required property string oismDescription
    required property string status
    required property string saleSpecification
    required property bool isIndividualItem
    required property bool isMark
    required property bool isKeg
    required property bool isStopped
    // Shown before its commit is on disk: not to be changed until it is stored.
    required property bool storing

    readonly property bool markirovkaVisible: markcode !== ""
    readonly property bool stepperVisible: !isIndividualItem && isGroupedItems && enabledEditOrderButtons && quantityChangeable
    readonly property bool quantityTextVisible: isIndividualItem || (!isGroupedItems && enabledRemoveOrderButton)
                                                || (isGroupedItems && enabledEditOrderButtons && !quantityChangeable)
    // Three decimals at most, trailing zeros dropped, a Russian decimal comma whatever the locale.
    readonly property string quantityNumber: Number(quantity).toFixed(3).replace(/\.?0+$/, "").replace(".", ",")
    readonly property string quantityText: quantityNumber + " " + measurement
    // Left and right halves of the readiness dot: the least and the most advanced kitchen state.
    readonly property var readinessColors: {
        const ready = countReadyItems, preparing = countPreparingItems, pending = countPendingItems
        const bg = Theme.colorBackgroundMain, green = Theme.colorGreen, orange = Theme.colorOrange
        // A weighed line is one item in the kitchen whatever it weighs.
        const items = isBulk ? 1 : quantity
        if (ready === items) return [green, green]
        if (pending === items) return [bg, bg]
        if (preparing === items) return [orange, orange]
        if (ready > 0 && preparing > 0 && pending === 0) return [orange, green]
        if (ready > 0 && pending > 0 && preparing === 0) return [bg, green]
        if (preparing > 0 && pending > 0 && ready === 0) return [bg, orange]
        if (ready > 0 && preparing > 0 && pending > 0) return [bg, green]
        return [bg, bg]
    }

    signal changeQuantity(double newQuantity)

    padding: 0
    enabled: !storing
    swipe.enabled: enabledRemoveOrderButton
    implicitHeight: _content.implicitHeight + DpiSettings.scaling(24)

    background: Rectangle {
        color: _line.isCurrent ? Theme.colorSelected : Theme.colorBackgroundBasic

        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: Theme.colorDivider
        }
    }

    contentItem: Item {
        Column {
            id: _content

            x: DpiSettings.scaling(12)
            y: DpiSettings.scaling(12)
            width: _line.width - DpiSettings.scaling(24)
            spacing: DpiSettings.scaling(12)

            Row {
                width: parent.width
                spacing: DpiSettings.scaling(8)

                Row {
                    width: parent.width - _icons.width - parent.spacing
                    spacing: DpiSettings.scaling(7)

                    Canvas {
                        id: _dot

                        objectName: "receiptline.readiness"
                        anchors.verticalCenter: parent.verticalCenter
                        width: DpiSettings.scaling(9)
                        height: width
                        visible: _line.viewReadinessItem
                        onPaint: {
                            const ctx = getContext("2d")
                            const r = Math.min(width, height) / 2 - 0.5
                            const cx = width / 2, cy = height / 2
                            ctx.reset()
                            ctx.fillStyle = _line.readinessColors[0]
                            ctx.beginPath()
                            ctx.arc(cx, cy, r, Math.PI / 2, -Math.PI / 2 - 0.01, false)
                            ctx.lineTo(cx - 0.5, cy)
                            ctx.closePath()
                            ctx.fill()
                            ctx.fillStyle = _line.readinessColors[1]
                            ctx.beginPath()
                            ctx.arc(cx, cy, r, -Math.PI / 2 + 0.01, Math.PI / 2, false)
                            ctx.lineTo(cx - 1, cy)
                            ctx.closePath()
                            ctx.fill()
                        }

                        Connections {
                            target: _line
                            function onReadinessColorsChanged() { _dot.requestPaint() }
                        }
                    }
                    Text {
                        objectName: "receiptline.title"
                        width: parent.width - (_dot.visible ? _dot.width + parent.spacing : 0)
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                        text: _line.recipeName !== "" ? _line.name + ", " + _line.recipeName : _line.name
                        font.pixelSize: 16
                        color: Theme.colorTextSecondary
                    }
                }
                Row {
                    id: _icons

                    height: DpiSettings.scaling(20)
                    spacing: DpiSettings.scaling(8)

                    ToolTipImage {
                        width: DpiSettings.scaling(20)
                        height: DpiSettings.scaling(20)
                        visible: _line.comment !== ""
                        source: "qrc:/icons/message-gray.svg"
                        text: _line.comment
                    }
                    Image {
                        width: DpiSettings.scaling(20)
                        height: DpiSettings.scaling(20)
                        visible: _line.isHaveMod
                        source: Theme.isDark ? "qrc:/icons/modifiers-white.svg" : "qrc:/icons/modifiers-gray.svg"
                    }
                    Image {
                        width: DpiSettings.scaling(20)
                        height: DpiSettings.scaling(20)
                        source: "qrc:/icons/more-gray.svg"
                    }
                }
            }

            Row {
                objectName: "receiptline.marking"
                height: DpiSettings.scaling(16)
                spacing: DpiSettings.scaling(8)
                visible: _line.isMark && _line.markirovkaVisible && !_line.isHoreca

                MarkirovkaBadge {
                    beforeText: "РР: "
                    status: _line.rrStatus
                }
                MarkirovkaBadge {
                    beforeText: "ЛМ ЧЗ: "
                    status: _line.lmchzStatus
                    visible: _line.rrStatus === "error"
                }
                OismBadge {
                    beforeText: "ОИСМ: "
                    status: _line.oismStatus
                    visible: _line.rrStatus === "success" || _line.rrStatus === "pending" || _line.lmchzStatus === "success"
                }
            }

            Item {
                width: parent.width
                height: DpiSettings.scaling(16)
                visible: _line.isStrongAlcohol

                DxbxBadge {
                    objectName: "receiptline.egais"
                    anchors.verticalCenter: parent.verticalCenter
                    beforeText: "ЕГАИС: "
                    status: _line.egaisStatus
                }
            }

            Item {
                width: parent.width
                height: DpiSettings.scaling(16)
                visible: _line.isHoreca

                DxbxBadge {
                    anchors.verticalCenter: parent.verticalCenter
                    status: _line.markcode !== "" ? "success" : "error"
                    text: qsTr("Horeca: %1").arg(_line.markcode !== "" ? _line.markcode : qsTr("Ошибка"))
                }
            }

            Item {
                width: parent.width
                height: DpiSettings.scaling(28)

                Row {
                    objectName: "receiptline.stepper"
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: DpiSettings.scaling(8)
                    visible: _line.stepperVisible
                    enabled: !_line.isStopped

                    TextButton {
                        objectName: "receiptline.minus"
                        size: "xs"
                        type: "secondary"
                        text: "−"
                        enabled: _line.quantity > 0
                        onClicked: _line.changeQuantity(_line.quantity - 1)
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        textFormat: Text.PlainText
                        text: _line.quantityNumber
                        color: Theme.colorTextPrimary
                        font.pixelSize: 14
                    }
                    TextButton {
                        objectName: "receiptline.plus"
                        size: "xs"
                        type: "secondary"
                        text: "+"
                        onClicked: _line.changeQuantity(_line.quantity + 1)
                    }
                }
                Text {
                    objectName: "receiptline.quantity"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: !_line.stepperVisible && _line.quantityTextVisible
                    textFormat: Text.PlainText
                    text: _line.quantityText
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    color: Theme.colorTextSecondary
                }
                Row {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: DpiSettings.scaling(4)

                    Text {
                        objectName: "receiptline.storing"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: _line.storing
                        rightPadding: DpiSettings.scaling(4)
                        textFormat: Text.PlainText
                        text: qsTr("сохраняется…")
                        font.pixelSize: 12
                        color: Theme.colorTextDisable
                    }
                    Text {
                        objectName: "receiptline.amount"
                        textFormat: Text.PlainText
                        text: Utils.formatMoney(_line.total + _line.discountReceipt)
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        color: _line.discount !== 0 ? Theme.colorGreen : Theme.colorTextPrimary
                    }
                    Text {
                        textFormat: Text.PlainText
                        text: _line.currency
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        color: Theme.colorTextDisable
                    }
                }
            }
        }
    }
}
