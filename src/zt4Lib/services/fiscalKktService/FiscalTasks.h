#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// One fiscal document asked of a register, as this terminal journals it:
// written as "sent" before the task goes to the register, completed once the
// register's document is stored. A task left "sent" was cut short: whether
// the register registered it is not known here.
class ReceiptItem;

struct FiscalTask
{
    QString uuid;
    QString receiptUuid;
    // The fiscal record's type: "sell", "sellReturn", ...
    QString type;
    QString state;
    int legalEntityId = 0;
    QString kktUuid;
    QString kktName;
    // Kopecks the document must come to.
    qint64 total = 0;
    // The register's document number once known.
    int docNumber = 0;
    // Milliseconds since the epoch: tasks sent within one second keep their order.
    qint64 createdAt = 0;
    qint64 updatedAt = 0;
    // The receipt's lines as the document was asked for, a JSON array of rows.
    QByteArray lines;
};

// The fiscal task journal. Pool work on the calling thread's connection,
// inside the transaction it holds.
namespace FiscalTasks {

inline const QString kSent = QStringLiteral("sent");
// The register's document is stored as the receipt's fiscal record.
inline const QString kDone = QStringLiteral("done");
// Found not registered: the receipt may be registered anew.
inline const QString kDropped = QStringLiteral("dropped");
// The register could not tell; the cashier said it was registered.
inline const QString kConfirmed = QStringLiteral("confirmed");

// A task about to go to the register, with the receipt's live lines as they stand now.
FiscalTask sent(const QString &receiptUuid, const QString &type, int legalEntityId, const QString &kktUuid,
                const QString &kktName, qint64 total);
void store(const FiscalTask &task);
// The tasks of the receipt left "sent", oldest first.
QList<FiscalTask> unfinished(const QString &receiptUuid);
// The tasks of one register that ended with this document number.
QList<FiscalTask> withDocument(const QString &kktUuid, int docNumber);
// Whose is the document, where a fiscal record of another receipt of the
// legal entity, stored here or heard from the point's other terminals, holds
// its number (on a register the terminals share, the document may be theirs):
// "чек заказа №5 другого терминала", as the cashier reads it; empty when none.
QString holderOfDocument(int legalEntityId, int docNumber, const QString &receiptUuid, const QString &terminalUuid);
// The lines of the receipt's sale document this terminal's register made (the
// last one registered); empty when none is journalled with its lines.
QList<ReceiptItem> soldLines(const QString &receiptUuid);
// A receipt as the cashier reads it: of its order's number where known (0: none), of this terminal or another.
QString receiptName(int orderNumber, bool here);
// Of these receipts, those with a task left "sent".
QStringList receiptsWithUnfinished(const QStringList &receiptUuids);

} // namespace FiscalTasks
