#include "ReceiptItemNomenclatureUuid.h"

namespace {
const QString kTag = QStringLiteral("ReceiptItemNomenclatureUuid");
} // namespace

QString ReceiptItemNomenclatureUuid::name() const
{
    return kTag;
}

bool ReceiptItemNomenclatureUuid::up(const QSqlDatabase &db)
{
    return applyUp(db, kTag, {QStringLiteral(R"sql(ALTER TABLE receipt_item ADD COLUMN nomenclature_uuid TEXT)sql")});
}

bool ReceiptItemNomenclatureUuid::down(const QSqlDatabase &db)
{
    logDebug(kTag, QStringLiteral("down start"));
    if (!runUntilFailure(db, kTag, QStringLiteral("down"),
                         {QStringLiteral(R"sql(ALTER TABLE receipt_item DROP COLUMN nomenclature_uuid)sql")}))
        return false;
    logDebug(kTag, QStringLiteral("down end"));
    return true;
}
