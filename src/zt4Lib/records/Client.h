#pragma once

#include "SyncEntity.h"

#include <QMetaType>

// A loyalty customer of the point. The back office supplies clients, and this
// terminal creates them and changes their bonus balance.
class Client : public SyncEntity
{
public:
    static inline const QString staticTableName = QStringLiteral("client");

    QString tableName() const override { return staticTableName; }
    void fromRow(const QSqlQuery &query) override;
    bool isValid() const override;
    QStringList columns() const override;
    QVariantList toRow() const override;
    QJsonObject toJson() const override;
    void fromJson(const QJsonObject &json) override;

    int id = 0;
    QString firstname;
    QString lastname;
    QString patronymic;
    QString phone_number;
    // yyyy-MM-dd as the client form writes it.
    QString date_birth;
    bool is_male = true;
    // Kopecks.
    int bonus_balance = 0;
    QString card_number;
    QString comment;
    QString email;
    bool is_active = true;
    // The bonus programme the client belongs to.
    int discount_id = 0;
    // Kopecks; picks the step of a stepped client bonus.
    int total_spent = 0;
    qint64 created_at = 0;
    qint64 updated_at = 0;
    qint64 deleted_at = 0;
};

Q_DECLARE_METATYPE(Client)
