#pragma once

// What the day tests of a point with two terminals share: the figures printed
// for the record, the point's Kassatka registers and cashier as rows of a point
// database, the broker and registers started, and the shift page's revenue.
// Header only, for the application's tests (it reads the shift page's summary).
#include "KassatkaStandin.h"
#include "pages/shiftpage/ReceiptAmountViewModel.h"
#include "support/MosquittoBroker.h"
#include "support/PaymentCrashScenario.h"
#include "support/SellFixtures.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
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

// A tea of the second legal entity on the menu, under that id: a dish a terminal adds late.
inline bool seedTea(const QSqlDatabase &db, int id)
{
    return SellFixtures::exec(db, QStringLiteral("INSERT INTO nomenclature (id, uuid, name, created_at, updated_at) "
                                                 "VALUES (?, 'nom-tea', 'Чай', 1, 1)"),
                              {id})
        && SellFixtures::exec(db,
                              QStringLiteral("INSERT INTO menu (id, uuid, name, price, is_bulk, is_active, is_free_price, "
                                             "sort_position, created_at, updated_at, measurement_code, vat, "
                                             "kkt_payment_object_id, legal_entity_id, taxation, nomenclature_id) VALUES "
                                             "(?, 'menu-tea', 'Чай', 120, 0, 1, 0, 10, 1, 1, '796', 'vat20', 1, ?, 'usn', ?)"),
                              {id, PaymentCrashScenario::kLegalEntityB, id});
}

// The point's broker and both registers, each register's turn open; false when one would not start.
inline bool startPoint(TestSupport::MosquittoBroker &broker, KassatkaStandin &hall, KassatkaStandin &bar)
{
    hall.shiftOpen = true;
    bar.shiftOpen = true;
    return broker.start() && hall.listen() && bar.listen();
}

// The shift page's revenue of the shift, as its summary loads it; -1 when it never did.
inline qint64 shiftPageRevenue(AppEnv *env, const QString &shiftUuid)
{
    ReceiptAmountViewModel summary(env);
    QSignalSpy loaded(&summary, &ReceiptAmountViewModel::changed);
    summary.filterByShift(shiftUuid);
    if (!loaded.wait(30000))
        return -1;
    return summary.replenishReceiptAmount();
}

} // namespace TwoTerminalPoint
