import QtQuick
import QtQuick.Controls
import zt4App

// The guests page: the order's guest is picked or taken off in the list, and guests are created
// and edited in the form beside it. Picking runs "change_client_action", which finds the page by
// its name, disables it while it works and raises clientSelected; Main then leaves the page.
Rectangle {
    id: _clientPage

    readonly property var controller: appCore.clientPage
    readonly property string headerTitle: qsTr("Гости")

    signal clientSelected
    signal cancelClicked

    function showList() {
        _swipe.setCurrentIndex(0)
    }

    function edit(user) {
        _form.user = user
        _form.setInputText(user)
        if (controller)
            controller.bonusProgramModel.filterByClient(_form.uuid)
        _swipe.setCurrentIndex(1)
    }

    // A new guest: no record of an earlier edit stays behind to title the form.
    function create() {
        _form.user = undefined
        _form.clear()
        _swipe.setCurrentIndex(1)
    }

    // The form is cleared only once the guest is stored: a refused save keeps what was typed and
    // the guest's uuid, so that a retry is still the same edit.
    function save(user) {
        _form.enabled = false
        appCore.dispatch("create_client", user, function (failure, description) {
            _form.enabled = true
            if (failure) {
                Utils.showErrorDialog(_clientPage, failure, description).objectName = "clientpage.error_dialog"
                return
            }
            _form.clear()
            _form.user = undefined
            _clientPage.showList()
        })
    }

    objectName: "clientpage"
    color: Theme.colorBackgroundMain

    StackView.onActivating: {
        if (controller)
            controller.enabled()
    }
    StackView.onDeactivating: {
        showList()
        if (controller)
            controller.disabled()
    }

    SwipeView {
        id: _swipe

        objectName: "clientpage.swipe"
        x: DpiSettings.scaling(8)
        y: DpiSettings.scaling(88)
        width: _clientPage.width - DpiSettings.scaling(16)
        height: _clientPage.height - DpiSettings.scaling(96)
        spacing: DpiSettings.scaling(8)
        interactive: false
        clip: true

        ClientView {
            id: _list

            objectName: "clientpage.clientview"
            model: _clientPage.controller ? _clientPage.controller.filterClientModel : null
            orderClientUuid: _clientPage.controller ? _clientPage.controller.orderClientUuid : ""

            onInputNameChanged: name => {
                if (_clientPage.controller)
                    _clientPage.controller.filterClientModel.filterByTerm(name)
            }
            onSelectClicked: uuid => appCore.runAction("change_client_action", { "client_uuid": uuid })
            onUnPinClientClicked: unpin => appCore.runAction("change_client_action", { "un_pin_client": true })
            onEditClicked: user => _clientPage.edit(user)
            onCreateClicked: _clientPage.create()
            onBackClicked: _clientPage.cancelClicked()
        }

        Flickable {
            objectName: "clientpage.formarea"
            contentWidth: width
            contentHeight: _form.childrenRect.height
            boundsBehavior: Flickable.StopAtBounds
            interactive: contentHeight > height
            clip: true

            CreateClientView {
                id: _form

                objectName: "clientpage.createclientview"
                width: parent.width
                bonusProgramModel: _clientPage.controller ? _clientPage.controller.bonusProgramModel : null
                phoneCodeModel: _clientPage.controller ? _clientPage.controller.phoneCountries : []
                emptyCardNumber: true
                emptyEmail: true

                onSaveClicked: user => _clientPage.save(user)
                onBackClicked: _clientPage.showList()
            }
        }
    }
}
