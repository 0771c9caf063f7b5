#pragma once

#include "ReturnCommand.h"
#include "records/Receipt.h"
#include "records/ReceiptItem.h"
#include "records/ReceiptPayment.h"

#include <QList>

// Builds the return receipt of the ticked lines of a paid sale receipt as its
// plan says: its
// return lines, its payments (each sale payment's share of the return total)
// and gives the order's client back the bonuses the lines spent and takes
// back those they earned. Everything is written at once; down() writes the
// same rows back soft-deleted and reverses the client's changes.
// With kPaidTwice the return gives back the payments this terminal took of a
// bill paid on two terminals, whole and by their kind, with the lines its
// register's sale document listed; each line names the sale receipt itself,
// so no sold line of the receipt reads as returned.
class ReturnReceiptPaymentCommand : public ReturnCommand
{
public:
    ReturnReceiptPaymentCommand(AppEnv *env, const AppServices &services, const QJsonObject &args);

    QFuture<FlowResult> up() override;
    QFuture<FlowResult> down() override;
    QString getName() const override { return QStringLiteral("returnReceiptPayment"); }

    // The argument asking for the return of a bill paid twice.
    static inline const QString kPaidTwice = QStringLiteral("paid_twice");

private:
    FlowResult build();
    FlowResult takeBack();
    // A sale's row as a new row of the return receipt, made now by this user.
    template <typename Row>
    Row newRowOf(const Row &sale, const QString &returnUuid) const;
    ReceiptItem returnLine(const ReceiptItem &sold, const QString &returnUuid, bool writeOff) const;
    // A sale payment's share given back: same kind and card operation, this terminal's.
    ReceiptPayment returnPayment(const ReceiptPayment &paid, const QString &returnUuid, int amount) const;
    // The lines and payments given back of a bill paid twice; answers the return's total.
    int takePaidTwice(const Receipt &sale, const QString &returnUuid, const QList<ReceiptPayment> &salePayments);

    Receipt m_receipt;
    QList<ReceiptItem> m_items;
    QList<ReceiptPayment> m_payments;
    QString m_clientUuid;
    int m_bonusBack = 0;
    int m_spentBack = 0;
    bool m_written = false;
};
