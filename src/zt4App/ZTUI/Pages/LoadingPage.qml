import QtQuick
import QtQuick.Controls
import zt4App

// Waits for the first successful exchange; an offline terminal passes at once.
Rectangle {
    id: _loadingPage

    signal dbSynced
    signal supportClicked

    color: Theme.colorBackgroundMain

    StackView.onActivated: {
        if (!appCore.qmlEnv.isOnline)
            _loadingPage.dbSynced()
    }

    Connections {
        target: appCore.syncDBService

        function onSyncFinished() {
            if (_loadingPage.visible && _loadingPage.StackView.status === StackView.Active)
                _loadingPage.dbSynced()
        }
    }

    Column {
        anchors.centerIn: parent
        spacing: DpiSettings.scaling(32)

        ZTWaiter {
            anchors.horizontalCenter: parent.horizontalCenter
            width: DpiSettings.scaling(120)
            height: width
        }

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            textFormat: Text.PlainText
            text: qsTr("Пожалуйста ожидайте...%1").arg(appCore.authPage ? appCore.authPage.loadingStatus : "")
            color: Theme.colorStrokeLight
            font.pixelSize: DpiSettings.fontScaling(14)
        }
    }
}
