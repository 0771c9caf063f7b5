import QtQuick
import QtQuick.Controls
import zt4App

// The SQL console of the service menu: the typed statement runs on the local database, the
// status line and the table show its outcome.
Rectangle {
    id: _widget

    property var resultQueryDataModel: []
    property var resultQueryDataColumns: []
    property bool isQuerySucess: false
    property var queryError

    signal needExecuteQuery(var query)

    radius: DpiSettings.scaling(12)
    color: Theme.colorBackgroundBasic

    ZTTextArea {
        id: _query

        objectName: "sqlquery.input"
        x: DpiSettings.scaling(20)
        y: DpiSettings.scaling(20)
        width: _widget.width - DpiSettings.scaling(80)
        areaHeight: DpiSettings.scaling(150)
        areaColor: Theme.colorBackgroundAdditive
        placeholderText: qsTr("Введите ваш SQL запрос...")
    }

    Text {
        objectName: "sqlquery.status"
        x: DpiSettings.scaling(20)
        y: DpiSettings.scaling(185)
        width: _widget.width - DpiSettings.scaling(40)
        height: DpiSettings.scaling(30)
        font.bold: true
        font.pixelSize: DpiSettings.scaling(18)
        elide: Text.ElideRight
        color: _widget.isQuerySucess ? Theme.colorGreen : Theme.colorRed
        textFormat: Text.PlainText
        // A success may carry a note: the rows left past the shown ones.
        text: _widget.isQuerySucess ? (_widget.queryError ? "Success: %1".arg(_widget.queryError) : "Success")
                                    : "Fail: %1".arg(_widget.queryError === undefined || _widget.queryError === null
                                                     ? "" : _widget.queryError)
    }

    DBTableDataView {
        objectName: "sqlquery.table"
        x: DpiSettings.scaling(20)
        y: DpiSettings.scaling(220)
        width: _widget.width - DpiSettings.scaling(40)
        height: _widget.height - DpiSettings.scaling(400)
        tableColumns: _widget.resultQueryDataColumns
        tableData: _widget.resultQueryDataModel
    }

    Footer {
        anchors.bottom: parent.bottom
        width: _widget.width
        height: DpiSettings.scaling(104)
        color: Theme.colorBackgroundBasic

        TextButton {
            objectName: "sqlquery.execute"
            anchors.right: parent.right
            anchors.rightMargin: DpiSettings.scaling(24)
            anchors.verticalCenter: parent.verticalCenter
            size: "l"
            type: "secondary"
            text: qsTr("Выполнить")
            onClicked: _widget.needExecuteQuery(_query.text)
        }
    }
}
