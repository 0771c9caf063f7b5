import QtQuick
import zt4App

// The terminal's general shifts, newest first, and the button that starts a new one.
Rectangle {
    id: _widget

    required property var model
    required property bool visibleOpenButton
    readonly property int qtyShift: _list.count
    // The shift last pressed: the page disables the list while it selects one, and the row must come back to it.
    property string pressedUuid: ""

    signal shiftClicked(string uuid)
    signal openShiftClicked

    function rowOf(uuid) {
        if (uuid === "" || !model)
            return -1
        if (typeof model.get === "function") {
            for (let i = 0; i < _list.count; ++i) {
                const row = model.get(i)
                if (row && row.uuidRole === uuid)
                    return i
            }
            return -1
        }
        for (let j = 0; j < _list.count; ++j) {
            const item = _list.itemAtIndex(j)
            if (item && item.shiftUuid === uuid)
                return j
        }
        return -1
    }

    function restoreCurrent() {
        const row = rowOf(pressedUuid)
        _list.currentIndex = row >= 0 ? row : (_list.count > 0 ? 0 : -1)
    }

    width: DpiSettings.scaling(356)
    height: parent ? parent.height : 0
    radius: DpiSettings.scaling(12)
    color: Theme.colorBackgroundBasic

    onEnabledChanged: {
        if (enabled)
            restoreCurrent()
        else
            _list.currentIndex = -1
    }

    Column {
        id: _column

        y: DpiSettings.scaling(24)
        width: parent.width
        height: parent.height - DpiSettings.scaling(32)
        spacing: DpiSettings.scaling(20)

        Text {
            id: _title

            x: DpiSettings.paddingScaling(24)
            width: parent.width - 2 * x
            elide: Text.ElideRight
            font.pixelSize: 16
            font.weight: Font.DemiBold
            color: Theme.colorTextPrimary
            textFormat: Text.PlainText
            text: qsTr("Смены за последние 7 дней")
        }

        ListView {
            id: _list

            objectName: "lastshiftwidget.list"
            width: parent.width
            height: _column.height - _title.height - _column.spacing - DpiSettings.scaling(16)
                    - (_openButton.visible ? _openButton.height : 0)
            clip: true
            interactive: contentHeight > height
            boundsBehavior: Flickable.StopAtBounds
            currentIndex: 0
            model: _widget.model

            onCountChanged: if (currentIndex < 0 && count > 0 && _widget.enabled) _widget.restoreCurrent()

            delegate: LastShiftDelegate {
                required property int index
                required property string uuidRole
                required property int numberRole
                required property var createdAtRole
                required property var closedAtRole

                objectName: "lastshiftwidget.shift"
                shiftUuid: uuidRole
                number: numberRole
                openDate: createdAtRole
                closeDate: closedAtRole

                onClicked: {
                    _list.currentIndex = index
                    _widget.pressedUuid = uuidRole
                    _widget.shiftClicked(uuidRole)
                }
            }
        }
    }

    TextButton {
        id: _openButton

        objectName: "lastshiftwidget.openshift"
        x: DpiSettings.scaling(8)
        y: parent.height - height - DpiSettings.scaling(8)
        width: parent.width - DpiSettings.scaling(16)
        visible: _widget.visibleOpenButton
        text: qsTr("Новая смена")
        onClicked: _widget.openShiftClicked()
    }

    Rectangle {
        objectName: "lastshiftwidget.veil"
        anchors.fill: parent
        visible: !_widget.enabled
        radius: _widget.radius
        color: Theme.colorBackgroundSecondary
        opacity: 0.5
    }
}
