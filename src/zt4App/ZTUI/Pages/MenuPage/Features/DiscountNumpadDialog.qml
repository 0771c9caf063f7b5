import QtQuick
import QtQuick.Controls
import zt4App

// A free discount or price typed on the numpad; the action reads `cash` and `isPercent`.
ZTDialog {
    id: _dialog

    property string type: ""
    property int discount: 0
    property int currentPrice: 0
    property int footerPrice: 0
    property string footerText: ""
    property string receiptItemUuid: ""
    property bool isOnlyPriceInput: false
    property bool isPercent: false
    property string currency: ""
    // The typed text; the action turns it into kopecks or a whole percent.
    readonly property string cash: _input.text
    readonly property int typedKopecks: {
        const value = Number(_input.text.replace(",", "."))
        return _input.text === "" || isNaN(value) ? 0 : Math.round(value * 100)
    }

    parent: Overlay.overlay
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    width: DpiSettings.scaling(420)
    modal: true
    closePolicy: Popup.NoAutoClose
    onAboutToShow: _input.text = ""
    onClosed: {
        _input.text = ""
        isPercent = false
    }

    contentItem: Column {
        spacing: DpiSettings.scaling(8)

        Row {
            spacing: DpiSettings.scaling(8)
            visible: !_dialog.isOnlyPriceInput

            TextButton {
                size: "s"
                type: _dialog.isPercent ? "primary" : "secondary"
                text: "%"
                onClicked: _dialog.isPercent = true
            }
            TextButton {
                size: "s"
                type: _dialog.isPercent ? "secondary" : "primary"
                text: _dialog.currency
                onClicked: _dialog.isPercent = false
            }
        }
        TextField {
            id: _input

            objectName: "menupage.discount_numpad_dialog.input"
            width: _dialog.availableWidth
            inputMethodHints: Qt.ImhFormattedNumbersOnly
        }
        Text {
            textFormat: Text.PlainText
            text: _dialog.footerText + (_dialog.footerText !== "" ? " " : "") + Utils.formatMoney(_dialog.footerPrice) + " " + _dialog.currency
            color: Theme.colorTextSecondary
        }
    }

    footer: DialogButtonBox {
        Button {
            text: qsTr("Отмена")
            onClicked: _dialog.reject()
        }
        Button {
            objectName: "menupage.discount_numpad_dialog.apply"
            text: qsTr("Применить")
            // A free price never goes under the dish's minimum.
            enabled: _dialog.type !== "free_price" || _dialog.typedKopecks >= _dialog.footerPrice
            // The action closes the dialog once its flow has succeeded; a failure leaves the typed value.
            onClicked: _dialog.accepted()
        }
    }
}
