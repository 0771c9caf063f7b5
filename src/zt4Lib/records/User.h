#pragma once

#include "BaseEntity.h"

#include <QMetaType>

// A person who works at the terminal, as the back office defines them. Read
// only here: the exchange fills `user_general`.
class User : public BaseEntity
{
public:
    static inline const QString staticTableName = QStringLiteral("user_general");

    QString tableName() const override { return staticTableName; }
    void fromRow(const QSqlQuery &query) override;
    bool isValid() const override;

    // Whether a typed code is the PIN behind this user's digest. A login goes
    // through UserModel::byPinCode, which digests the code once for all users
    // and also takes the forms earlier versions stored.
    bool pinMatches(const QString &typedPin) const;

    int id = 0;
    QString firstname;
    QString lastname;
    QString patronymic;
    // The stored digest of the PIN (PinDigest), never the code itself; a
    // database from an earlier version may still hold the code until its
    // user's next login.
    QString pin;
    QString role_description;
    // One character per action, read by the rights check.
    QString access;
    QString email;
    QString phone_number;
    // Sent to the fiscal register as the operator's tax number.
    QString inn;
    // Employee code at the tips service.
    QString tip_code;
    bool is_active = true;
    qint64 created_at = 0;
    qint64 updated_at = 0;
    qint64 deleted_at = 0;
};

Q_DECLARE_METATYPE(User)

// The environment announces a new user only when its key or its update time changed.
inline bool envEqual(const User &a, const User &b)
{
    return a.id == b.id && a.updated_at == b.updated_at;
}

