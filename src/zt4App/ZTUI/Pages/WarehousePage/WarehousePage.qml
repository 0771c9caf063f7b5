import QtQuick
import QtQuick.Controls
import zt4App

// The warehouse page: the stop list (dishes released from it here) and the kegs of draught drinks.
// Creating, editing and attaching kegs and changing the stop list run as actions, which reach the
// keg dialogs by their object names; a spill and a detach are dispatched as flows.
Rectangle {
    id: _warehousePage

    readonly property string headerTitle: qsTr("Склад и алкоголь")
    readonly property var controller: appCore.warehousePage
    property string current: ""

    function activate() {
        if (controller)
            controller.enabled()
    }

    function deactivate() {
        current = ""
        if (controller)
            controller.disabled()
    }

    // A spill or a detach: the kegs stay still until the flow answers.
    function runKegFlow(flow, args) {
        const view = _content.item
        if (view)
            view.enabled = false
        appCore.dispatch(flow, args, function (failure) {
            if (view)
                view.enabled = true
            if (failure)
                Utils.showErrorDialog(_warehousePage, failure, "")
            else
                Utils.showSuccessDialog(_warehousePage, qsTr("Успешно"), "")
        })
    }

    objectName: "warehousepage"
    color: Theme.colorBackgroundMain

    StackView.onActivating: activate()
    StackView.onDeactivating: deactivate()

    component Section: Text {
        width: parent ? parent.width : 0
        height: DpiSettings.scaling(32)
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
        font.pixelSize: DpiSettings.fontScaling(14)
        color: Theme.colorTextSecondary
    }
    component Entry: Rectangle {
        id: _entry

        property string type: ""
        property bool selected: false
        property alias text: _entryText.text
        property color mark: Theme.colorGreen

        signal clicked

        width: parent ? parent.width : 0
        height: DpiSettings.scaling(56)
        radius: DpiSettings.scaling(12)
        color: selected ? Theme.colorSelected : Theme.colorBackgroundPrimary

        Rectangle {
            x: DpiSettings.scaling(12)
            anchors.verticalCenter: parent.verticalCenter
            width: DpiSettings.scaling(32)
            height: DpiSettings.scaling(32)
            radius: DpiSettings.scaling(8)
            color: _entry.mark
        }
        Text {
            id: _entryText

            x: DpiSettings.scaling(56)
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            font.pixelSize: DpiSettings.fontScaling(16)
            color: Theme.colorTextPrimary
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: _entry.clicked()
        }
    }

    Row {
        x: DpiSettings.scaling(8)
        y: DpiSettings.scaling(88)
        width: parent.width - DpiSettings.scaling(16)
        height: parent.height - DpiSettings.scaling(96)
        spacing: DpiSettings.scaling(16)

        Rectangle {
            id: _sideBar

            width: DpiSettings.sideBarScaling(356)
            height: parent.height - 1
            radius: DpiSettings.scaling(12)
            color: Theme.colorBackgroundBasic

            Column {
                x: DpiSettings.scaling(16)
                y: DpiSettings.scaling(16)
                width: parent.width - DpiSettings.scaling(32)
                spacing: DpiSettings.scaling(8)

                Section {
                    visible: !!_warehousePage.controller && _warehousePage.controller.userAccessAddStopList
                    text: qsTr("Склад")
                }
                Entry {
                    objectName: "warehousepage.open_stop_list"
                    visible: !!_warehousePage.controller && _warehousePage.controller.userAccessAddStopList
                    type: "stop_list"
                    selected: _warehousePage.current === type
                    mark: Theme.colorGreen
                    text: qsTr("Стоп-лист")
                    onClicked: _warehousePage.current = type
                }
                Section {
                    text: qsTr("Алкоголь")
                }
                Entry {
                    objectName: "warehousepage.open_keg"
                    type: "beer"
                    selected: _warehousePage.current === type
                    mark: Theme.colorOrangeDark
                    text: qsTr("Кеги")
                    onClicked: _warehousePage.current = type
                }
            }
        }

        Loader {
            id: _content

            objectName: "warehousepage.content"
            width: parent.width - _sideBar.width - parent.spacing
            height: parent.height - 1
            sourceComponent: _warehousePage.current === "beer" ? _kegs
                           : _warehousePage.current === "stop_list" ? _stopList : null
        }
    }

    Component {
        id: _kegs

        KegsWidget {
            kegModel: _warehousePage.controller.filterKegViewModel
            kegMenuModel: _warehousePage.controller.kegMenuViewModel
            tapModel: _warehousePage.controller.tapViewModel
            allowEditKeg: _warehousePage.controller.userAccessEditKeg
            isMarkingEnabled: _warehousePage.controller.enableIsMarkingDxbx
            onSearchTextChanged: text => _warehousePage.controller.filterKegViewModel.filterByName(text)
            onSortClicked: (key, ascending) => _warehousePage.controller.filterKegViewModel.sortByKey(key, ascending)
            onStatusFilterClicked: statusId => _warehousePage.controller.filterKegViewModel.filterByStatus(statusId)
            onCreateKegClicked: appCore.runAction("create_keg_action", {})
            onEditClicked: uuid => appCore.runAction("edit_keg_action", {"keg_uuid": uuid})
            onAttachClicked: uuid => appCore.runAction("attach_keg_action", {"keg_uuid": uuid})
            onSpillClicked: (uuid, quantity) => _warehousePage.runKegFlow("spill_keg_flow",
                                                                          {"keg_uuid": uuid, "quantity": quantity})
            onDetachClicked: uuid => _warehousePage.runKegFlow("detach_keg_flow", {"keg_uuid": uuid})
        }
    }

    Component {
        id: _stopList

        StopListWidget {
            categoriesModel: _warehousePage.controller.menuCategoriesModel
            menuModel: _warehousePage.controller.filterStopListMenuModel
            isFullChecked: _warehousePage.controller.isFullChecked
            onRemoveItemsFromStopListClicked: appCore.runAction("change_stop_list_action", {})
            onSortClicked: (key, ascending) => _warehousePage.controller.filterStopListMenuModel.sortByKey(key, ascending)
            onCategoryClicked: categoryId => _warehousePage.controller.filterStopListMenuModel.filterByCategoryId(categoryId)
            onAllChecked: checked => _warehousePage.controller.stopListModel.fullChecked(checked)
        }
    }
}
