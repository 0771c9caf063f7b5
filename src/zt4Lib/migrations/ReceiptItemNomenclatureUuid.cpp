#include "ReceiptItemNomenclatureUuid.h"

namespace {
const QString kReceiptItemNomenclatureUuidTag = QStringLiteral("ReceiptItemNomenclatureUuid");
} // namespace

QString ReceiptItemNomenclatureUuid::name() const
{
    return kReceiptItemNomenclatureUuidTag;
}

bool ReceiptItemNomenclatureUuid::up(const QSqlDatabase &db)
{
    return applyUp(db, kReceiptItemNomenclatureUuidTag, {QStringLiteral(R"sql(ALTER TABLE receipt_item ADD COLUMN nomenclature_uuid TEXT)sql")});
}

bool ReceiptItemNomenclatureUuid::down(const QSqlDatabase &db)
{
    logDebug(kReceiptItemNomenclatureUuidTag, QStringLiteral("down start"));
    if (!runUntilFailure(db, kReceiptItemNomenclatureUuidTag, QStringLiteral("down"),
                         {QStringLiteral(R"sql(ALTER TABLE receipt_item DROP COLUMN nomenclature_uuid)sql")}))
        return false;
    logDebug(kReceiptItemNomenclatureUuidTag, QStringLiteral("down end"));
    return true;
}
