import QtQuick
import QtQuick.Controls
import zt4App

// The time tumbler in a popup under its field.
Popup {
    id: _tumblerPopup

    property alias secondsIndex: _tumbler.secondsIndex
    property alias minutesIndex: _tumbler.minutesIndex
    property alias hoursIndex: _tumbler.hoursIndex
    readonly property alias tumbler: _tumbler

    width: DpiSettings.scaling(289)
    height: DpiSettings.scaling(294)
    padding: 0
    topInset: 0
    bottomInset: 0
    leftInset: 0
    rightInset: 0
    background: Item {}
    closePolicy: Popup.CloseOnPressOutsideParent

    onOpened: _tumbler.forceActiveFocus()

    ZTTumbler {
        id: _tumbler

        objectName: "tumblerpopup.tumbler"
        width: _tumblerPopup.width
        height: _tumblerPopup.height
    }
}
