#pragma once

#include <QString>

// What this terminal itself did with an order's number, kept beside the order
// and never sent: the order was made here; its number went out on a pre-bill
// or a kitchen ticket, printed here or on another terminal (a number printed
// stays, whoever writes the row afterwards; the order row carries it to the
// others as `printed_number`); its cashier was told that another printed order shares it.
// Each write runs on the calling thread's connection, inside the caller's
// transaction when there is one.
namespace OrderNumberFacts {

void madeHere(const QString &orderUuid);
// The order's number as stored now is the one printed; a later print keeps the first. Answers
// whether the order row took it as its printed number only now (it has to go out with the row).
bool printedHere(const QString &orderUuid, qint64 now);
void told(const QString &orderUuid, qint64 now);
// Another terminal's order shares the number with another order and is to move on
// its own terminal; its move is told here once its new number arrives. The first number stays.
void toMoveElsewhere(const QString &orderUuid, int number);
// Its cashier was told that the number printed here gave way to a lower one printed elsewhere.
void gaveWayTold(const QString &orderUuid, qint64 now);

} // namespace OrderNumberFacts
