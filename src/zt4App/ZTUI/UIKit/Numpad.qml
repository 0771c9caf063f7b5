import QtQuick
import QtQuick.Layouts
import zt4App

Item {
    id: _numpad

    property bool enableDeleted: true
    property bool enableComma: true
    property bool attention: false
    // Keys a screen adds after the pad's own, laid out in its grid.
    default property list<Item> extraKeys

    signal numpadClicked(int num)
    signal commaClicked
    signal deleteClicked

    implicitWidth: _keys.implicitWidth
    implicitHeight: _keys.implicitHeight
    clip: true

    // The keys are made while the pad is shown: a hidden pad (a closed dialog's, a page off the
    // stack) leaves the script engine's collector nothing to walk.
    Loader {
        id: _keys

        anchors.fill: parent
        active: _numpad.visible
        sourceComponent: GridLayout {
            id: _grid

            columns: 3
            rowSpacing: DpiSettings.scaling(24)
            columnSpacing: DpiSettings.scaling(24)

            Component.onCompleted: {
                for (let i = 0; i < _numpad.extraKeys.length; ++i)
                    _numpad.extraKeys[i].parent = _grid
            }

            Repeater {
                model: ["1", "2", "3", "4", "5", "6", "7", "8", "9"]

                NumpadKey {
                    required property string modelData

                    objectName: "numpad.key" + modelData
                    text: modelData
                    attention: _numpad.attention
                    acceptsTaps: !_numpad.attention
                    onTapped: _numpad.numpadClicked(Number(modelData))
                }
            }

            // The comma's cell stays when the key is hidden, so "0" keeps the middle column.
            Item {
                Layout.preferredWidth: DpiSettings.scaling(64)
                Layout.preferredHeight: DpiSettings.scaling(64)

                NumpadKey {
                    id: _commaKey

                    objectName: "numpad.keyComma"
                    anchors.fill: parent
                    visible: _numpad.enableComma
                    text: ","
                    attention: _numpad.attention
                    onTapped: _numpad.commaClicked()
                }
            }

            NumpadKey {
                objectName: "numpad.key0"
                text: "0"
                attention: _numpad.attention
                onTapped: _numpad.numpadClicked(0)
            }

            Item {
                id: _deleteKey

                objectName: "numpad.keyDelete"
                Layout.preferredWidth: DpiSettings.scaling(64)
                Layout.preferredHeight: DpiSettings.scaling(64)
                visible: _numpad.enableDeleted

                Image {
                    anchors.centerIn: parent
                    width: 24
                    height: 24
                    sourceSize: Qt.size(24, 24)
                    source: Theme.isDark ? "qrc:/icons/delete-white.svg" : "qrc:/icons/delete-black.svg"
                }

                MouseArea {
                    anchors.fill: parent
                    enabled: _numpad.enableDeleted && !_numpad.attention
                    cursorShape: Qt.PointingHandCursor
                    onClicked: _numpad.deleteClicked()
                }
            }
        }
    }
}
