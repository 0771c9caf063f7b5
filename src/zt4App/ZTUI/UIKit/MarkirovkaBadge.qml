import QtQuick
import zt4App

// The marking check of a code (online or the local module), with the marking logo.
ZTBadge {
    id: _badge

    property string beforeText: ""
    property string status: ""

    size: "s"
    beforeIcon: "qrc:/icons/chz-logo-white.svg"
    type: status === "success" ? "secondary" : status === "pending" ? "warning" : "attention"
    text: beforeText + (status === "success" ? qsTr("Разрешено")
                        : status === "pending" ? qsTr("Ожидает проверки")
                        : status === "error" ? qsTr("Ошибка")
                        : status === "blocked" ? qsTr("Запрещено") : "unknown")
}
