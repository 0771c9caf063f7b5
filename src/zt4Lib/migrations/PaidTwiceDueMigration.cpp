#include "PaidTwiceDueMigration.h"

namespace {
const QString kPaidTwiceDueTag = QStringLiteral("PaidTwiceDueMigration");
} // namespace

QString PaidTwiceDueMigration::name() const
{
    return kPaidTwiceDueTag;
}

bool PaidTwiceDueMigration::up(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(ALTER TABLE paid_twice_notice ADD COLUMN due_here INTEGER NOT NULL DEFAULT 0)sql"),
        QStringLiteral(R"sql(ALTER TABLE paid_twice_notice ADD COLUMN due_elsewhere INTEGER NOT NULL DEFAULT 0)sql"),
        QStringLiteral(R"sql(ALTER TABLE paid_twice_notice ADD COLUMN acknowledged_paid_here INTEGER NOT NULL DEFAULT 0)sql"),
        QStringLiteral(R"sql(ALTER TABLE paid_twice_notice ADD COLUMN acknowledged_paid_elsewhere INTEGER NOT NULL DEFAULT 0)sql"),
        QStringLiteral(R"sql(ALTER TABLE paid_twice_notice ADD COLUMN acknowledged_due_here INTEGER NOT NULL DEFAULT 0)sql"),
        QStringLiteral(R"sql(ALTER TABLE paid_twice_notice ADD COLUMN acknowledged_due_elsewhere INTEGER NOT NULL DEFAULT 0)sql"),
        // A notice stored before held one side to return.
        QStringLiteral(R"sql(UPDATE paid_twice_notice SET due_here = CASE WHEN return_here <> 0 THEN return_amount ELSE 0 END, due_elsewhere = CASE WHEN return_here <> 0 THEN 0 ELSE return_amount END)sql"),
        QStringLiteral(R"sql(UPDATE paid_twice_notice SET acknowledged_paid_here = paid_here, acknowledged_paid_elsewhere = paid_elsewhere, acknowledged_due_here = due_here, acknowledged_due_elsewhere = due_elsewhere WHERE acknowledged_at IS NOT NULL)sql"),
    };
    return applyUp(db, kPaidTwiceDueTag, statements);
}

bool PaidTwiceDueMigration::down(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(ALTER TABLE paid_twice_notice DROP COLUMN due_here)sql"),
        QStringLiteral(R"sql(ALTER TABLE paid_twice_notice DROP COLUMN due_elsewhere)sql"),
        QStringLiteral(R"sql(ALTER TABLE paid_twice_notice DROP COLUMN acknowledged_paid_here)sql"),
        QStringLiteral(R"sql(ALTER TABLE paid_twice_notice DROP COLUMN acknowledged_paid_elsewhere)sql"),
        QStringLiteral(R"sql(ALTER TABLE paid_twice_notice DROP COLUMN acknowledged_due_here)sql"),
        QStringLiteral(R"sql(ALTER TABLE paid_twice_notice DROP COLUMN acknowledged_due_elsewhere)sql"),
    };
    return applyDown(db, kPaidTwiceDueTag, statements);
}
