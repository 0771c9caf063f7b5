import QtQuick
import QtQuick.Controls
import zt4App

// The weight of a weighed dish: typed on the numpad or read from the scale.
ZTDialog {
    id: _dialog

    property real weight: 0
    property string currency: ""
    property string errorText: ""
    property bool visibleScale: false
    property bool autoScale: false
    property real taraWeight: 0
    property bool visibleTara: false
    property bool isStable: false
    // The most the numpad lets one type: five whole digits and three decimals.
    readonly property real maxWeight: 99999.999

    signal addClicked(double count)
    signal scaleClicked

    // A comma is a decimal separator too; zero, text that is no number, Infinity
    // and anything above what the numpad can type (a faulty scale's reading) are refused.
    function parseWeight(text) {
        const value = Number(String(text).replace(",", "."))
        return isFinite(value) && value > 0 && value <= maxWeight ? value : 0
    }

    // The add button: a weight that is no number or zero is refused and the dialog stays.
    function add() {
        const count = parseWeight(_input.cash)
        if (count === 0) {
            errorText = qsTr("Введите корректный вес")
            return
        }
        addClicked(count)
    }
    function setText(text) {
        _input.cash = text
    }

    parent: Overlay.overlay
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    width: DpiSettings.scaling(420)
    modal: true
    closePolicy: Popup.NoAutoClose
    title: qsTr("Введите вес")

    onAboutToShow: {
        errorText = ""
        _input.cash = weight > 0 ? String(weight) : ""
    }
    onClosed: {
        if (appCore.menuPage && appCore.menuPage.bulkDialog)
            appCore.menuPage.bulkDialog.stopWeighing()
    }
    onWeightChanged: _input.cash = weight > 0 ? String(weight) : ""

    contentItem: Column {
        spacing: DpiSettings.scaling(12)

        NumpadInput {
            id: _input

            objectName: "menupage.bulk_dialog.input"
            width: _dialog.availableWidth
            title: qsTr("Вес")
            currency: _dialog.currency
            numpad: _numpad
        }
        Text {
            textFormat: Text.PlainText
            text: _dialog.errorText
            color: Theme.colorRed
            visible: text !== ""
        }
        Numpad {
            id: _numpad

            width: _dialog.availableWidth
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "menupage.bulk_dialog.scale"
            text: qsTr("Взвесить")
            visible: _dialog.visibleScale
            onClicked: _dialog.scaleClicked()
        }
        Button {
            text: qsTr("Отмена")
            onClicked: _dialog.reject()
        }
        Button {
            objectName: "menupage.bulk_dialog.add"
            text: qsTr("Добавить")
            onClicked: _dialog.add()
        }
    }
}
