import QtQuick
import QtQuick.Controls
import zt4App

// A keg's fill icon and what is left in it.
Row {
    id: _kegLabel

    required property real quantity
    required property real usedQuantity
    property bool showMeasurement: false

    readonly property real remaining: 100 - Utils.calculatePercentage(quantity, usedQuantity)
    readonly property string iconSource: {
        if (quantity === 0 || remaining === 0)
            return "qrc:/icons/keg-empty.svg"
        if (remaining === 100)
            return "qrc:/icons/keg-full.svg"
        if (remaining > 66 && remaining < 100)
            return "qrc:/icons/keg-green.svg"
        if (remaining > 33 && remaining <= 66)
            return "qrc:/icons/keg-orange.svg"
        if (remaining > 0 && remaining <= 33)
            return "qrc:/icons/keg-red.svg"
        return "qrc:/icons/keg-empty.svg"
    }
    readonly property string quantityText: qsTr("%1 %2").arg(String(Number((quantity - usedQuantity).toPrecision(6))).replace(".", ","))
                                                        .arg(showMeasurement ? qsTr("л") : "").trim()

    readonly property int shadowReach: 12

    height: DpiSettings.scaling(16)
    spacing: DpiSettings.scaling(5)

    Image {
        objectName: "keglabel.icon"
        width: _kegLabel.height
        height: _kegLabel.height
        sourceSize: Qt.size(width, height)
        source: _kegLabel.iconSource
    }

    // The shadow is drawn on a canvas that reaches past the text on every side, so the layer's
    // texture is as large as the canvas and the text keeps its size.
    Item {
        width: _text.width
        height: _kegLabel.height

        Item {
            x: -_kegLabel.shadowReach
            y: -_kegLabel.shadowReach
            width: _text.width + 2 * _kegLabel.shadowReach
            height: _kegLabel.height + 2 * _kegLabel.shadowReach
            layer.enabled: UiSettings.isEnabledEffects
            layer.effect: ZTDropShadow {
                radius: _kegLabel.shadowReach
                color: "#90000000"
            }

            Label {
                id: _text

                objectName: "keglabel.text"
                x: _kegLabel.shadowReach
                y: _kegLabel.shadowReach
                height: _kegLabel.height
                verticalAlignment: Text.AlignVCenter
                font.pixelSize: 14
                font.bold: true
                color: Theme.colorTextPrimary
                textFormat: Text.PlainText
                text: _kegLabel.quantityText
            }
        }
    }
}
