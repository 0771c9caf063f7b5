#pragma once

#include "BaseEntity.h"

#include <QMetaType>

// A dining table on a hall's plan. Its table name is an SQL keyword: statements
// write it in back quotes.
class Table : public BaseEntity
{
public:
    static inline const QString staticTableName = QStringLiteral("table");

    QString tableName() const override { return staticTableName; }
    void fromRow(const QSqlQuery &query) override;
    bool isValid() const override { return id != 0; }

    int id = 0;
    int hall_id = 0;
    QString name;
    // Place and size on the hall plan, unrounded.
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
    // "rectangle" or "ellipse" on the plan.
    QString shape;
    int max_guests = 0;
};

Q_DECLARE_METATYPE(Table)
