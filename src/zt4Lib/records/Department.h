#pragma once

#include "BaseEntity.h"

#include <QMetaType>

// The kitchen or bar a menu item belongs to.
class Department : public BaseEntity
{
public:
    static inline const QString staticTableName = QStringLiteral("department");

    QString tableName() const override { return staticTableName; }
    void fromRow(const QSqlQuery &query) override;
    bool isValid() const override { return id != 0; }

    int id = 0;
    QString name;
    qint64 created_at = 0;
    qint64 updated_at = 0;
    qint64 deleted_at = 0;
};

Q_DECLARE_METATYPE(Department)
