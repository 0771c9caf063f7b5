import QtQuick
import QtQuick.Controls
import zt4App

// Hours, minutes and seconds in three spinning columns. A tapped value is reported; a spun one only
// moves its column's index.
Rectangle {
    id: _tumbler

    property alias secondsIndex: _seconds.currentIndex
    property alias minutesIndex: _minutes.currentIndex
    property alias hoursIndex: _hours.currentIndex

    signal hoursChanged(int hour)
    signal minutesChanged(int min)
    signal secondsChanged(int sec)

    width: DpiSettings.scaling(289)
    height: DpiSettings.scaling(294)
    radius: DpiSettings.scaling(12)
    color: Theme.colorBackgroundBasic
    border.width: 1
    border.color: Theme.colorStrokeDark

    component Caption: Label {
        width: DpiSettings.scaling(36)
        height: DpiSettings.scaling(36)
        horizontalAlignment: Text.AlignHCenter
        textFormat: Text.PlainText
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: 14
        color: Theme.colorTextPrimary
    }

    component Wheel: Tumbler {
        id: _column

        signal tapped(int value)

        implicitWidth: DpiSettings.scaling(36)
        delegate: TumblerDelegate {
            id: _value

            objectName: "tumbler.value." + index
            currentIndex: _column.currentIndex
            opacity: 1
            onPressed: _column.forceActiveFocus()
            onClicked: {
                _column.currentIndex = _value.index
                _column.tapped(_value.index)
            }
        }
    }

    component Divider: Rectangle {
        width: DpiSettings.scaling(1)
        color: Theme.colorStrokeDark
    }

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        y: DpiSettings.scaling(18)
        width: DpiSettings.scaling(190)

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            height: DpiSettings.scaling(36)
            spacing: DpiSettings.scaling(40)

            Caption {
                text: qsTr("Час")
            }
            Caption {
                text: qsTr("Мин")
            }
            Caption {
                text: qsTr("Сек")
            }
        }

        Row {
            id: _columns

            anchors.horizontalCenter: parent.horizontalCenter
            spacing: DpiSettings.scaling(20)

            Wheel {
                id: _hours

                objectName: "tumbler.hours"
                model: 24
                onTapped: value => _tumbler.hoursChanged(value)
            }
            Divider {
                height: _columns.height
            }
            Wheel {
                id: _minutes

                objectName: "tumbler.minutes"
                model: 60
                onTapped: value => _tumbler.minutesChanged(value)
            }
            Divider {
                height: _columns.height
            }
            Wheel {
                id: _seconds

                objectName: "tumbler.seconds"
                model: 60
                onTapped: value => _tumbler.secondsChanged(value)
            }
        }
    }
}
