import QtQuick
import zt4App

// The register's check of a marking code with the operator's system.
ZTBadge {
    property string beforeText: ""
    property string status: ""

    size: "s"
    type: status === "success" ? "secondary" : (status === "pending" || status === "decision") ? "warning" : "attention"
    // "M" is the Latin capital letter.
    text: beforeText + (status === "success" ? "M+"
                        : status === "pending" ? qsTr("Ожидает проверки")
                        : status === "error" ? qsTr("Ошибка")
                        : status === "blocked" ? "M-"
                        : status === "decision" ? "M" : "unknown")
}
