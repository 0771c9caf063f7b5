import QtQuick
import zt4App

Item {
    id: _footer

    property double radius: 12
    property color color: Theme.colorBackgroundPrimary

    width: parent ? parent.width : 0
    height: 104

    // The border peeks out one pixel above the body: a hairline along the top edge.
    Rectangle {
        id: _border

        width: parent.width
        height: 24
        radius: _footer.radius
        color: Theme.colorStrokeDark
    }

    Rectangle {
        id: _body

        y: 1
        width: parent.width
        height: _footer.height
        radius: _footer.radius
        color: _footer.color
    }
}
