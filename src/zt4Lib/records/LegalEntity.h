#pragma once

#include "BaseEntity.h"

#include <QMetaType>

// A seller organisation of the point; receipts, shift amounts and menu items
// refer to it by id.
class LegalEntity : public BaseEntity
{
public:
    static inline const QString staticTableName = QStringLiteral("legal_entity");

    QString tableName() const override { return staticTableName; }
    void fromRow(const QSqlQuery &query) override;
    bool isValid() const override { return id != 0; }

    int id = 0;
    QString uuid;
    int parent_id = 0;
    QString type;
    // "osn", "usn_income", "usn_income_outcome", "esn" or "patent".
    QString taxation;
    QString name;
    QString reverse_name;
    QString inn;
    QString kpp;
    QString legal_address;
    QString post_address;
    qint64 created_at = 0;
    qint64 updated_at = 0;
    qint64 deleted_at = 0;
};

Q_DECLARE_METATYPE(LegalEntity)
