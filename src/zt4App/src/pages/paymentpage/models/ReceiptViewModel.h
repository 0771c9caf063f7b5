#pragma once

#include "pages/paymentpage/models/ReceiptRow.h"
#include "viewmodel/AbstractViewModel.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class AppEnv;

// The sale receipts of the current order for the payment page, one chip per
// receipt (legal entity, taxation, paid mark), largest first, with each
// receipt's item total for the action that pays one receipt.
class ReceiptViewModel : public AbstractViewModel<ReceiptRow>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the payment page")
public:
    enum Roles {
        UuidRole = Qt::UserRole + 1,
        OrderUuidRole,
        TaxationRole,
        IsPaidRole,
        NameRole,
    };

    explicit ReceiptViewModel(const AppEnv *env);
    ~ReceiptViewModel() override;

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The item total of the receipt as the last reload read it; 0 for a uuid it did not list.
    int totalByReceiptUuid(const QString &uuid) const;

    void templateUpdate() override;

private:
    const AppEnv *m_env = nullptr;
};
