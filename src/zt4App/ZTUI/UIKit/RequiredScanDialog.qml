import QtQuick
import QtQuick.Controls
import zt4App

// Asks for the DataMatrix code of a marked good; the code arrives through the scanner.
ZTDialog {
    id: _dialog

    property bool enabledSkipScan: false
    property string text: qsTr("Отсканируйте DataMatrix, размещенный на упаковке")
    property string acceptText: qsTr("Продолжить без сканирования")
    property string errorText: ""

    signal skipScanClicked

    parent: Overlay.overlay
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    width: DpiSettings.scaling(420)
    modal: true
    closePolicy: Popup.NoAutoClose

    onAboutToShow: errorText = ""

    contentItem: Column {
        spacing: DpiSettings.scaling(12)

        Text {
            width: _dialog.availableWidth
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: _dialog.text
            color: Theme.colorTextPrimary
            font.pixelSize: DpiSettings.fontScaling(18)
        }
        Text {
            width: _dialog.availableWidth
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: _dialog.errorText
            color: Theme.colorRed
            visible: text !== ""
        }
    }

    // The kit's footer: its buttons take the theme, also when it changes while the dialog exists.
    footer: DialogFooter {
        objectName: "requiredscandialog.footer"
        // The dialog keeps room for its footer by the footer's implicit height.
        implicitHeight: DpiSettings.scaling(90)
        height: implicitHeight
        color: Theme.colorBackgroundPrimary
        rejectText: qsTr("Закрыть")
        acceptText: _dialog.acceptText
        visibleAccept: _dialog.enabledSkipScan
        fullWidthAccept: false
        onRejected: _dialog.reject()
        onAccepted: _dialog.skipScanClicked()
    }
}
