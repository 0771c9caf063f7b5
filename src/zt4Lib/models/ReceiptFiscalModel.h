#pragma once

#include "DocumentListModel.h"

#include "core/Futures.h"
#include "records/ReceiptFiscal.h"

#include <QList>

// What the fiscal registers answered for each fiscalised receipt
// (`receipt_fiscal`). Nothing reloads it on its own: until the first update
// the rows are the records inserted since start.
class ReceiptFiscalModel : public DocumentListModel<ReceiptFiscal>
{
    Q_OBJECT
public:
    enum Roles {
        IdRole = Qt::UserRole + 1,
        // Answered by data() but not named: no view reaches it by name.
        ReceiptUuidRole,
        DocNumberRole,
        DocSignRole,
        ReceiptNumberRole,
        TotalRole,
        ShiftNumberRole,
        CreatedAtRole,
        UpdatedAtRole,
    };

    explicit ReceiptFiscalModel(QObject *parent = nullptr);
    ~ReceiptFiscalModel() override;

    QHash<int, QByteArray> roleNames() const override;

    // A default record for a row outside the rows.
    ReceiptFiscal at(int row) const;

    // Upserts the record, then overwrites every loaded row of its uuid or,
    // when none, appends it; one reset. The record stays the caller's.
    VoidFuture insert(ReceiptFiscal *fiscal);

public Q_SLOTS:
    // Re-reads every fiscal record; the uuid is not used.
    VoidFuture update(QString uuid = QString()) override;
    // Deletes the fiscal records whose receipt no longer exists; the age is not used.
    VoidFuture removeOldEntity(int day = 0) override;

protected:
    QString selectStatement() const override;
    QString purgeStatement() const override;
    QVariant roleData(const ReceiptFiscal &fiscal, int role) const override;
};
