#pragma once

#include <QJsonObject>
#include <QStringList>

class AppEnv;
class LogicService;
class MathCoreService;

// Rows another terminal changed (over the point's broker or through the back
// office) may add a line to a receipt that carries an order discount here, or
// bring an order discount to lines added here: the order's receipt discount
// is spread again by the engine over every live line, as the flows spread it.
// Only rows whose figures change are written and queued, so two terminals
// that have exchanged reach the same figures and stop there. An order with a
// paid, printed or fiscalised receipt is left as it is. Pool work only.
namespace PeerRecalculation {

// The open orders of the received receipts, lines and modifier lines
// ("receipt", "receipt_item", "receipt_item_recipe_change" arrays by table
// name), read from the rows as stored, each order once.
QStringList ordersOf(const QJsonObject &tables);

// Recalculates each order under its order key; answers how many rows were
// written. A failure is logged and leaves that order as it was.
int recalculate(AppEnv *env, LogicService *logic, MathCoreService *math, const QStringList &orders);

// One order: the rows written (0 when the engine's figures are the stored ones).
int recalculateOrder(AppEnv *env, LogicService *logic, MathCoreService *math, const QString &orderUuid);

} // namespace PeerRecalculation
