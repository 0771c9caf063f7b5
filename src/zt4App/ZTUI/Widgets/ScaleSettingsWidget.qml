import QtQuick
import QtQuick.Controls
import zt4App

// The scales: the list, the form, removal, and the weighing check after "Сохранить и проверить".
DeviceSettingsPanel {
    id: _panel

    required property var devicesModel
    required property var settingsModel
    required property var testScale

    signal addClicked
    signal editClicked(string uuid, var next)
    signal saveClicked(bool needCheck, var next)
    signal removeClicked(string uuid)

    listView: _list
    formModel: settingsModel
    onFormSaveClicked: needCheck => _panel.saveClicked(needCheck, () => {
        _panel.closeForm()
        if (needCheck)
            _check.open()
    })
    onFormBackClicked: closeForm()
    onRemovalConfirmed: uuid => _panel.removeClicked(uuid)

    ScaleView {
        id: _list

        visible: false
        model: _panel.devicesModel
        onAddClicked: {
            _panel.addClicked()
            _panel.showForm(qsTr("Добавление устройства"))
        }
        onEditClicked: uuid => _panel.editClicked(uuid, () => _panel.showForm(qsTr("Редактирование устройства")))
        onRemoveClicked: (uuid, name) => _panel.askRemoval(uuid, name)
    }

    // The weight the scale reads now, counted up or down to each new reading.
    Dialog {
        id: _check

        property var backgroundItem: UiSettings.contentItem
        property real weight: _panel.testScale ? Number(_panel.testScale.scale) : 0
        property real shownWeight: weight

        objectName: "scalesettingswidget.check"
        parent: Overlay.overlay
        x: parent ? parent.width / 2 - width / 2 : 0
        y: parent ? parent.height / 2 - height / 2 : 0
        width: DpiSettings.scaling(324)
        height: DpiSettings.scaling(370)
        padding: 0
        topInset: 0
        bottomInset: 0
        leftInset: 0
        rightInset: 0
        modal: true
        dim: true
        background: Item {}
        header: null
        footer: null

        Behavior on shownWeight {
            NumberAnimation { duration: 250 }
        }

        Overlay.modal: ModalBackground {
            backgroundItem: _check.backgroundItem
        }

        onAccepted: if (_panel.testScale) _panel.testScale.accepted()
        onRejected: if (_panel.testScale) _panel.testScale.rejected()

        Column {
            width: _check.width

            Rectangle {
                id: _card

                width: parent.width
                height: _cardColumn.height + DpiSettings.scaling(48)
                radius: DpiSettings.scaling(12)
                color: Theme.colorBackgroundPrimary

                Column {
                    id: _cardColumn

                    x: DpiSettings.scaling(24)
                    y: DpiSettings.scaling(24)
                    width: _card.width - DpiSettings.scaling(48)
                    spacing: DpiSettings.scaling(24)

                    Text {
                        textFormat: Text.PlainText
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        font.pixelSize: 16
                        font.bold: true
                        color: Theme.colorTextPrimary
                        text: qsTr("Положите что-нибудь на весы")
                    }

                    Image {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: DpiSettings.scaling(120)
                        height: DpiSettings.scaling(120)
                        sourceSize: Qt.size(width, height)
                        source: Theme.isDark ? "qrc:/icons/big-scale-white.svg" : "qrc:/icons/big-scale-gray.svg"
                    }

                    Row {
                        anchors.horizontalCenter: parent.horizontalCenter
                        height: DpiSettings.scaling(28)
                        spacing: DpiSettings.scaling(6)

                        Text {
                            textFormat: Text.PlainText
                            objectName: "scalesettingswidget.weight"
                            anchors.bottom: parent.bottom
                            font.pixelSize: 24
                            font.bold: true
                            color: Theme.colorTextPrimary
                            text: Utils.formatDecimal(_check.shownWeight, 3)
                        }

                        Text {
                            textFormat: Text.PlainText
                            anchors.bottom: parent.bottom
                            font.pixelSize: 18
                            font.bold: true
                            color: Theme.colorTextDisable
                            text: qsTr("кг")
                        }
                    }
                }
            }

            DialogFooter {
                width: parent.width
                visibleReject: false
                onAccepted: _check.accept()
            }
        }
    }
}
