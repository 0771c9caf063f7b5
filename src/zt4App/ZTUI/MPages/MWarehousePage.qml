import QtQuick
import zt4App

// An empty portrait page: its background only.
Rectangle {
    objectName: "mwarehousepage"
    color: Theme.colorBackgroundMain
}
