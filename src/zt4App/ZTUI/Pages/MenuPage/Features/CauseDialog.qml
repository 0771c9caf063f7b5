import QtQuick
import QtQuick.Controls
import zt4App

// Why a line leaves the order. A cause is reported and the dialog stays open: the waiting action
// closes it. The exit icon, Escape and a press outside reject it.
Dialog {
    id: _dialog

    property string label: ""
    property var model: []
    property var backgroundItem: UiSettings.contentItem

    signal causeClicked(string cause)

    parent: Overlay.overlay
    x: parent ? parent.width / 2 - width / 2 : 0
    y: parent ? parent.height / 2 - height / 2 : 0
    width: Math.min(DpiSettings.scaling(352), parent ? parent.width : DpiSettings.scaling(352))
    height: _contentLoader.height + DpiSettings.scaling(48)
    topPadding: DpiSettings.scaling(24)
    bottomPadding: DpiSettings.scaling(24)
    leftPadding: DpiSettings.scaling(20)
    rightPadding: DpiSettings.scaling(20)
    topInset: 0
    bottomInset: 0
    leftInset: 0
    rightInset: 0
    modal: true
    dim: true
    // Escape reaches the dialog only while it holds the focus.
    focus: true
    header: null
    footer: null

    Overlay.modal: ModalBackground {
        backgroundItem: _dialog.backgroundItem
    }

    background: Rectangle {
        radius: DpiSettings.scaling(12)
        color: Theme.colorBackgroundPrimary
    }

    contentItem: Item {
        implicitHeight: _contentLoader.height

        // The exit icon 12 from the card's top and right edges; it lies in the content, above the
        // background, so that it takes its taps.
        Image {
            objectName: "causedialog.exit"
            z: 1
            x: parent.width + _dialog.rightPadding - width - DpiSettings.scaling(12)
            y: DpiSettings.scaling(12) - _dialog.topPadding
            width: DpiSettings.scaling(24)
            height: DpiSettings.scaling(24)
            sourceSize: Qt.size(width, height)
            source: "qrc:/icons/exit-white.svg"

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: _dialog.reject()
            }
        }

        // Made while the dialog is shown: a closed dialog leaves the script engine's collector nothing to walk.
        Loader {
            id: _contentLoader

            width: parent.width
            active: _dialog.visible
            sourceComponent: Column {
                id: _content

                width: parent.width
                spacing: DpiSettings.scaling(16)

                Text {
                    width: parent.width
                    height: DpiSettings.scaling(24)
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    textFormat: Text.PlainText
                    font.pixelSize: 18
                    font.weight: Font.DemiBold
                    color: Theme.colorTextPrimary
                    text: _dialog.label
                }

                Item {
                    width: 1
                    height: 1
                }

                Repeater {
                    model: _dialog.model

                    TextButton {
                        required property var modelData
                        required property int index

                        objectName: "causedialog.cause" + index
                        width: _content.width
                        size: "s"
                        type: "attention-stroke"
                        text: modelData.text
                        onClicked: _dialog.causeClicked(modelData.cause)
                    }
                }
            }
        }
    }
}
