#pragma once

#include <QSqlDatabase>
#include <QString>

// One named schema step of a database. up() stops at the first failing
// statement and answers false; down() runs every statement and answers true.
class IMigration
{
public:
    virtual ~IMigration() = default;
    virtual QString name() const = 0;
    virtual bool up(const QSqlDatabase &db) = 0;
    virtual bool down(const QSqlDatabase &db) = 0;
};
