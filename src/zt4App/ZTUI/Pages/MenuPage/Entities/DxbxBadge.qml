import QtQuick
import zt4App

// A line's report to EGAIS through the integrator; only a blocked sale is red.
ZTBadge {
    property string beforeText: ""
    property string status: ""

    size: "s"
    type: status === "success" ? "secondary" : (status === "error" || status === "pending") ? "warning" : "attention"
    text: beforeText + (status === "success" ? qsTr("Успешно")
                        : status === "error" ? qsTr("Ошибка")
                        : status === "blocked" ? qsTr("Продажа заблокирована")
                        : status === "pending" ? qsTr("Ожидает проверки") : qsTr("Неизвестный статус"))
}
