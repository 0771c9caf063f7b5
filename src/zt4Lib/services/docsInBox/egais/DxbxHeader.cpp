#include "DxbxHeader.h"

#include <QNetworkRequest>

void DxbxHeader::applyTo(QNetworkRequest &request) const
{
    request.setRawHeader("Content-Type", "application/json");
    request.setRawHeader("X-Dxbx-Api-Key", apiKey.toUtf8());
    request.setRawHeader("X-Dxbx-System-Code", systemCode.toUtf8());
    request.setRawHeader("X-Dxbx-System-Version", systemVersion.toUtf8());
    request.setRawHeader("X-Dxbx-App-Name", appName.toUtf8());
    request.setRawHeader("X-Dxbx-App-Version", appVersion.toUtf8());
    request.setRawHeader("X-Dxbx-Device-Name", deviceName.toUtf8());
}
