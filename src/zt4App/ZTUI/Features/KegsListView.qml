import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import zt4App

// The kegs of the warehouse under a header whose arrows ask the page's model for an order; one row
// at a time unfolds to its actions, which leave with the keg's uuid.
Item {
    id: _view

    readonly property var headerModel: [
        { "text": qsTr("Добавлен"), "sorting": true, "alignment": "", "visible": true, "key": "createdAt" },
        { "text": qsTr("Наименование"), "sorting": true, "alignment": "", "visible": true, "key": "name" },
        { "text": qsTr("Остаток,л"), "sorting": true, "alignment": "center", "visible": true, "key": "quantity" },
        { "text": qsTr("Годен до"), "sorting": true, "alignment": "", "visible": true, "key": "expiredAt" },
        { "text": qsTr("Подключен"), "sorting": true, "alignment": "", "visible": _view.width >= DpiSettings.scaling(770),
          "key": "tapName" },
        { "text": qsTr("Статус"), "sorting": false, "alignment": "center", "visible": true, "key": "status" },
        { "text": qsTr(""), "sorting": false, "alignment": "", "visible": true, "key": "item" }
    ]
    property var model: []
    required property bool allowEditKeg
    required property bool isMarkingEnabled

    signal sortRequested(string key, bool ascending)
    signal spillClicked(string uuid)
    signal attachClicked(string uuid)
    signal detachClicked(string uuid)
    signal editClicked(string uuid)

    Column {
        width: _view.width
        height: _view.height

        RowLayout {
            id: _header

            objectName: "kegslistview.header"
            width: _view.width - DpiSettings.scaling(32)
            height: DpiSettings.scaling(58)
            spacing: 0

            // Counted, not listed: the header's entries change with the width, the cells and their
            // arrows' directions stay.
            Repeater {
                model: _view.headerModel.length

                SortHeaderCell {
                    required property int index

                    objectName: "kegslistview.header." + entry.key
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.preferredWidth: DpiSettings.scaling(entry.key === "item" ? 12 : 134)
                    Layout.minimumWidth: DpiSettings.scaling(entry.key === "item" ? 12
                                                             : entry.key === "createdAt" ? 106 : 120)
                    visible: entry.visible
                    entry: _view.headerModel[index]
                    centred: entry.alignment === "center"
                    onSortRequested: (key, ascending) => _view.sortRequested(key, ascending)
                }
            }
        }

        ZTDivider {
            width: _view.width
        }

        ListView {
            id: _list

            objectName: "kegslistview.list"
            width: _view.width
            height: _view.height - DpiSettings.scaling(58)
            clip: true
            bottomMargin: DpiSettings.scaling(12)
            currentIndex: -1
            boundsBehavior: Flickable.StopAtBounds
            model: _view.model

            ScrollBar.vertical: ScrollBar {
                objectName: "kegslistview.scrollbar"
                width: DpiSettings.scaling(8)
                height: _list.height
                policy: _list.contentHeight > _list.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            }

            delegate: KegsDelegate {
                id: _keg

                objectName: "kegslistview.keg." + uuid
                width: _list.width
                allowEditKeg: _view.allowEditKeg
                isMarkingEnabled: _view.isMarkingEnabled
                onArrowClicked: _list.currentIndex = _list.currentIndex === index ? -1 : index
                onAttachClicked: _view.attachClicked(uuid)
                onDetachClicked: _view.detachClicked(uuid)
                onSpillClicked: _view.spillClicked(uuid)
                onEditClicked: _view.editClicked(uuid)
            }
        }
    }
}
