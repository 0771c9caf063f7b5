#pragma once

#include "SyncEntity.h"

#include <QMetaType>

// One keg of a draught drink: its volume, marking code, dates and the tap it
// is connected to.
class Keg : public SyncEntity
{
public:
    static inline const QString staticTableName = QStringLiteral("keg");

    QString tableName() const override { return staticTableName; }
    void fromRow(const QSqlQuery &query) override;
    bool isValid() const override;
    QStringList columns() const override;
    QVariantList toRow() const override;
    QJsonObject toJson() const override;
    void fromJson(const QJsonObject &json) override;

    // Same keg in the same version.
    bool operator==(const Keg &other) const { return uuid == other.uuid && updated_at == other.updated_at; }

    int id = 0;
    int menu_id = 0;
    int nomenclature_id = 0;
    // Litres.
    double quantity = 0.0;
    double used_quantity = 0.0;
    // The tap's text id; empty while the keg is not connected.
    QString tap_id;
    QString markcode;
    // Status word and message of the permissive-mode check of markcode.
    QString rr_status;
    QString rr_description;
    qint64 produced_at = 0;
    qint64 opened_at = 0;
    qint64 expired_at = 0;
    // End of the shelf life once connected.
    qint64 rotted_at = 0;
    int created_by = 0;
    qint64 created_at = 0;
    qint64 updated_at = 0;
    qint64 deleted_at = 0;
};

Q_DECLARE_METATYPE(Keg)
