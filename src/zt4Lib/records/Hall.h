#pragma once

#include "BaseEntity.h"

#include <QMetaType>

// A dining room of the point.
class Hall : public BaseEntity
{
public:
    static inline const QString staticTableName = QStringLiteral("hall");

    QString tableName() const override { return staticTableName; }
    void fromRow(const QSqlQuery &query) override;
    bool isValid() const override { return id != 0; }

    int id = 0;
    QString name;
};

Q_DECLARE_METATYPE(Hall)
