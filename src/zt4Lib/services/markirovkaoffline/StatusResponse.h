#pragma once

#include <QHash>
#include <QJsonObject>
#include <QString>

// A local marking module's state from its status call.
class StatusResponse
{
public:
    enum StatusError { UnknownError = 0, SyncError = 1, NotConfigured = 2, Initialization = 3, Ready = 4 };

    StatusResponse() : StatusResponse(QJsonObject()) {}
    explicit StatusResponse(const QJsonObject &answer);

    // The word's place in the table; a word outside it is UnknownError.
    StatusError statusError() const { return statusErrors.value(status, UnknownError); }

    bool hasError = false;
    QString errorText;
    QString version;
    // Lower case.
    QString status;
    bool requiresDownload = false;
    QString operationMode;
    QString name;
    QString inst;
    qint64 lastSync = 0;
    qint64 lastUpdate = 0;
    QJsonObject reaplicationStatus;
    QHash<QString, StatusError> statusErrors;
};

// A local marking module's verdict on one code.
class MarkirovkaOfflineResponse
{
public:
    MarkirovkaOfflineResponse() = default;
    explicit MarkirovkaOfflineResponse(const QJsonObject &answer);

    QString reqId;
    qint64 reqTimestamp = 0;
    int code = 0;
    bool isBlocked = false;
    QString inst;
    QString version;
};
