#pragma once

#include "ITask.h"

#include "records/Receipt.h"
#include "records/User.h"
#include "services/printing/Primitive.h"

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QString>

class QSqlQuery;

namespace Kkt {

// The common head of what a sale task tells the register, in register order;
// users switch on type. The records have no virtual operations.
struct IItem
{
    enum Kind : int {
        ReceiptItemKind = 0,
        AttributeItemKind = 1,
    };

    int type = ReceiptItemKind;
};

// A receipt attribute: for a return, the fiscal sign of the returned sale.
struct AttributeItem : IItem
{
    AttributeItem() { type = AttributeItemKind; }

    QString name;
    QString value;
    bool print = true;
};

// One register line; every money value in kopecks.
struct ReceiptItem : IItem
{
    ReceiptItem() { type = ReceiptItemKind; }

    // Reads the sale lines' columns by name; NULL gives an empty text, 0 or
    // false. Leaves type and isMarkingByIntegrator alone.
    void fromRow(const QSqlQuery &query);

    // The line's marking-check data as the register's industry attribute;
    // empty for a line without a code.
    QString industryAttribute() const;

    QString name;
    int price = 0;
    int total = 0;
    bool isBulk = false;
    double quantity = 0;
    QString markcode;
    int measurementCode = 0;
    // The unit's name, for the printed copy of a receipt; the sale leaves it empty.
    QString measurement;
    QString vat;
    int menuPrice = 0;
    int totalDiscount = 0;
    QString recipeName;
    QString reqId;
    QString reqTimestamp;
    QString clVersion;
    QString clInst;
    int paymentObject = 0;
    bool isMarkingByIntegrator = false;
};

// One payment sum by kind.
struct PaymentItem
{
    enum Kind : int {
        Cash = 0,
        Electronic = 1,
        Advance = 2,
        Credit = 3,
    };

    int type = Cash;
    int sum = 0;
};

// Fiscalises one receipt: a sale, or the return of an earlier sale. The
// caller sets the fields, runs init() to load the payments, lines and header,
// and only then queues the task; nothing changes it afterwards.
class SellTask : public ITask
{
public:
    SellTask();
    ~SellTask() override;
    // The task owns what its lists point to.
    SellTask(const SellTask &) = delete;
    SellTask &operator=(const SellTask &) = delete;

    // "SellReturn" for a return receipt, "Sell" for anything else.
    QString getNameTask() const override;

    // Loads payments, the returned sale's sign, the lines and the order-number
    // header in one run on the global pool. The task must outlive the answer,
    // and nobody touches it until the answer has finished; a failed statement
    // fails the answer and leaves what was loaded before it.
    QFuture<void> init();

    // The lines' marking codes in line order, in the local 8-bit encoding.
    QList<QByteArray> codes() const;

    User cashier;
    Receipt receipt;
    // For a return: the sale being returned; empty for a sale.
    Receipt baseReceipt;
    QString phone;
    QString email;
    // Only when the point prints order numbers on fiscal receipts.
    QString orderNumber;
    // The payments taken on this terminal (or naming none) are the document's:
    // another terminal's payment of the receipt is on that terminal's document.
    QString terminalUuid;
    QList<PaymentItem> payments;
    QList<IItem *> items;
    // false: the receipt goes out electronically only.
    bool isPrint = true;
    bool isMarkingByIntegrator = false;
    // Kopecks handed back to the buyer; counted into the cash sum.
    int change = 0;
    QList<Printing::Primitive *> preItems;
    QList<Printing::Primitive *> postItems;

private:
    void loadPayments();
    void loadReturnedSaleSign();
    void loadLines();
    void addOrderNumberHeader();
};

} // namespace Kkt
