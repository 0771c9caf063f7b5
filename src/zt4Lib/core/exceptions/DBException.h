#pragma once

#include "AppException.h"

#include <QSqlError>

class DBException : public AppException
{
public:
    explicit DBException(const QSqlError &error);

    void raise() const override { throw *this; }
    DBException *clone() const override { return new DBException(*this); }

    QString message() const override;
    QString description() const override;
    QSqlError error() const { return m_error; }
    // The write failed as the disk is full (SQLite's "database or disk is full").
    bool diskFull() const;

private:
    QSqlError m_error;
};
