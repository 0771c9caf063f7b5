import QtQuick
import zt4App

Item {
    id: _divider

    property color color: Theme.colorStrokeDark

    height: 1

    Rectangle {
        y: (_divider.height - 1) / 2
        width: _divider.width
        height: 1
        color: _divider.color
    }
}
