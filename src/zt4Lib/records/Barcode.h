#pragma once

#include "BaseEntity.h"

#include <QMetaType>

// One barcode of a menu item; scanning it finds the item.
class Barcode : public BaseEntity
{
public:
    static inline const QString staticTableName = QStringLiteral("barcode");

    QString tableName() const override { return staticTableName; }
    void fromRow(const QSqlQuery &query) override;
    bool isValid() const override { return id != 0; }

    int id = 0;
    int menu_id = 0;
    // The code as scanned.
    QString barcode;
    qint64 created_at = 0;
    qint64 updated_at = 0;
    qint64 deleted_at = 0;
};

Q_DECLARE_METATYPE(Barcode)
