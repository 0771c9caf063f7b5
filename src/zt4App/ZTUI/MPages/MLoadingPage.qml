import QtQuick
import QtQuick.Controls
import zt4App

// Waits for the end of an exchange with the back office; an offline terminal passes at once.
Rectangle {
    id: _loadingPage

    signal dbSynced
    signal supportClicked

    objectName: "mloadingpage"
    color: Theme.colorBackgroundMain

    // Pushed, or uncovered when the support page goes: offline, or the first exchange already
    // over (a restart's often ends before the page shows), nothing to wait for.
    StackView.onActivated: {
        const exchange = appCore.syncDBService ?? null
        if (!appCore.qmlEnv.isOnline || (exchange && exchange.firstSyncPending === false))
            _loadingPage.dbSynced()
    }

    // Otherwise the end of an exchange while the page shows; one that ends behind another page
    // is ignored.
    Connections {
        target: appCore.syncDBService ?? null
        ignoreUnknownSignals: true

        function onSyncFinished() {
            if (_loadingPage.visible && _loadingPage.StackView.status !== StackView.Deactivating)
                _loadingPage.dbSynced()
        }
    }

    Column {
        anchors.centerIn: parent
        width: _loadingPage.width - DpiSettings.scaling(32)
        spacing: DpiSettings.scaling(20)

        ZTWaiter {
            anchors.horizontalCenter: parent.horizontalCenter
            width: DpiSettings.scaling(60)
            height: DpiSettings.scaling(60)
        }

        Text {
            objectName: "mloadingpage.status"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            font.pixelSize: 16
            font.weight: Font.Normal
            color: Theme.colorTextSecondary
            textFormat: Text.PlainText
            text: qsTr("Пожалуйста ожидайте...%1").arg(appCore.authPage ? appCore.authPage.loadingStatus : "")
        }
    }

    TextButton {
        objectName: "mloadingpage.support"
        x: DpiSettings.scaling(16)
        width: _loadingPage.width - DpiSettings.scaling(32)
        anchors.bottom: parent.bottom
        anchors.bottomMargin: DpiSettings.scaling(50)
        type: "stroke"
        size: "m"
        beforeIcon: "qrc:/icons/support-blue.svg"
        text: qsTr("Техническая поддержка")
        onClicked: _loadingPage.supportClicked()
    }
}
