import QtQuick
import zt4App

// The order groups side by side, sized so that two fill the row. The tapped tile stays current
// when the groups are given anew (their counts change often).
ListView {
    id: _groups

    // The tile last tapped; the view itself goes back to the first when its model is replaced.
    property int chosenIndex: 0

    signal clicked(int n)

    function keepChosen() {
        if (count > 0)
            currentIndex = Math.min(chosenIndex, count - 1)
    }

    width: parent ? parent.width : 0
    height: DpiSettings.scaling(60)
    orientation: ListView.Horizontal
    spacing: DpiSettings.scaling(8)
    interactive: contentWidth > width
    boundsBehavior: Flickable.StopAtBounds
    highlightMoveDuration: 0
    model: []
    onCountChanged: keepChosen()
    onModelChanged: keepChosen()

    delegate: MOrderGroupDelegate {
        required property int index
        required property var model
        // A plain list gives each row whole; a list model gives its roles.
        readonly property var row: model.modelData !== undefined ? model.modelData : model

        objectName: "mordersgroup.tile" + index
        width: (_groups.width - _groups.spacing) / Math.max(1, _groups.count)
        icon: "qrc:/icons/receipt-type/" + row.iconRole
        text: row.nameRole
        ordersCount: row.orderCountRole
        onClicked: {
            _groups.chosenIndex = index
            _groups.currentIndex = index
            _groups.clicked(index)
        }
    }
}
