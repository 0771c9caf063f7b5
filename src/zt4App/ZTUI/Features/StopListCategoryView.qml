import QtQuick
import zt4App

// The category bar over the stop list: "Все" and one chip per menu category, exactly one chosen.
Flickable {
    id: _view

    property var model: []
    property alias currentIndex: _chips.currentIndex

    signal clicked(int categoryId)

    width: parent ? parent.width : 0
    height: DpiSettings.scaling(40)
    clip: true
    contentWidth: _row.width
    contentHeight: height
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    interactive: contentWidth > width

    Component.onCompleted: currentIndex = -1

    Row {
        id: _row

        height: DpiSettings.scaling(40)
        spacing: DpiSettings.scaling(2)

        ZTChip {
            objectName: "stoplistcategoryview.all"
            height: parent.height
            statusName: qsTr("Все")
            count: -1
            color: "transparent"
            isCurrentItem: _chips.currentIndex === -1
            onClicked: {
                _chips.currentIndex = -1
                _view.clicked(-1)
            }
        }

        ZTChipsView {
            id: _chips

            objectName: "stoplistcategoryview.chips"
            height: parent.height
            interactive: false
            model: _view.model

            delegate: ZTChip {
                required property int index
                required property var model

                objectName: "stoplistcategoryview.chip." + index
                height: _row.height
                statusName: model.nameRole
                count: -1
                color: "transparent"
                isCurrentItem: _chips.currentIndex === index
                onClicked: {
                    _chips.currentIndex = index
                    _view.clicked(model.idRole)
                }
            }
        }
    }
}
