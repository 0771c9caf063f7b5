import QtQuick
import zt4App

// A one-line field drawn as ZTTextInput draws its own, of Qt Quick's items only: the login page's
// first frame needs none of Qt's controls.
Column {
    id: _plainInput

    property string footerText: ""
    property bool isError: false
    property double fieldHeight: 56
    property double fieldRadius: 8
    property color backgroundColor: Theme.colorBackgroundBasic
    property string afterIcon: ""
    property string placeholderText: ""
    property color placeholderTextColor: Theme.colorTextSecondary
    property alias text: _field.text
    property alias textField: _field

    signal afterIconClicked
    signal editingFinished
    signal textEdited

    function reset() {
        _field.text = ""
    }

    width: DpiSettings.scaling(289)
    spacing: DpiSettings.scaling(4)

    Rectangle {
        width: _plainInput.width
        height: _plainInput.fieldHeight
        radius: _plainInput.fieldRadius
        opacity: _plainInput.enabled ? 1 : 0.5
        color: _plainInput.backgroundColor
        border.width: _plainInput.isError || _field.activeFocus ? 1 : 0
        border.color: _plainInput.isError ? Theme.colorRed : Theme.colorBrand

        TextInput {
            id: _field

            anchors.fill: parent
            leftPadding: DpiSettings.scaling(12)
            rightPadding: _plainInput.afterIcon !== "" ? DpiSettings.scaling(48) : DpiSettings.scaling(12)
            verticalAlignment: TextInput.AlignVCenter
            clip: true
            selectByMouse: true
            font.pixelSize: 16
            color: Theme.colorTextPrimary
            selectionColor: Qt.rgba(Theme.colorBrand.r, Theme.colorBrand.g, Theme.colorBrand.b, 0.2)
            selectedTextColor: Theme.colorTextPrimary
            cursorDelegate: ZTCursor {
                isError: _plainInput.isError
            }
            onTextEdited: {
                _plainInput.isError = false
                _editTimer.restart()
            }
            onEditingFinished: _plainInput.editingFinished()

            Text {
                x: _field.leftPadding
                width: _field.width - _field.leftPadding - _field.rightPadding
                height: _field.height
                visible: _field.text === "" && _field.preeditText === ""
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
                font: _field.font
                color: _plainInput.placeholderTextColor
                textFormat: Text.PlainText
                text: _plainInput.placeholderText
            }

            Timer {
                id: _editTimer

                interval: 500
                onTriggered: _plainInput.textEdited()
            }
        }

        // Nothing is made for a field without one.
        Loader {
            x: _plainInput.width - width - DpiSettings.scaling(12)
            width: DpiSettings.scaling(20)
            height: DpiSettings.scaling(20)
            anchors.verticalCenter: parent.verticalCenter
            active: _plainInput.afterIcon !== ""
            sourceComponent: Item {
                objectName: "textinput.afterIcon"
                visible: _field.text !== ""

                Image {
                    id: _afterImage

                    source: _plainInput.afterIcon

                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: _plainInput.afterIconClicked()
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
    }

    Text {
        objectName: "textinput.footer"
        width: _plainInput.width
        height: DpiSettings.scaling(16)
        visible: _plainInput.isError && _plainInput.footerText !== ""
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        textFormat: Text.PlainText
        font.pixelSize: 12
        color: Theme.colorRed
        // Laid out only while shown: a field's hint of what is wrong is hidden most of the time.
        text: visible ? _plainInput.footerText : ""
    }
}
