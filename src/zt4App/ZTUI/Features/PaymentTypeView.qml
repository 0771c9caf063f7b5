import QtQuick
import zt4App

// One card per payment type over the payment split model; the cards' edits are written
// back to the model, which keeps the split valid.
ListView {
    id: _view

    property int totalMoney: 0
    property string currency: ""

    signal modelClear

    function reset() {
        currentIndex = -1
        modelClear()
    }

    clip: true
    spacing: DpiSettings.scaling(2)
    interactive: contentHeight > height
    currentIndex: -1

    delegate: PaymentTypeDelegate {
        id: _card

        required property var model
        required property int index
        required property bool isCurrentRole
        required property bool isNewInputRole
        required property string typeRole
        required property string nameRole
        required property string iconRole
        required property int valueRole
        required property bool isFiscalRole
        required property bool isSelectedRole
        required property string stateRole
        required property bool acquiringEnabledRole
        required property string acquiringNameRole

        width: ListView.view.width
        isCurrent: isCurrentRole
        currency: ListView.view.currency
        maxValue: 100000000
        isNewInput: isNewInputRole
        type: typeRole
        title: nameRole
        icon: iconRole
        value: valueRole
        availableFiscal: true
        isFiscal: isFiscalRole
        isSelected: isSelectedRole
        state: stateRole
        acquiringEnabled: acquiringEnabledRole
        acquiringName: acquiringNameRole

        onSetValue: value => model.valueRole = value
        onAddValue: value => model.valueRole = _card.valueRole + value
        onSoftClear: ListView.view.model.softClear(index)
        onClear: ListView.view.model.clearByIndex(index)
        onSetIsSelected: flag => model.isSelectedRole = flag
        onSetIsAdd: flag => ListView.view.model.setIsAdd(flag)
        onSetNewInput: flag => model.isNewInputRole = flag
        onClicked: {
            model.isNewInputRole = true
            model.isSelectedRole = true
            model.isCurrentRole = true
            ListView.view.currentIndex = index
        }
        // A type tapped and left empty drops out of the split.
        onIsCurrentRoleChanged: {
            if (!isCurrentRole && valueRole === 0 && isSelectedRole)
                model.isSelectedRole = false
        }
    }
}
