import QtQuick
import QtQuick.Controls
import zt4App

Column {
    id: _textInput

    property string headerText: ""
    property color headerTextColor: Theme.colorTextSecondary
    property string footerText: ""
    property bool isError: false
    property double fieldHeight: 56
    property double fieldRadius: 8
    property color backgroundColor: Theme.colorBackgroundBasic
    property string inputMask: ""
    property string beforeIcon: ""
    property string afterIcon: ""
    property string afterText: ""
    property string placeholderText: ""
    property color placeholderTextColor: Theme.colorTextSecondary
    property alias echoMode: _textField.echoMode
    property alias text: _textField.text
    readonly property bool isEmpty: _textField.text.trim() === ""
    property alias textField: _textField
    property alias headerLabel: _headerLabel
    property var beforeComponent: null

    signal beforeIconClicked
    signal afterIconClicked
    signal editingFinished
    signal textEdited

    function reset() {
        _textField.text = ""
    }

    function close() {
        reset()
        if (_textInput.isOpen !== undefined)
            _textInput.isOpen = false
    }

    width: DpiSettings.scaling(289)
    spacing: DpiSettings.scaling(4)

    Label {
        id: _headerLabel

        width: _textInput.width
        height: _textInput.headerText.trim() === "" ? 0 : DpiSettings.scaling(24)
        visible: height > 0
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideMiddle
        font.pixelSize: 14
        color: _textInput.headerTextColor
        textFormat: Text.PlainText
        text: _textInput.headerText
    }

    TextField {
        id: _textField

        width: _textInput.width
        height: _textInput.fieldHeight
        leftPadding: _textInput.beforeIcon !== "" ? DpiSettings.scaling(48) : DpiSettings.scaling(12)
        rightPadding: _textInput.afterIcon !== "" || _textInput.afterText !== "" ? DpiSettings.scaling(48)
                                                                                   : DpiSettings.scaling(12)
        opacity: enabled ? 1 : 0.5
        verticalAlignment: TextInput.AlignVCenter
        font.pixelSize: 16
        inputMask: _textInput.inputMask
        color: Theme.colorTextPrimary
        placeholderText: _textInput.placeholderText
        placeholderTextColor: _textInput.placeholderTextColor
        selectionColor: Qt.rgba(Theme.colorBrand.r, Theme.colorBrand.g, Theme.colorBrand.b, 0.2)
        selectedTextColor: Theme.colorTextPrimary
        cursorDelegate: ZTCursor {
            isError: _textInput.isError
        }
        background: Rectangle {
            width: _textInput.width
            height: _textInput.fieldHeight
            radius: _textInput.fieldRadius
            color: _textInput.backgroundColor
            border.width: _textInput.isError || _textField.activeFocus ? 1 : 0
            border.color: _textInput.isError ? Theme.colorRed : Theme.colorBrand
        }
        onTextEdited: {
            _textInput.isError = false
            _editTimer.restart()
        }
        onEditingFinished: _textInput.editingFinished()

        Timer {
            id: _editTimer

            interval: 500
            onTriggered: _textInput.textEdited()
        }

        Loader {
            id: _beforeSlot

            x: DpiSettings.scaling(12)
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: _textInput.beforeComponent ? _textInput.beforeComponent
                                                        : _textInput.beforeIcon !== "" ? _beforeIconComponent : null
        }

        Loader {
            id: _afterSlot

            x: _textInput.width - width - DpiSettings.scaling(12)
            width: DpiSettings.scaling(20)
            height: DpiSettings.scaling(20)
            anchors.verticalCenter: parent.verticalCenter
            // Nothing is made for a field without either.
            sourceComponent: _textInput.afterText !== "" ? _afterTextComponent
                                                         : _textInput.afterIcon !== "" ? _afterIconComponent : null
        }
    }

    Label {
        id: _footerLabel

        width: _textInput.width
        height: DpiSettings.scaling(16)
        visible: _textInput.isError && _textInput.footerText !== ""
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        textFormat: Text.PlainText
        font.pixelSize: 12
        color: Theme.colorRed
        text: _textInput.footerText
    }

    Component {
        id: _beforeIconComponent

        Item {
            width: DpiSettings.scaling(20)
            height: DpiSettings.scaling(20)

            Image {
                id: _beforeImage

                anchors.fill: parent
                source: _textInput.beforeIcon
                sourceSize: Qt.size(width, height)

                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: _textInput.beforeIconClicked()
                }
            }
            ZTColorOverlay {
                anchors.fill: parent
                source: _beforeImage
                color: Theme.colorIconSecondary
                visible: !Theme.isDark
            }
        }
    }

    Component {
        id: _afterIconComponent

        Item {
            objectName: "textinput.afterIcon"
            visible: _textField.text !== ""

            Image {
                id: _afterImage

                source: _textInput.afterIcon

                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: _textInput.afterIconClicked()
                }
            }
            ZTColorOverlay {
                anchors.fill: parent
                source: _afterImage
                color: Theme.colorIconSecondary
                visible: !Theme.isDark
            }
        }
    }

    Component {
        id: _afterTextComponent

        Label {
            verticalAlignment: Text.AlignVCenter
            color: Theme.colorTextPrimary
            textFormat: Text.PlainText
            text: _textInput.afterText
        }
    }
}
