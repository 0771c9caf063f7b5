#pragma once

#include "NotReturnReceipt.h"
#include "ReturnListModel.h"

#include "core/Futures.h"

#include <QByteArray>
#include <QHash>
#include <QModelIndex>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The receipts of one order that can still be returned: paid sale receipts
// with at least one live line that no live return line gives back. The
// return screen shows them as chips, one of them chosen; each carries the
// receipt's base amount (its total before spent bonuses), over which the
// screen splits the refund between the payment types.
class NotReturnReceiptViewModel : public ReturnListModel<NotReturnReceipt>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the return page")
public:
    enum Roles {
        IdRole = Qt::UserRole + 1,
        UuidRole,
        NameRole,
        TaxationRole,
        CheckedRole,
    };

    explicit NotReturnReceiptViewModel(QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role) const override;
    // Checking a row moves the choice to it; nothing unchecks the chosen one.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QHash<int, QByteArray> roleNames() const override;

    // The row of that receipt; invalid when it is not listed.
    QModelIndex indexOf(const QString &uuid) const;

public Q_SLOTS:
    // An empty uuid answers at once and leaves the rows.
    VoidFuture filterByOrderUuid(const QString &uuid);
    // The base amount of a listed receipt, kopecks; 0 when it is not listed.
    int totalByUuid(const QString &uuid) const;
};
