import QtQuick
import zt4App

// The status chips over an order list: "Все" with the total, then one chip per active status.
// The bar scrolls, the chips inside it do not.
Flickable {
    id: _orderStatusView

    property var model
    property int allOrderCount: 0
    // -1 stands for "Все".
    property int currentIndex: -1

    signal clicked(string name)

    // Just enough to show the chosen chip whole.
    function scrollToChip(chip) {
        const left = chip.x + _chips.x
        const right = left + chip.width
        if (left < contentX)
            contentX = left
        else if (right > contentX + width)
            contentX = right - width
    }

    width: parent ? parent.width : 0
    height: DpiSettings.scaling(40)
    clip: true
    contentWidth: _row.width
    contentHeight: height
    interactive: contentWidth > width
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds

    Component.onCompleted: currentIndex = -1

    Row {
        id: _row

        height: _orderStatusView.height
        spacing: DpiSettings.scaling(2)

        ZTChip {
            objectName: "orderstatusview.all"
            height: _row.height
            statusName: qsTr("Все")
            count: _orderStatusView.allOrderCount
            color: "transparent"
            isCurrentItem: _orderStatusView.currentIndex === -1
            onClicked: {
                _orderStatusView.currentIndex = -1
                _orderStatusView.contentX = 0
                _orderStatusView.clicked("")
            }
        }

        ZTChipsView {
            id: _chips

            objectName: "orderstatusview.chips"
            height: _row.height
            interactive: false
            model: _orderStatusView.model
            currentIndex: _orderStatusView.currentIndex
            delegate: ZTChip {
                required property int index
                required property string nameRole
                required property string textRole
                required property string colorRole
                required property int orderCountRole

                objectName: "orderstatusview.chip" + index
                height: _chips.height
                statusName: textRole
                count: orderCountRole
                color: colorRole
                isCurrentItem: _orderStatusView.currentIndex === index
                onClicked: {
                    _orderStatusView.currentIndex = index
                    _orderStatusView.scrollToChip(this)
                    _orderStatusView.clicked(nameRole)
                }
            }
        }
    }
}
