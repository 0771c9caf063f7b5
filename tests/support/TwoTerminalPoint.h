#pragma once

// What the day tests of a point with two terminals share: the figures printed
// for the record, and the point's Kassatka registers and cashier as rows of a
// point database. Header only.
#include "support/PaymentCrashScenario.h"
#include "support/SellFixtures.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <cstdio>

namespace TwoTerminalPoint {

// A figure for the record, on the test's output whatever the log's filters.
inline void figure(const QString &text)
{
    std::printf("FIGURES: %s\n", qPrintable(text));
    std::fflush(stdout);
}

// The two registers (one per legal entity, at these addresses) as the point's rows, which
// every reload of the registers lists again; the cashier who holds every right; the card
// paid "cashless", as the point's payment types name it.
inline bool seedRegistersAndCashier(const QSqlDatabase &db, const QStringList &addresses)
{
    using namespace PaymentCrashScenario;
    bool stored = true;
    for (const int legalEntity : {kLegalEntity, kLegalEntityB}) {
        const QJsonObject data{{QStringLiteral("address"), addresses.at(legalEntity == kLegalEntity ? 0 : 1)}};
        stored = stored
            && SellFixtures::exec(db,
                                  QStringLiteral("INSERT INTO kkt (uuid, type, name, data, legal_entity_id, created_at, "
                                                 "updated_at) VALUES (?, 'kassatka', ?, ?, ?, 1, 1)"),
                                  {QStringLiteral("kkt-kassatka-%1").arg(legalEntity), QStringLiteral("Бар %1").arg(legalEntity),
                                   QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact)), legalEntity});
    }
    return stored && seed(db)
        && SellFixtures::exec(db, QStringLiteral("INSERT INTO user_general (id, firstname, lastname, pin, is_active, access) "
                                                 "VALUES (?, 'Анна', 'Смирнова', '1111', 1, ?)"),
                              {kUser, QString(20, QLatin1Char('a'))})
        && SellFixtures::exec(db, QStringLiteral("UPDATE payment_type SET type = 'cashless' WHERE id = ?"), {SellFixtures::Card});
}

} // namespace TwoTerminalPoint
