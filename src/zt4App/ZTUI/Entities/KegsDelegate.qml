import QtQuick
import QtQuick.Layouts
import zt4App

// One keg of the warehouse list; unfolds to its buttons, marking code and tap while it is current.
Item {
    id: _keg

    required property int index
    required property string uuid
    required property string name
    required property real quantity
    required property real usedQuantity
    required property var expiredAt
    required property var rottedAt
    required property var opennedAt
    required property var createdAt
    required property var updatedAt
    required property var deletedAt
    required property string markcode
    required property string tapId
    required property string tapName
    required property bool allowEditKeg
    required property bool isMarkingEnabled
    readonly property bool isCurrentItem: ListView.isCurrentItem
    readonly property int isConnected: tapId !== "" ? 1 : 0
    readonly property bool isExpiredOrRotted: expiryOf(expiredAt, rottedAt)

    signal arrowClicked
    signal editClicked
    signal spillClicked
    signal attachClicked
    signal detachClicked

    // A moment of 0 is "not set", for the best-before date as for the rest of the keg table.
    function expiryOf(expired, rotted) {
        const now = Date.now()
        const expiredMs = Number(expired) * 1000
        const rottedMs = Number(rotted) * 1000
        return (expiredMs !== 0 && now > expiredMs) || (rottedMs !== 0 && now > rottedMs)
    }

    // The keg is good until the earlier of its set ends, as the pour dialog shows it; 0 when neither is set.
    function goodUntil(expired, rotted) {
        const ends = [Number(expired), Number(rotted)].filter(seconds => seconds > 0)
        return ends.length === 0 ? 0 : Math.min(...ends)
    }

    function formatDate(seconds) {
        return Number(seconds) === 0 ? "-" : Utils.formatDateFromTimestamp(Number(seconds) * 1000, true)
    }

    width: parent ? parent.width : 0
    height: isCurrentItem ? _content.height + DpiSettings.scaling(24) : _rowBlock.height
    clip: true

    Behavior on height {
        NumberAnimation {}
    }

    Column {
        id: _content

        width: _keg.width

        Item {
            id: _rowBlock

            width: parent.width
            height: DpiSettings.scaling(52)

            RowLayout {
                id: _row

                x: DpiSettings.scaling(8)
                width: parent.width - DpiSettings.scaling(16)
                height: DpiSettings.scaling(51)
                spacing: 0

                Text {
                    objectName: "keg.createdAt"
                    Layout.fillWidth: true
                    Layout.preferredWidth: DpiSettings.scaling(134)
                    Layout.minimumWidth: DpiSettings.scaling(102)
                    Layout.alignment: Qt.AlignVCenter
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    color: Theme.colorTextPrimary
                    text: _keg.formatDate(_keg.createdAt)
                }

                Text {
                    objectName: "keg.name"
                    Layout.fillWidth: true
                    Layout.preferredWidth: DpiSettings.scaling(134)
                    Layout.minimumWidth: DpiSettings.scaling(120)
                    Layout.alignment: Qt.AlignVCenter
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    color: Theme.colorTextPrimary
                    text: _keg.name
                }

                Item {
                    Layout.fillWidth: true
                    Layout.preferredWidth: DpiSettings.scaling(134)
                    Layout.minimumWidth: DpiSettings.scaling(120)
                    Layout.fillHeight: true

                    KegLabel {
                        objectName: "keg.residue"
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: DpiSettings.scaling(16)
                        quantity: _keg.quantity
                        usedQuantity: _keg.usedQuantity
                    }
                }

                Text {
                    objectName: "keg.expiredAt"
                    Layout.fillWidth: true
                    Layout.preferredWidth: DpiSettings.scaling(134)
                    Layout.minimumWidth: DpiSettings.scaling(120)
                    Layout.alignment: Qt.AlignVCenter
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    color: Theme.colorTextPrimary
                    text: _keg.formatDate(_keg.goodUntil(_keg.expiredAt, _keg.rottedAt))
                }

                Text {
                    objectName: "keg.opennedAt"
                    Layout.fillWidth: true
                    Layout.preferredWidth: DpiSettings.scaling(134)
                    Layout.minimumWidth: DpiSettings.scaling(120)
                    Layout.alignment: Qt.AlignVCenter
                    visible: _keg.width >= DpiSettings.scaling(770)
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    color: Theme.colorTextPrimary
                    text: _keg.formatDate(_keg.opennedAt)
                }

                Item {
                    Layout.fillWidth: true
                    Layout.preferredWidth: DpiSettings.scaling(134)
                    Layout.minimumWidth: DpiSettings.scaling(120)
                    Layout.fillHeight: true

                    ZTBadge {
                        objectName: "keg.status"
                        anchors.centerIn: parent
                        size: "s"
                        type: _keg.isExpiredOrRotted ? "attention" : _keg.isConnected ? "secondary" : "info"
                        text: _keg.isExpiredOrRotted ? qsTr("Просрочен") : _keg.isConnected ? qsTr("Подключен") : qsTr("Не подключен")
                    }
                }

                Item {
                    id: _arrowColumn

                    Layout.preferredWidth: DpiSettings.scaling(32)
                    Layout.fillHeight: true

                    Image {
                        objectName: "keg.arrow"
                        anchors.verticalCenter: parent.verticalCenter
                        width: DpiSettings.scaling(24)
                        height: DpiSettings.scaling(24)
                        mipmap: true
                        antialiasing: true
                        source: "qrc:/icons/arrow-down-blue.svg"
                        sourceSize: Qt.size(width, height)
                        rotation: _keg.isCurrentItem ? 180 : 0

                        Behavior on rotation {
                            NumberAnimation { duration: 150 }
                        }
                    }

                    MouseArea {
                        objectName: "keg.arrowArea"
                        width: parent.width + DpiSettings.scaling(16)
                        height: parent.height
                        cursorShape: Qt.PointingHandCursor
                        onClicked: _keg.arrowClicked()
                    }
                }
            }

            ZTDivider {
                y: parent.height - height
                width: parent.width
            }
        }

        Item {
            objectName: "keg.actions"
            width: parent.width
            height: DpiSettings.scaling(48)
            visible: !_keg.isMarkingEnabled

            Row {
                x: DpiSettings.scaling(8)
                y: DpiSettings.scaling(12)
                spacing: DpiSettings.scaling(8)

                TextButton {
                    objectName: "keg.edit"
                    size: "xs"
                    type: "primary"
                    beforeIcon: "qrc:/icons/pen-white.svg"
                    visible: _keg.allowEditKeg
                    text: qsTr("Редактировать")
                    onClicked: _keg.editClicked()
                }

                TextButton {
                    objectName: "keg.spill"
                    size: "xs"
                    type: "warning"
                    beforeIcon: "qrc:/icons/spilling-white.svg"
                    visible: _keg.isConnected === 1
                    text: qsTr("Пролив")
                    onClicked: _keg.spillClicked()
                }

                TextButton {
                    objectName: "keg.attach"
                    size: "xs"
                    type: "secondary"
                    beforeIcon: "qrc:/icons/plus-white.svg"
                    visible: _keg.isConnected === 0
                    text: qsTr("Подключить")
                    onClicked: _keg.attachClicked()
                }

                TextButton {
                    objectName: "keg.detach"
                    size: "xs"
                    type: "attention"
                    beforeIcon: "qrc:/icons/exit-white.svg"
                    visible: _keg.isConnected === 1
                    text: qsTr("Отключить")
                    onClicked: _keg.detachClicked()
                }
            }
        }

        Item {
            objectName: "keg.markLine"
            x: DpiSettings.scaling(8)
            width: _keg.width - DpiSettings.scaling(16)
            height: _markRow.height
            visible: _keg.markcode !== ""

            Row {
                id: _markRow

                width: parent.width
                topPadding: DpiSettings.scaling(12)
                bottomPadding: DpiSettings.scaling(12)

                Text {
                    width: DpiSettings.scaling(400)
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    color: Theme.colorTextSecondary
                    text: qsTr("Маркировка:")
                }

                MarkirovkaLabel {
                    objectName: "keg.markcode"
                    width: parent.width - DpiSettings.scaling(400)
                    verticalAlignment: Text.AlignVCenter
                    wrapMode: Text.WrapAnywhere
                    font.pixelSize: 14
                    color: Theme.colorTextPrimary
                    markcode: _keg.markcode
                }
            }

            ZTDivider {
                y: parent.height
                width: parent.width
            }
        }

        Item {
            objectName: "keg.tapLine"
            x: DpiSettings.scaling(8)
            width: _keg.width - DpiSettings.scaling(16)
            height: _tapRow.height
            visible: _keg.tapName !== ""

            Row {
                id: _tapRow

                width: parent.width
                topPadding: DpiSettings.scaling(12)
                bottomPadding: DpiSettings.scaling(12)

                Text {
                    width: DpiSettings.scaling(400)
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    color: Theme.colorTextSecondary
                    text: qsTr("Кран:")
                }

                Text {
                    objectName: "keg.tapName"
                    width: parent.width - DpiSettings.scaling(400)
                    verticalAlignment: Text.AlignVCenter
                    wrapMode: Text.WordWrap
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    color: Theme.colorTextPrimary
                    text: _keg.tapName
                }
            }
        }
    }
}
