import QtQuick
import QtQuick.Controls
import zt4App

// Asks for the DataMatrix code of a marked good; the code arrives through the scanner, never
// through the dialog. The cross, Escape and a press outside reject it.
Dialog {
    id: _dialog

    property bool enabledSkipScan: false
    property string text: qsTr("Отсканируйте DataMatrix, размещенный на упаковке")
    property string acceptText: qsTr("Продолжить без сканирования")
    property string errorText: ""

    signal skipScanClicked

    parent: Overlay.overlay
    x: parent ? parent.width / 2 - width / 2 : 0
    y: parent ? parent.height / 2 - height / 2 : 0
    width: DpiSettings.scaling(324)
    height: _cardLoader.height + (enabledSkipScan ? _footer.height : 0)
    padding: 0
    topInset: 0
    bottomInset: 0
    leftInset: 0
    rightInset: 0
    modal: true
    dim: true
    // Escape reaches the dialog only while it holds the focus.
    focus: true
    background: Item {}
    header: null
    footer: null

    Overlay.modal: Rectangle {
        color: "#AA000000"
    }

    onAboutToShow: errorText = ""

    // Made while the dialog is shown: a closed dialog leaves the script engine's collector nothing to walk.
    Loader {
        id: _cardLoader

        active: _dialog.visible
        sourceComponent: Rectangle {
            id: _card

            objectName: "requiredscandialog.card"
            width: _dialog.width
            height: _column.height + DpiSettings.scaling(48)
            radius: DpiSettings.scaling(12)
            color: Theme.colorBackgroundPrimary

            Column {
                id: _column

                x: DpiSettings.scaling(24)
                y: DpiSettings.scaling(24)
                width: _card.width - DpiSettings.scaling(48)
                spacing: DpiSettings.scaling(24)

                Text {
                    objectName: "requiredscandialog.text"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    text: _dialog.text
                    color: Theme.colorTextPrimary
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                }

                AnimatedImage {
                    objectName: "requiredscandialog.illustration"
                    anchors.horizontalCenter: parent.horizontalCenter
                    height: DpiSettings.scaling(220)
                    fillMode: Image.PreserveAspectFit
                    source: Theme.isDark ? "qrc:/icons/scan-markcode.svg" : "qrc:/icons/scan-markcode-gray.svg"
                }

                Text {
                    objectName: "requiredscandialog.error"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    text: _dialog.errorText
                    color: Theme.colorRed
                    font.pixelSize: 14
                    visible: text !== ""
                }
            }
        }
    }

    ImageButton {
        id: _close

        objectName: "requiredscandialog.close"
        type: "clear"
        size: "xxs"
        // The one way out when there is no skip button: a light cross would vanish on the light card.
        source: Theme.isDark ? "qrc:/icons/exit-white.svg" : "qrc:/icons/exit-gray.svg"
        x: _dialog.width - width - DpiSettings.scaling(12)
        y: DpiSettings.scaling(12)
        onClicked: _dialog.reject()
    }

    // The kit's footer: its button takes the theme, also when it changes while the dialog exists.
    DialogFooter {
        id: _footer

        objectName: "requiredscandialog.footer"
        y: _dialog.height - height
        width: _dialog.width
        height: DpiSettings.scaling(72)
        visible: _dialog.enabledSkipScan
        color: Theme.colorBackgroundPrimary
        visibleReject: false
        acceptText: _dialog.acceptText
        onAccepted: _dialog.skipScanClicked()
    }
}
