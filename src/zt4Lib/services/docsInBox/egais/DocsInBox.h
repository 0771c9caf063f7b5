#pragma once

#include "records/StatusWords.h"
#include "records/SyncEntity.h"

#include <QList>
#include <QMetaType>
#include <QString>

// One EGAIS operation of a receipt waiting for, or settled with, the
// integrator (`docs_in_box`). Written "pending" before the first attempt and
// rewritten after every attempt under the same uuid; never synchronised with
// the back office. Its times are milliseconds since the epoch.
class DocsInBox : public SyncEntity
{
public:
    static inline const QString staticTableName = QStringLiteral("docs_in_box");

    DocsInBox() = default;

    QString tableName() const override { return staticTableName; }
    void fromRow(const QSqlQuery &query) override;
    bool isValid() const override { return !uuid.isEmpty(); }
    QStringList columns() const override;
    QVariantList toRow() const override;
    QJsonObject toJson() const override;
    void fromJson(const QJsonObject &json) override;

    QString operation;
    QString receipt_uuid;
    QString body;
    QString dxbx_item_uuid;
    QString receipt_item_uuid;
    QString receipt_identity_uuid;
    int nomenclature_id = 0;
    int legal_entity_id = 0;
    bool is_send = false;
    QString answer;
    QString status;
    qint64 created_at = 0;
    qint64 updated_at = 0;
    qint64 deleted_at = 0;
};

Q_DECLARE_METATYPE(DocsInBox)
Q_DECLARE_METATYPE(QList<DocsInBox>)
