#include "FiscalTaskLinesMigration.h"

namespace {
const QString kFiscalTaskLinesTag = QStringLiteral("FiscalTaskLinesMigration");
} // namespace

QString FiscalTaskLinesMigration::name() const
{
    return kFiscalTaskLinesTag;
}

bool FiscalTaskLinesMigration::up(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(ALTER TABLE fiscal_task ADD COLUMN lines TEXT)sql"),
    };
    return applyUp(db, kFiscalTaskLinesTag, statements);
}

bool FiscalTaskLinesMigration::down(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(ALTER TABLE fiscal_task DROP COLUMN lines)sql"),
    };
    return applyDown(db, kFiscalTaskLinesTag, statements);
}
