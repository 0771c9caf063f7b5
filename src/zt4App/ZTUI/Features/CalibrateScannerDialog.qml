import QtQuick
import QtQuick.Controls
import zt4App

// The check of a barcode scanner against the reference marking code: whether the scan carried
// the GS1 separator, what stands for it, and the code with each separator marked.
Dialog {
    id: _dialog

    required property var testScanner
    readonly property var backgroundItem: UiSettings.contentItem
    readonly property string scanText: testScanner ? String(testScanner.scanText) : ""
    readonly property string resultText: {
        if (!testScanner || !testScanner.isSuccess || String(testScanner.gs1Text) === "")
            return qsTr("GS1 разделитель не найден")
        const gs1 = String(testScanner.gs1Text)
        return qsTr("GS1 разделитель найден: %1").arg(gs1 === "\u001D" ? "{GS1}" : gs1)
    }

    parent: Overlay.overlay
    x: parent ? parent.width / 2 - width / 2 : 0
    y: parent ? parent.height / 2 - height / 2 : 0
    width: DpiSettings.scaling(324)
    height: _content.height
    padding: 0
    topInset: 0
    bottomInset: 0
    leftInset: 0
    rightInset: 0
    modal: true
    dim: true
    background: Item {}
    header: null
    footer: null

    Overlay.modal: ModalBackground {
        backgroundItem: _dialog.backgroundItem
    }

    onAccepted: if (testScanner) testScanner.accepted()
    onRejected: if (testScanner) testScanner.rejected()

    Column {
        id: _content

        width: _dialog.width

        Rectangle {
            id: _card

            width: parent.width
            height: _column.height + DpiSettings.scaling(40)
            radius: DpiSettings.scaling(8)
            color: Theme.colorBackgroundSecondary

            Column {
                id: _column

                x: DpiSettings.scaling(20)
                y: DpiSettings.scaling(20)
                width: _card.width - DpiSettings.scaling(40)
                spacing: DpiSettings.scaling(16)

                Text {
                    textFormat: Text.PlainText
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    font.pixelSize: 16
                    font.bold: true
                    color: Theme.colorTextPrimary
                    text: qsTr("Отсканируйте код эталонной маркировкри")
                }

                Image {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: DpiSettings.scaling(250)
                    height: DpiSettings.scaling(250)
                    sourceSize: Qt.size(width, height)
                    smooth: false
                    source: "qrc:/icons/datamatrix-check.png"
                }

                // The key names of a keyboard scanner come from the device: plain text.
                Text {
                    objectName: "calibratescannerdialog.result"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    textFormat: Text.PlainText
                    color: Theme.colorTextPrimary
                    text: _dialog.resultText
                }

                MarkirovkaLabel {
                    objectName: "calibratescannerdialog.code"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    visible: markcode !== ""
                    markcode: _dialog.scanText
                }
            }
        }

        DialogFooter {
            width: parent.width
            onAccepted: _dialog.accept()
            onRejected: _dialog.reject()
        }
    }
}
