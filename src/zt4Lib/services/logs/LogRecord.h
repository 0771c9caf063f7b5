#pragma once

#include <QJsonObject>
#include <QString>

// One row of "logs", read into plain values on the thread that ran the query.
struct LogRecord
{
    int id = 0;
    qint64 timestamp = 0;
    int level = 0;
    QString message;
    QString file;
    qint64 line = 0;
    QString function;
    bool isSync = false;

    // The record as the back office takes it: the row id is not sent, the
    // time goes as a string of digits and a missing file as empty text.
    QJsonObject toUploadJson() const
    {
        return QJsonObject{{QStringLiteral("timestamp"), QString::number(timestamp)},
                           {QStringLiteral("level"), level},
                           {QStringLiteral("message"), message},
                           {QStringLiteral("file"), file.isNull() ? QStringLiteral("") : file},
                           {QStringLiteral("line"), line},
                           {QStringLiteral("function"), function}};
    }
};
