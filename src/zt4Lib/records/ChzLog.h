#pragma once

#include "SyncEntity.h"

#include <QString>

// One answer of the marking operator or the local marking module to a code
// check (`chz_logs`): the sale task later sends its request id and time with
// the item's code.
class ChzLog : public SyncEntity
{
public:
    static inline const QString staticTableName = QStringLiteral("chz_logs");

    ChzLog() = default;
    ChzLog(const QString &reqId, const QString &reqTimestamp, const QString &code, const QString &inst,
           const QString &version);
    ChzLog(const QString &reqId, qint64 reqTimestamp, const QString &code, const QString &inst,
           const QString &version);

    QString tableName() const override { return staticTableName; }
    void fromRow(const QSqlQuery &query) override;
    bool isValid() const override { return !req_id.isEmpty(); }
    QStringList columns() const override;
    QVariantList toRow() const override;
    QJsonObject toJson() const override;
    void fromJson(const QJsonObject &json) override;

    QString req_id;
    QString req_timestamp;
    // The Base64 text the receipt item's markcode holds.
    QString code;
    QString inst;
    QString version;
    bool is_sync = false;
};
