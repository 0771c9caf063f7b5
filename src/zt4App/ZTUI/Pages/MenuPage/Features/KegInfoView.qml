import QtQuick
import zt4App

// The kegs on taps of one draught dish and the keg chosen among them: one keg as a column of its
// details, several as cards to choose from. After a reload the chosen keg stays chosen while it is
// listed, else the first one is.
Column {
    id: _view

    required property var model
    required property string currency
    property string selectKegUuid: ""
    property int currentIndex: -1
    readonly property int count: _rows.count
    readonly property var current: currentIndex >= 0 && currentIndex < _rows.count ? _rows.itemAt(currentIndex) : null

    function resync() {
        if (_rows.count === 0) {
            currentIndex = -1
            selectKegUuid = ""
            return
        }
        let found = 0
        for (let i = 0; i < _rows.count; ++i) {
            if (_rows.itemAt(i) && _rows.itemAt(i).kegUuid === selectKegUuid && selectKegUuid !== "") {
                found = i
                break
            }
        }
        currentIndex = found
        selectKegUuid = _rows.itemAt(found) ? _rows.itemAt(found).kegUuid : ""
    }
    function choose(index) {
        currentIndex = index
        selectKegUuid = _rows.itemAt(index) ? _rows.itemAt(index).kegUuid : ""
    }

    width: parent ? parent.width : 0

    // The rows as plain values, to follow the choice across reloads.
    Item {
        width: 0
        height: 0
        visible: false

        Repeater {
            id: _rows

            model: _view.model
            onItemAdded: Qt.callLater(_view.resync)
            onItemRemoved: Qt.callLater(_view.resync)

            Item {
                required property string kegUuid
                required property string tapName
                required property real rottedAt
                required property real quantity
                required property real usedQuantity
                required property int price
                required property string markcode
                required property string markcodeStatus
                required property string markcodeDescription
                required property bool isHoreca

                onKegUuidChanged: Qt.callLater(_view.resync)
            }
        }
    }

    ListView {
        objectName: "keginfoview.single"
        width: _view.width
        height: contentHeight
        visible: _rows.count === 1
        interactive: false
        model: visible ? _view.model : null

        delegate: KegInfoColumn {
            width: _view.width
            currency: _view.currency
        }
    }

    Column {
        objectName: "keginfoview.many"
        width: _view.width
        visible: _rows.count > 1

        ListView {
            id: _cards

            objectName: "keginfoview.cards"
            width: parent.width
            height: DpiSettings.scaling(108)
            orientation: ListView.Horizontal
            spacing: 2
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: parent.visible ? _view.model : null

            delegate: TapKegDelegate {
                required property int index

                objectName: "keginfoview.card." + index
                isCurrent: _view.currentIndex === index
                onClicked: _view.choose(index)
            }
        }
        Repeater {
            model: [
                {"name": "volume", "label": qsTr("Объем"),
                 "value": _view.current ? qsTr("%1 л").arg(String(_view.current.quantity).replace(".", ",")) : ""},
                {"name": "price", "label": qsTr("Цена"),
                 "value": _view.current ? qsTr("%1 %2").arg((_view.current.price / 100).toFixed(2).replace(".", ",")).arg(_view.currency) : ""}
            ]

            Item {
                required property var modelData

                width: _view.width
                height: DpiSettings.scaling(40)

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: parent.modelData.label
                    color: Theme.colorTextPrimary
                    font.pixelSize: 14
                }
                Text {
                    objectName: "keginfoview." + parent.modelData.name
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: parent.modelData.value
                    color: Theme.colorTextPrimary
                    font.pixelSize: 14
                    font.weight: Font.Bold
                }
                ZTDivider {
                    y: parent.height - height
                    width: parent.width
                    color: Theme.colorStrokeDark
                }
            }
        }
    }

    Column {
        objectName: "keginfoview.marking"
        width: _view.width
        visible: !!_view.current && _view.current.markcode !== ""

        Item {
            width: 1
            height: DpiSettings.scaling(12)
        }
        Item {
            width: parent.width
            height: DpiSettings.scaling(32)

            Text {
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: qsTr("Код маркировки")
                color: Theme.colorTextPrimary
                font.pixelSize: 14
            }
            Row {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: DpiSettings.scaling(8)

                MarkirovkaBadge {
                    objectName: "keginfoview.badge"
                    beforeText: _view.current && _view.current.isHoreca ? qsTr("Режим послабления: ") : qsTr("РР: ")
                    status: !_view.current ? "" : _view.current.isHoreca ? "success" : _view.current.markcodeStatus
                }
            }
        }
        Item {
            width: 1
            height: DpiSettings.scaling(8)
        }
        MarkirovkaLabel {
            objectName: "keginfoview.markcode"
            width: parent.width
            markcode: _view.current ? _view.current.markcode : ""
        }
        Item {
            width: 1
            height: DpiSettings.scaling(16)
        }
        Flickable {
            width: parent.width
            height: DpiSettings.scaling(40)
            clip: true
            visible: !!_view.current && !_view.current.isHoreca
            contentHeight: _description.height
            boundsBehavior: Flickable.StopAtBounds

            Text {
                id: _description

                objectName: "keginfoview.description"
                width: parent.width
                textFormat: Text.PlainText
                text: qsTr("РР: %1").arg(_view.current ? _view.current.markcodeDescription : "")
                wrapMode: Text.Wrap
                color: Theme.colorTextSecondary
                font.pixelSize: 14
            }
        }
    }
}
