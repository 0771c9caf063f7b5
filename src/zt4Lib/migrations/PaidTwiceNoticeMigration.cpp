#include "PaidTwiceNoticeMigration.h"

namespace {
const QString kPaidTwiceNoticeTag = QStringLiteral("PaidTwiceNoticeMigration");
} // namespace

QString PaidTwiceNoticeMigration::name() const
{
    return kPaidTwiceNoticeTag;
}

bool PaidTwiceNoticeMigration::up(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(CREATE TABLE IF NOT EXISTS paid_twice_notice (order_uuid TEXT PRIMARY KEY, order_number INTEGER NOT NULL, paid_here INTEGER NOT NULL, paid_elsewhere INTEGER NOT NULL, return_here INTEGER NOT NULL, return_amount INTEGER NOT NULL, created_at INTEGER NOT NULL, acknowledged_at INTEGER, acknowledged_by INTEGER))sql"),
    };
    return applyUp(db, kPaidTwiceNoticeTag, statements);
}

bool PaidTwiceNoticeMigration::down(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(DROP TABLE IF EXISTS paid_twice_notice)sql"),
    };
    return applyDown(db, kPaidTwiceNoticeTag, statements);
}
