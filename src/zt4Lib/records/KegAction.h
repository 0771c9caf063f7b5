#pragma once

#include "SyncEntity.h"

#include <QMetaType>

// One event in a keg's life: connected, spilled from, sold from, disconnected.
class KegAction : public SyncEntity
{
public:
    static inline const QString staticTableName = QStringLiteral("keg_action");

    static inline const QString TYPE_ATTACH = QStringLiteral("attach");
    static inline const QString TYPE_SPILL = QStringLiteral("spill");
    // Stored and exchanged as "sale".
    static inline const QString TYPE_SELL = QStringLiteral("sale");
    static inline const QString TYPE_DETACH = QStringLiteral("detach");

    QString tableName() const override { return staticTableName; }
    void fromRow(const QSqlQuery &query) override;
    bool isValid() const override;
    QStringList columns() const override;
    QVariantList toRow() const override;
    QJsonObject toJson() const override;
    void fromJson(const QJsonObject &json) override;

    int id = 0;
    QString keg_uuid;
    // Litres.
    double quantity = 0.0;
    QString type;
    // The receipt line of a sale.
    QString receipt_item_uuid;
    QString tap_id;
    int created_by = 0;
    qint64 created_at = 0;
    qint64 updated_at = 0;
    qint64 deleted_at = 0;
};

Q_DECLARE_METATYPE(KegAction)
