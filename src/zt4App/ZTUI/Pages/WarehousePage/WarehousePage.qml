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
    // The side menu; the stop list only for a user who holds its right.
    readonly property var settingsWidgetModel: [
        {
            "title": qsTr("Склад"),
            "type": "warehouse",
            "visible": !!controller && controller.userAccessAddStopList,
            "model": [
                {
                    "type": "stop_list",
                    "visible": true,
                    "image": "qrc:/icons/cancel-white.svg",
                    "action": "open_stop_list",
                    "backgroundImageColor": Theme.colorGreen,
                    "text": qsTr("Стоп-лист")
                }
            ]
        },
        {
            "title": qsTr("Алкоголь"),
            "type": "alcohol",
            "visible": true,
            "model": [
                {
                    "type": "beer",
                    "visible": true,
                    "image": "qrc:/icons/keg-white.svg",
                    "action": "open_keg",
                    "backgroundImageColor": Theme.colorOrangeDark,
                    "text": qsTr("Кеги")
                }
            ]
        }
    ]
    // The action of the view shown on the right; empty shows nothing.
    property string current: ""

    function activate() {
        if (controller)
            controller.enabled()
    }

    function deactivate() {
        current = ""
        _sideBar.reset()
        if (controller)
            controller.disabled()
    }

    // A spill or a detach needs the keg right: held only with another user's PIN, the PIN is asked
    // first (a denied question never answers); denied, the flow itself refuses and says so.
    function runKegFlow(flow, args) {
        const access = appCore.userAccessService
        if (!access.accessTo("edit_openned_keg")) {
            dispatchKegFlow(flow, args)
            return
        }
        access.can("edit_openned_keg", function (error) {
            if (!error)
                dispatchKegFlow(flow, args)
        })
    }

    // The kegs stay still until the flow answers.
    function dispatchKegFlow(flow, args) {
        const view = _content.item
        if (view)
            view.enabled = false
        appCore.dispatch(flow, args, function (failure) {
            if (view)
                view.enabled = true
            if (failure)
                Utils.showErrorDialog(_warehousePage, failure, "").objectName = "warehousepage.error_dialog"
            else
                Utils.showSuccessDialog(_warehousePage, qsTr("Успешно"), "").objectName = "warehousepage.success_dialog"
        })
    }

    objectName: "warehousepage"
    color: Theme.colorBackgroundMain

    StackView.onActivating: activate()
    StackView.onDeactivating: deactivate()

    Row {
        x: DpiSettings.scaling(8)
        y: DpiSettings.scaling(88)
        width: parent.width - DpiSettings.scaling(16)
        height: parent.height - DpiSettings.scaling(96)
        spacing: DpiSettings.scaling(16)

        SettingsWidget {
            id: _sideBar

            objectName: "warehousepage.sidebar"
            width: DpiSettings.sideBarScaling(356)
            height: parent.height - 1
            model: _warehousePage.settingsWidgetModel
            onClicked: action => _warehousePage.current = action
        }

        Loader {
            id: _content

            objectName: "warehousepage.content"
            width: parent.width - _sideBar.width - parent.spacing
            height: parent.height - 1
            sourceComponent: _warehousePage.current === "open_keg" ? _kegs
                           : _warehousePage.current === "open_stop_list" ? _stopList : null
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
