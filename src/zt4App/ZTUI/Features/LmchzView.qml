import QtQuick
import zt4App

// The local marking modules, one row per legal entity; at most one row shows its details.
Column {
    id: _view

    property var model: []

    signal initClicked(int legalEntityId)

    ListView {
        id: _list

        objectName: "lmchzview.list"
        width: _view.width
        height: _view.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height
        currentIndex: -1
        model: _view.model

        // A new list starts with every row folded.
        onModelChanged: currentIndex = -1

        delegate: LmchzDelegate {
            id: _row

            width: ListView.view.width
            onArrowClicked: _list.currentIndex = _list.currentIndex === _row.index ? -1 : _row.index
            onInitClicked: legalEntityId => _view.initClicked(_row.legalEntityId)
        }
    }
}
