import QtQuick
import QtQuick.Controls
import zt4App

// A ready discount chosen from the catalogue, with its effect on the price. The action that opened
// it applies the choice and closes it.
Dialog {
    id: _dialog

    property var backgroundItem: UiSettings.contentItem
    property var model: []
    required property string currency
    property int currentPrice: 0
    property int discount: 0
    // The lines a fixed sum is taken from, once from each: the like lines of a dish, or 1.
    property int units: 1
    property int discountId: 0
    property int discountSize: 0
    property string discountType: ""
    property real discounCardWidth: DpiSettings.scaling(178)
    property real discounCardHeight: DpiSettings.scaling(104)
    readonly property int base: currentPrice + discount
    readonly property int roundedPrice: Math.round(calculatePrice())
    // The card chosen; the view follows it.
    property int chosenIndex: -1
    readonly property Item view: _panel.item ? _panel.item.view : null

    signal applyDiscount(int discountId)

    function calculatePrice() {
        if (discountType === "percent")
            return base - base * discountSize / 10000
        return base - discountSize * Math.max(units, 1)
    }
    function resetDialog() {
        discountId = 0
        discount = 0
        discountSize = 0
        discountType = ""
        chosenIndex = -1
    }
    function choose(index, id, percent, sum, calcType) {
        discountSize = calcType === "percent" ? percent : sum
        discountType = calcType
        discountId = id
        chosenIndex = index
    }
    function apply() {
        const shownDiscount = discountType === "percent" ? discountSize / 100 : discountSize
        if (roundedPrice < 0 || shownDiscount < 0) {
            return Utils.showErrorDialog(_dialog.parent, qsTr("Выберите другую скидку"),
                                         qsTr("Сумма не может быть отрицательной"))
        }
        applyDiscount(discountId)
        return null
    }

    objectName: "discount_ready_dialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: DpiSettings.scaling(598)
    height: DpiSettings.scaling(554) + DpiSettings.scaling(88)
    padding: 0
    modal: true
    dim: true
    closePolicy: Popup.CloseOnPressOutside
    header: Item {}
    background: Item {}

    Overlay.modal: ModalBackground {
        backgroundItem: _dialog.backgroundItem
    }

    onClosed: resetDialog()

    // Made while the dialog is shown: a closed dialog leaves the script engine's collector nothing to walk.
    Loader {
        id: _panel

        active: _dialog.visible
        sourceComponent: Rectangle {
            readonly property alias view: _view

            width: _dialog.availableWidth
            height: DpiSettings.scaling(554)
            radius: DpiSettings.scaling(12)
            color: Theme.colorBackgroundPrimary

            Text {
                x: DpiSettings.scaling(24)
                y: DpiSettings.scaling(24)
                textFormat: Text.PlainText
                text: qsTr("Выберите скидку")
                color: Theme.colorTextSecondary
                font.pixelSize: 14
                font.weight: Font.DemiBold
            }
            GridView {
                id: _view

                objectName: "discount_ready_dialog.view"
                x: DpiSettings.scaling(24)
                y: DpiSettings.scaling(62)
                width: _dialog.availableWidth - DpiSettings.scaling(24)
                height: DpiSettings.scaling(328)
                cellWidth: _dialog.discounCardWidth + DpiSettings.scaling(8)
                cellHeight: _dialog.discounCardHeight + DpiSettings.scaling(8)
                clip: true
                currentIndex: _dialog.chosenIndex
                interactive: contentHeight > height
                boundsBehavior: Flickable.StopAtBounds
                model: _dialog.model
                ScrollBar.vertical: ScrollBar {
                    policy: _view.contentHeight > _view.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
                }

                delegate: DiscountCardDelegate {
                    objectName: "discount_ready_dialog.card." + index
                    width: _dialog.discounCardWidth
                    height: _dialog.discounCardHeight
                    currency: _dialog.currency
                    isCurrentItem: GridView.isCurrentItem
                    onClicked: cardId => _dialog.choose(index, cardId, percent, sum, calcType)
                }
            }
            Column {
                x: DpiSettings.scaling(24)
                y: DpiSettings.scaling(410)
                width: parent.width - DpiSettings.scaling(48)

                Repeater {
                    model: [
                        {"name": "current", "label": qsTr("Текущая цена"), "value": Utils.formatMoney(_dialog.base),
                         "suffix": " " + _dialog.currency},
                        {"name": "discount", "label": _dialog.discountType === "percent" ? qsTr("Скидка") : qsTr("Сумма скидки"),
                         "value": _dialog.discountSize === 0 ? "0"
                                  : _dialog.discountType === "percent" ? String(_dialog.discountSize / 100).replace(".", ",")
                                  : Utils.formatMoney(_dialog.discountSize * Math.max(_dialog.units, 1)),
                         "suffix": _dialog.discountType === "percent" ? " %" : " " + _dialog.currency},
                        {"name": "result", "label": qsTr("Цена со скидкой"), "value": Utils.formatMoney(_dialog.roundedPrice),
                         "suffix": " " + _dialog.currency}
                    ]

                    Item {
                        required property var modelData
                        required property int index

                        width: parent.width
                        height: DpiSettings.scaling(40)

                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            textFormat: Text.PlainText
                            text: parent.modelData.label
                            color: Theme.colorTextSecondary
                            font.pixelSize: 14
                        }
                        Text {
                            objectName: "discount_ready_dialog." + parent.modelData.name
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            textFormat: Text.PlainText
                            text: parent.modelData.value + parent.modelData.suffix
                            color: Theme.colorTextPrimary
                            font.pixelSize: 14
                            font.weight: Font.DemiBold
                        }
                        ZTDivider {
                            y: parent.height - height
                            width: parent.width
                            visible: parent.index < 2
                        }
                    }
                }
            }
        }
    }

    // Its buttons likewise.
    Loader {
        active: _dialog.visible
        sourceComponent: Footer {
            objectName: "discount_ready_dialog.footer"
            y: DpiSettings.scaling(554)
            width: _dialog.availableWidth
            height: DpiSettings.scaling(88)
            color: Theme.colorBackgroundPrimary

            TextButton {
                objectName: "discount_ready_dialog.cancel"
                x: DpiSettings.scaling(24)
                y: DpiSettings.scaling(24)
                size: "s"
                type: "clear-white"
                text: qsTr("Отмена")
                onClicked: _dialog.reject()
            }
            TextButton {
                objectName: "discount_ready_dialog.apply"
                x: parent.width - width - DpiSettings.scaling(24)
                anchors.verticalCenter: parent.verticalCenter
                size: "s"
                type: "secondary"
                text: qsTr("Применить")
                enabled: _dialog.discountId > 0
                onClicked: _dialog.apply()
            }
        }
    }
}
