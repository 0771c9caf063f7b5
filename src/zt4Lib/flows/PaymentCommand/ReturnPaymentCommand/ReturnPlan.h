#pragma once

#include "records/Receipt.h"
#include "records/ReceiptItem.h"
#include "records/ReceiptPayment.h"

#include <QJsonArray>
#include <QList>
#include <QString>

class LogicService;

// What a return of the ticked rows of a paid sale receipt gives back: the sale lines it takes,
// their money split over the sale's payments and the bonuses they move. The return receipt is
// written from it and the return page shows it, so that the page shows what is paid out.
// Reads the database: run on a pool thread.
struct ReturnPlan
{
    struct Line
    {
        ReceiptItem sold;
        bool writeOff = false;
    };

    // Empty when the receipt is not found.
    Receipt sale;
    QList<Line> lines;
    // The sale's live payments, and what each gives back, summing to the total.
    QList<ReceiptPayment> payments;
    QList<int> amounts;
    // The lines' money, in kopecks.
    int total = 0;
    // The client bonuses the lines spent (given back) and earned (taken back).
    int spentBonus = 0;
    int earnedBonus = 0;

    // Rows as the return page sends them ("uuid", "menu_id", "recipe_id", "is_bulk", "qty",
    // "is_writeoff"). A row naming no line of the receipt, or one returned already, raises a
    // TextException with the row's uuid.
    static ReturnPlan of(LogicService *logic, const QString &saleUuid, const QJsonArray &rows);

    // Each payment's share of the return total, in kopecks: in single precision, halves away
    // from zero; the first takes what rounding left. Payments of nothing in all give shares of
    // nothing.
    static QList<int> shares(const QList<int> &paid, int returnTotal);

    static QString alreadyReturnedText();
    static QString notInReceiptText();
};
