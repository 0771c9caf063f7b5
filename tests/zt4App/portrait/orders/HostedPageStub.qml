import QtQuick

// Stands for a page the orders page hosts: the signals and members the hosted pages name.
Rectangle {
    property var model: []
    property var detailsButtonModel: []
    property var sets: []

    signal backClicked()
    signal nextClicked()
    signal openClientPageClicked()
    signal paymentClicked()
    signal backPageClicked()

    color: "transparent"
    onModelChanged: sets = sets.concat(["model"])
    onDetailsButtonModelChanged: sets = sets.concat(["buttons"])
}
