import QtQuick
import QtQuick.Controls
import zt4App

// One row of the modifier chooser: an ingredient of the composition (kept or taken out), an extra
// with its quantity, or a replacement. It asks for changes; the chooser applies its group rules.
Item {
    id: _row

    required property string image
    required property string icon
    required property string type
    required property string name
    required property int price
    required property int id
    required property int nomenclatureId
    required property int groupNumber
    required property int maxStep
    required property int minStep
    required property double beginQuantity
    required property double stepQuantity
    required property bool isRequired
    required property var model
    property double quantityState: 0
    property bool isCheckedState: false
    property string currency: ""
    readonly property double shownQuantity: Math.min(Math.max(quantityState, minStep), maxStep)
    readonly property int spinWidth: DpiSettings.scaling(128)

    signal changeQty(double value)
    signal changeCheck(bool check)

    function requestCheck(check) {
        if (type === "change" || isRequired || check === isCheckedState)
            return
        changeCheck(check)
    }

    height: DpiSettings.scaling(70)

    Row {
        x: DpiSettings.scaling(16)
        height: parent.height
        spacing: DpiSettings.scaling(30)

        Row {
            width: _row.width / 3
            height: parent.height
            spacing: DpiSettings.scaling(8)

            Image {
                anchors.verticalCenter: parent.verticalCenter
                width: DpiSettings.scaling(46)
                height: width
                visible: _row.image !== ""
                source: _row.image
                fillMode: Image.PreserveAspectFit
            }
            Image {
                anchors.verticalCenter: parent.verticalCenter
                width: DpiSettings.scaling(46)
                height: width
                visible: _row.icon !== ""
                source: _row.icon
                sourceSize: Qt.size(width, height)
            }
            Text {
                objectName: "recipedelegate.name"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - (_row.image !== "" ? DpiSettings.scaling(54) : 0) - (_row.icon !== "" ? DpiSettings.scaling(54) : 0)
                textFormat: Text.PlainText
                text: _row.name
                wrapMode: Text.Wrap
                font.strikeout: _row.type === "remove" && !_row.isCheckedState
                color: Theme.colorTextPrimary
                font.pixelSize: 16
            }
        }
        Text {
            objectName: "recipedelegate.price"
            anchors.verticalCenter: parent.verticalCenter
            width: DpiSettings.scaling(96)
            visible: _row.type !== "remove"
            horizontalAlignment: Text.AlignRight
            textFormat: Text.PlainText
            text: qsTr("%1 %2").arg(Utils.formatMoney(_row.price)).arg(_row.currency)
            color: Theme.colorTextPrimary
            font.pixelSize: 16
        }
        // The quantity of an extra; the chooser bounds it.
        ZTSpinBox {
            objectName: "recipedelegate.spin"
            anchors.verticalCenter: parent.verticalCenter
            width: _row.spinWidth
            height: DpiSettings.scaling(40)
            radius: DpiSettings.scaling(12)
            visible: _row.type === "add"
            value: _row.shownQuantity
            min: _row.minStep
            max: _row.maxStep
            onDecreaseClicked: _row.changeQty(_row.shownQuantity - 1)
            onIncreaseClicked: _row.changeQty(_row.shownQuantity + 1)
        }
        Item {
            width: _row.spinWidth + DpiSettings.scaling(96) + DpiSettings.scaling(24) - parent.spacing
            height: 1
            visible: _row.type === "remove"
        }
        ZTCheckBox {
            objectName: "recipedelegate.check"
            anchors.verticalCenter: parent.verticalCenter
            visible: _row.type !== "change"
            enabled: !_row.isRequired
            checked: _row.isCheckedState
            text: ""
            onToggled: {
                const wanted = checked
                // The row shows the model's state; the chooser decides.
                checked = Qt.binding(() => _row.isCheckedState)
                _row.requestCheck(wanted)
            }
        }
        Item {
            width: _row.spinWidth + DpiSettings.scaling(8) - parent.spacing
            height: 1
            visible: _row.type === "change"
        }
        ZTRadioButton {
            objectName: "recipedelegate.radio"
            anchors.verticalCenter: parent.verticalCenter
            visible: _row.type === "change"
            mirror: true
            checked: _row.isCheckedState
            onClicked: {
                if (!_row.isCheckedState)
                    _row.changeCheck(true)
            }
        }
    }
    ZTDivider {
        y: parent.height - height
        width: parent.width
    }
}
