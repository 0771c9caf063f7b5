#pragma once

#include <QString>

class QNetworkRequest;

// The six values every integrator request carries as headers. The api key is
// the legal entity's secret token: it goes into its header and nowhere else.
struct DxbxHeader
{
    QString apiKey;
    QString systemCode;
    QString systemVersion;
    QString appName;
    QString appVersion;
    QString deviceName;

    // Sets the JSON content type, then the six X-Dxbx headers in this order.
    void applyTo(QNetworkRequest &request) const;
};
