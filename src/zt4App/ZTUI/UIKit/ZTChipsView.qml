import QtQuick
import zt4App

Flickable {
    id: _chipsView

    property var model
    property alias delegate: _repeater.delegate
    property int currentIndex: 0
    property alias count: _repeater.count
    property int spacing: DpiSettings.scaling(2)

    signal clicked(var id)

    function itemAt(i) {
        return _repeater.itemAt(i)
    }

    width: _row.width
    height: DpiSettings.scaling(40)
    contentWidth: _row.width
    contentHeight: height
    flickableDirection: Flickable.HorizontalFlick

    Row {
        id: _row

        height: _chipsView.height
        spacing: _chipsView.spacing
        clip: true

        Repeater {
            id: _repeater

            objectName: "repeater"
            model: _chipsView.model

            ZTChip {
                required property int index
                required property var model

                height: _row.height
                isCurrentItem: _chipsView.currentIndex === index
                statusName: model.textRole
                count: model.orderCountRole
                color: model.colorRole
                onClicked: {
                    _chipsView.currentIndex = index
                    _chipsView.clicked(model.idRole)
                }
            }
        }
    }
}
