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

    height: DpiSettings.scaling(16)
    spacing: DpiSettings.scaling(5)

    Image {
        objectName: "keglabel.icon"
        width: _kegLabel.height
        height: _kegLabel.height
        sourceSize: Qt.size(width, height)
        source: _kegLabel.iconSource
    }

    Label {
        objectName: "keglabel.text"
        height: _kegLabel.height
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: DpiSettings.fontScaling(14)
        font.bold: true
        color: Theme.colorTextPrimary
        textFormat: Text.PlainText
        text: _kegLabel.quantityText
        layer.enabled: UiSettings.isEnabledEffects
        layer.sourceRect: Qt.rect(-12, -12, width + 24, height + 24)
        layer.effect: ZTDropShadow {
            radius: 12
            color: "#90000000"
        }
    }
}
