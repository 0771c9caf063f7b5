#pragma once

#include <QString>

class QSqlQuery;

// Root of every record of the point database. Records are plain values:
// copied, assigned and passed between threads by copy.
class BaseEntity
{
public:
    BaseEntity() = default;
    BaseEntity(const BaseEntity &) = default;
    BaseEntity &operator=(const BaseEntity &) = default;
    virtual ~BaseEntity() = default;

    virtual QString tableName() const = 0;
    // Fills the record from the current row of a query, by column name; a NULL
    // or missing column leaves the type's empty value.
    virtual void fromRow(const QSqlQuery &query) = 0;
    virtual bool isValid() const = 0;
};
