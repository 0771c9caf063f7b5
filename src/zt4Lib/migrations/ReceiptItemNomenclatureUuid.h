#pragma once

#include "SqlMigration.h"

// The nomenclature key of a receipt item.
class ReceiptItemNomenclatureUuid : public SqlMigration
{
public:
    QString name() const override;
    bool up(const QSqlDatabase &db) override;
    // Unlike the other steps, reports a failed drop: false and a warning.
    bool down(const QSqlDatabase &db) override;
};
