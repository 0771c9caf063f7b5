import QtQuick
import QtQuick.Controls
import zt4App

// A free discount in money or percent, or a free price, typed on the keypad with a preview.
// The action that opened it reads `cash` and `isPercent` on acceptance and closes it.
Dialog {
    id: _dialog

    property string type: ""
    property string currency: ""
    property int currentPrice: 0
    property real discount: 0
    property bool isOnlyPriceInput: false
    property string footerText: ""
    property int footerPrice: 0
    property string receiptItemUuid: ""
    property var backgroundItem: UiSettings.contentItem
    property bool isPercent: false
    property string cash: ""
    // Percent is typed whole, as the discount is applied in whole percent, and with no leading zero
    // (nothing can follow a 0 there); decimals only after a separator, so a seventh whole digit does
    // not pass as a decimal.
    readonly property var reg: isPercent ? /^(0|[1-9][0-9]{0,5})$/ : /^[0-9]{1}[0-9]{0,5}([,.][0-9]{0,2})?$/
    readonly property real base: currentPrice + discount
    readonly property real typed: cash === "" ? 0 : isPercent ? (Number(cash) || 0) : Math.max(Utils.parseMoney(cash), 0) / 100
    readonly property int roundedPrice: Math.round(calculatePrice())
    readonly property Item numpad: _panelLoader.item ? _panelLoader.item.numpad : null

    function calculatePrice() {
        if (isOnlyPriceInput)
            return typed * 100
        if (isPercent)
            return base - base * typed / 100
        return base - typed * 100
    }
    function addKey(key) {
        const candidate = cash + String(key)
        if (!reg.test(candidate))
            return
        cash = candidate
        if (cash === "0" && !isPercent)
            cash = "0,"
    }
    function removeKey() {
        cash = cash.slice(0, -1)
    }
    function setPercent(percent) {
        isPercent = percent
        // A fraction typed in money is not carried over into percent.
        if (percent)
            cash = cash.split(/[,.]/)[0]
    }
    function reset() {
        cash = ""
        isPercent = false
    }
    function apply() {
        if (roundedPrice < 0) {
            return Utils.showErrorDialog(_dialog.parent, qsTr("Выберите другую скидку"),
                                         qsTr("Сумма не может быть отрицательной"))
        }
        accepted()
        return null
    }

    objectName: "discount_numpad_dialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: DpiSettings.scaling(356)
    height: parent ? Math.min(DpiSettings.scaling(680), parent.height) : DpiSettings.scaling(680)
    margins: DpiSettings.scaling(8)
    padding: 0
    modal: true
    dim: true
    closePolicy: Popup.CloseOnPressOutside
    header: Item {}
    background: Item {}

    Overlay.modal: ModalBackground {
        backgroundItem: _dialog.backgroundItem
    }

    onClosed: reset()

    // Made while the dialog is shown: a closed dialog leaves the script engine's collector nothing to walk.
    Loader {
        id: _panelLoader

        active: _dialog.visible
        sourceComponent: Rectangle {
            id: _panel

            readonly property alias numpad: _numpad

            width: _dialog.availableWidth
            height: DpiSettings.scaling(592)
            radius: DpiSettings.scaling(12)
            color: Theme.colorBackgroundBasic

            // The input: title, the typed text with its unit, the unit switch, and the minimum price.
            Rectangle {
                objectName: "discount_numpad_dialog.input"
                x: DpiSettings.scaling(8)
                y: DpiSettings.scaling(8)
                width: parent.width - DpiSettings.scaling(16)
                height: DpiSettings.scaling(_dialog.type === "free_price" ? 84 : 68)
                radius: DpiSettings.scaling(8)
                color: Theme.colorBackgroundMain

                Text {
                    x: DpiSettings.scaling(16)
                    y: DpiSettings.scaling(10)
                    textFormat: Text.PlainText
                    text: _dialog.title
                    color: Theme.colorTextDisable
                    font.pixelSize: 12
                }
                Row {
                    x: DpiSettings.scaling(16)
                    y: DpiSettings.scaling(28)
                    spacing: DpiSettings.scaling(6)

                    Text {
                        objectName: "discount_numpad_dialog.cash"
                        textFormat: Text.PlainText
                        text: _dialog.cash === "" ? "0" : _dialog.cash
                        color: Theme.colorBrand
                        font.pixelSize: 24
                        font.weight: Font.DemiBold
                    }
                    Text {
                        textFormat: Text.PlainText
                        text: _dialog.isPercent ? "%" : _dialog.currency
                        color: Theme.colorBrand
                        font.pixelSize: 24
                        font.weight: Font.DemiBold
                    }
                }
                Row {
                    objectName: "discount_numpad_dialog.switch"
                    anchors.right: parent.right
                    anchors.rightMargin: DpiSettings.scaling(12)
                    y: DpiSettings.scaling(14)
                    visible: !_dialog.isOnlyPriceInput
                    spacing: DpiSettings.scaling(4)

                    Repeater {
                        model: [{"percent": false, "text": _dialog.currency}, {"percent": true, "text": "%"}]

                        Rectangle {
                            required property var modelData

                            objectName: "discount_numpad_dialog.unit_" + (modelData.percent ? "percent" : "currency")
                            width: DpiSettings.scaling(40)
                            height: DpiSettings.scaling(40)
                            radius: DpiSettings.scaling(8)
                            color: _dialog.isPercent === modelData.percent ? Theme.colorBrand : Theme.colorBackgroundBasic

                            Text {
                                anchors.centerIn: parent
                                textFormat: Text.PlainText
                                text: parent.modelData.text
                                color: _dialog.isPercent === parent.modelData.percent ? Theme.colorTextButton : Theme.colorTextPrimary
                                font.pixelSize: 16
                                font.weight: Font.DemiBold
                            }
                            MouseArea {
                                anchors.fill: parent
                                cursorShape: Qt.PointingHandCursor
                                onClicked: _dialog.setPercent(parent.modelData.percent)
                            }
                        }
                    }
                }
                Row {
                    x: DpiSettings.scaling(16)
                    y: DpiSettings.scaling(62)
                    visible: _dialog.type === "free_price"
                    spacing: DpiSettings.scaling(4)

                    Text {
                        textFormat: Text.PlainText
                        text: qsTr("%1:").arg(_dialog.footerText)
                        color: Theme.colorRed
                        font.pixelSize: 12
                    }
                    Text {
                        objectName: "discount_numpad_dialog.footer_price"
                        textFormat: Text.PlainText
                        text: qsTr("%1 %2").arg(Utils.formatMoney(_dialog.footerPrice)).arg(_dialog.currency)
                        color: Theme.colorRed
                        font.pixelSize: 12
                    }
                }
            }

            Numpad {
                id: _numpad

                anchors.horizontalCenter: parent.horizontalCenter
                y: DpiSettings.scaling(116)
                enableComma: !_dialog.isPercent
                onNumpadClicked: num => _dialog.addKey(num)
                onCommaClicked: _dialog.addKey(",")
                onDeleteClicked: _dialog.removeKey()
            }

            Column {
                x: DpiSettings.scaling(24)
                y: DpiSettings.scaling(464)
                width: parent.width - DpiSettings.scaling(48)

                Repeater {
                    model: [
                        {"name": "current", "label": qsTr("Текущая цена"), "value": Utils.formatMoney(_dialog.base),
                         "suffix": " " + _dialog.currency},
                        // "C" of the percent label is the Latin letter, as the back office spells it.
                        {"name": "discount", "label": _dialog.isPercent ? qsTr("Cкидка") : qsTr("Сумма скидки"),
                         "value": _dialog.isOnlyPriceInput ? Utils.formatMoney(Math.round(_dialog.base - _dialog.typed * 100))
                                                            : (_dialog.cash === "" ? "0" : _dialog.cash),
                         "suffix": _dialog.isPercent ? " %" : " " + _dialog.currency},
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
                            objectName: "discount_numpad_dialog." + parent.modelData.name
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
            y: DpiSettings.scaling(592)
            width: _dialog.availableWidth
            height: DpiSettings.scaling(88)
            color: Theme.colorBackgroundBasic

            TextButton {
                objectName: "discount_numpad_dialog.cancel"
                x: DpiSettings.scaling(24)
                y: DpiSettings.scaling(24)
                size: "s"
                type: "clear-white"
                text: qsTr("Отмена")
                onClicked: _dialog.reject()
            }
            TextButton {
                objectName: "menupage.discount_numpad_dialog.apply"
                x: parent.width - width - DpiSettings.scaling(24)
                anchors.verticalCenter: parent.verticalCenter
                size: "s"
                type: "secondary"
                text: qsTr("Применить")
                // A free price never goes under the dish's minimum.
                enabled: _dialog.type !== "free_price" || _dialog.roundedPrice >= _dialog.footerPrice
                onClicked: _dialog.apply()
            }
        }
    }
}
