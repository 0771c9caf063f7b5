#pragma once

#include <QFuture>
#include <QSqlQuery>
#include <QString>

// The figures of one shift as every screen and report shows them (the shift
// page, the X report): read from what is stored, the live payments of the
// shift's paid, live receipts, its cash movements and its orders. A receipt
// paid twice counts both payments until a return gives one back; lines and
// their totals decide nothing here, so two payments of one bill are two.
struct ShiftFigures
{
    // Paid, live receipts of the shift, returns included.
    int receiptCount = 0;
    // Live orders of the shift neither paid nor closed (a cancelled order is closed).
    int openOrders = 0;
    // Kopecks: payments of the sale receipts, of the return receipts.
    int income = 0;
    int returns = 0;
    // Kopecks: cash put in ("replenishment") and taken out ("expense").
    int deposits = 0;
    int withdrawals = 0;

    // Negative when the returns exceed the sales.
    int revenue() const { return income - returns; }

    // The FROM and WHERE of any sum over the shift's counted payments, of the
    // sale receipts or of the return receipts: `p` the payment, `r` its
    // receipt, `pt` its payment type (left joined). shiftExpression is the SQL
    // that names the shift's uuid, such as "?": a constant, never outside text.
    static QString payments(const QString &shiftExpression, bool returnReceipts);

    // The condition of an order the shift still waits for, alias naming the
    // `order` row: live, neither paid nor closed. A constant, never outside text.
    static QString openOrder(const QString &alias);

    // One row of every figure; binds the shift's uuid once.
    static const QString &select();
    // Reads the row select() answers, on the thread that ran it; zeros without one.
    static ShiftFigures fromRow(QSqlQuery &query);
    // Runs select() off the GUI thread.
    static QFuture<ShiftFigures> read(const QString &shiftUuid);
};
