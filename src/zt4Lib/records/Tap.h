#pragma once

#include "SyncEntity.h"

#include <QMetaType>

// A draught tap of the point, as the draught-beer marking integrator lists it.
// Keyed by its text id; the inherited uuid is not used.
class Tap : public SyncEntity
{
public:
    QString tableName() const override;
    void fromRow(const QSqlQuery &query) override;
    bool isValid() const override;
    QStringList columns() const override;
    QVariantList toRow() const override;
    QJsonObject toJson() const override;
    void fromJson(const QJsonObject &json) override;

    // Same tap in the same version.
    bool operator==(const Tap &other) const { return id == other.id && updated_at == other.updated_at; }

    // The integrator's id; text although the column is declared integer.
    QString id;
    QString name;
    int created_by = 0;
    qint64 created_at = 0;
    qint64 updated_at = 0;
    qint64 deleted_at = 0;
};

Q_DECLARE_METATYPE(Tap)
