import QtQuick
import QtQuick.Controls
import zt4App

// A database table or a query result as a grid under its column names. A double-click shows a
// cell's whole text; JSON is laid out and coloured. Rows are made taller or shorter by dragging
// their bottom edge.
Rectangle {
    id: _view

    property var tableColumns: []
    property var tableData: []

    function moveToFirst() {
        _table.contentY = _table.originY
    }

    color: Theme.colorBackgroundBasic

    QtObject {
        id: _private

        // Heights the user dragged, by row; the others keep the default.
        property var rowHeights: ({})
        readonly property real defaultRowHeight: DpiSettings.scaling(45)

        function setRowHeight(row, height) {
            rowHeights[row] = Math.max(DpiSettings.scaling(20), height)
            _table.forceLayout()
        }
    }

    HorizontalHeaderView {
        id: _header

        objectName: "dbtabledataview.header"
        syncView: _table
        clip: true
        model: _view.tableColumns

        delegate: Rectangle {
            id: _headerCell

            required property var modelData

            implicitWidth: DpiSettings.scaling(150)
            implicitHeight: DpiSettings.scaling(45)
            color: Theme.colorBackgroundBasic
            border.width: 1
            border.color: Theme.colorStrokeDark
            clip: true

            Text {
                anchors.fill: parent
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font.pixelSize: DpiSettings.scaling(16)
                font.bold: true
                color: Theme.colorTextPrimary
                clip: true
                textFormat: Text.PlainText
                text: _headerCell.modelData
            }
        }
    }

    TableView {
        id: _table

        objectName: "dbtabledataview.table"
        y: DpiSettings.scaling(50)
        width: _view.width
        height: _view.height
        clip: true
        columnSpacing: 0
        rowSpacing: 0
        boundsBehavior: Flickable.StopAtBounds
        model: _view.tableData
        rowHeightProvider: function (row) {
            const height = _private.rowHeights[row]
            return height === undefined ? _private.defaultRowHeight : height
        }

        // A new table starts with every row at its default height.
        onModelChanged: _private.rowHeights = {}

        Connections {
            target: _view.tableData && _view.tableData.modelReset !== undefined ? _view.tableData : null
            ignoreUnknownSignals: true

            function onModelReset() {
                _private.rowHeights = {}
            }
        }

        delegate: Rectangle {
            id: _cell

            required property string display
            required property int row

            implicitWidth: DpiSettings.scaling(150)
            implicitHeight: DpiSettings.scaling(45)
            color: "transparent"
            border.width: 1
            border.color: Theme.colorStrokeDark
            clip: true

            Text {
                anchors.fill: parent
                leftPadding: 2
                rightPadding: 2
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font.pixelSize: DpiSettings.scaling(14)
                color: Theme.colorTextPrimary
                clip: true
                textFormat: Text.PlainText
                text: _cell.display
            }

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onDoubleClicked: {
                    const corner = _cell.mapToItem(_view, 0, 0)
                    _cellPopup.x = corner.x
                    _cellPopup.y = corner.y
                    _cellPopup.show(_cell.display)
                }
            }

            // The drag strip along the row's bottom edge sets the row's height.
            MouseArea {
                objectName: "dbtabledataview.rowResizer"
                anchors.bottom: parent.bottom
                width: parent.width
                height: DpiSettings.scaling(6)
                cursorShape: Qt.SizeVerCursor
                preventStealing: true

                property real startY: 0
                property real startHeight: 0

                onPressed: function (mouse) {
                    startY = mapToItem(_view, mouse.x, mouse.y).y
                    startHeight = _cell.height
                }
                onPositionChanged: function (mouse) {
                    if (pressed)
                        _private.setRowHeight(_cell.row, startHeight + mapToItem(_view, mouse.x, mouse.y).y - startY)
                }
            }
        }
    }

    Popup {
        id: _cellPopup

        // Parsed JSON is laid out and coloured (the highlighter escapes the text); anything else
        // is shown as it is.
        function show(text) {
            let parsed
            let isJson = true
            try {
                parsed = JSON.parse(text)
            } catch (error) {
                isJson = false
            }
            if (isJson) {
                _cellText.textFormat = Text.RichText
                _cellText.text = Utils.syntaxHighlight(parsed, Theme.isDark)
            } else {
                _cellText.textFormat = Text.PlainText
                _cellText.text = text
            }
            open()
        }

        objectName: "dbtabledataview.popup"
        padding: DpiSettings.scaling(8)
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

        background: Item {
            Loader {
                anchors.fill: _popupPanel
                active: UiSettings.isEnabledEffects
                sourceComponent: ZTDropShadow {
                    source: _popupPanel
                    radius: 8
                    color: "#80000000"
                }
            }

            Rectangle {
                id: _popupPanel

                anchors.fill: parent
                color: Theme.colorBackgroundBasic
            }
        }

        contentItem: Flickable {
            objectName: "dbtabledataview.popupFlick"
            implicitWidth: DpiSettings.scaling(350)
            // An empty cell leaves only the padding.
            implicitHeight: _cellText.text === "" ? 0 : Math.min(_cellText.implicitHeight, DpiSettings.scaling(350))
            contentWidth: width
            contentHeight: _cellText.text === "" ? 0 : _cellText.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            Label {
                id: _cellText

                objectName: "dbtabledataview.popupText"
                width: DpiSettings.scaling(350)
                wrapMode: Text.WordWrap
                color: Theme.colorTextPrimary
                textFormat: Text.PlainText
            }
        }
    }
}
