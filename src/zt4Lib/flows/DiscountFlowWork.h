#pragma once

#include "core/Futures.h"
#include "records/Menu.h"
#include "records/Nomenclature.h"
#include "records/Receipt.h"
#include "records/ReceiptItem.h"
#include "records/ReceiptItemRecipeChange.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

class AppEnv;
class IDocsInBoxEgaisService;
class LogicService;
class MathCoreService;

// What the discount flows share: the line a discount is put on with its dish,
// the modifier amount of a line, the order's recalculation around the engine's
// hold, the writes in their fixed order and the integrator reports. Pool work
// only: every query is waited for on the calling thread.
namespace DiscountFlowWork {

// The line a discount or price is put on, with its menu row and stock item.
struct Target
{
    ReceiptItem item;
    Menu menu;
    Nomenclature nomenclature;
};

// Reads the line, its menu row and the stock item that row sells. A uuid that
// names no live line is refused with the title before anything is written: a
// row made up from defaults must never reach the store.
Target readTarget(LogicService *logic, const QString &itemUuid, const QString &title);

// A plain piece dish: not weighed, no modifiers, no marking code, of plain
// goods ("simple", empty or NULL sale specification). Only such a line takes its like lines along.
bool isPlainPiece(const Target &target);

// The lines a discount of the target goes to: every like line of the dish when
// it is a plain piece and the terminal groups like lines, each line (one unit)
// taking the whole discount, so a sum is taken per unit; else the target alone.
QList<ReceiptItem> itemDiscountLines(const AppEnv *env, LogicService *logic, const QString &orderUuid,
                                      const Target &target);

// The live modifier lines of a line (removed ones included) and their amount
// before any discount.
struct Modifiers
{
    QList<ReceiptItemRecipeChange> lines;
    int amount = 0;
};
Modifiers modifiersOf(LogicService *logic, const QString &itemUuid);
int amountOf(const QList<ReceiptItemRecipeChange> &lines);

// The live modifier lines of the order's live lines, by line uuid, each
// line's in the order read: one query for a whole order.
QHash<QString, QList<ReceiptItemRecipeChange>> modifiersByItem(LogicService *logic, const QString &orderUuid);

// (menu_price + recipe_price) × quantity, the price sum taken as a double, plus extra.
double grossOf(const ReceiptItem &item, double extra = 0.0);

// The order's receipt discount spread again by the engine over the changed
// lines, under its exclusive hold; the order's base is read before the hold.
struct Recalculated
{
    QList<ReceiptItem> items;
    QList<ReceiptItemRecipeChange> changes;
    QList<Receipt> receipts;
};
Recalculated recalculate(MathCoreService *math, LogicService *logic, const QString &orderUuid,
                         const QList<ReceiptItem> &items, const QString &action,
                         const QList<ReceiptItemRecipeChange> &changes);

// Items, then modifier lines (when there are any), then receipts: each list
// stored, then queued, each step waited for before the next, all of it one
// transaction. Every changed row goes with the time of the store; a row
// stores the columns its queued change carries (a missing row is written whole).
void store(AppEnv *env, const QList<ReceiptItem> &items, const QList<ReceiptItemRecipeChange> &changes,
           const QList<Receipt> &receipts);

// The integrator learns of one changed strong-alcohol line and is waited for;
// without an integrator the report is skipped with a log line.
void reportLine(IDocsInBoxEgaisService *egais, const Nomenclature &nomenclature, const QString &itemUuid,
                const QString &receiptUuid, const QByteArray &file);
// The same for the strong-alcohol lines of whole receipts.
void reportReceipts(IDocsInBoxEgaisService *egais, const QList<Receipt> &receipts, const QList<ReceiptItem> &items,
                    const QByteArray &file);

// A discount on one line (or on its group of like lines), ready or typed in.
struct ItemRule
{
    bool percent = false;
    // The percent applied, or the sum in kopecks taken off each line.
    double value = 0.0;
    int discountId = 0;
    // What a percent discount records in discount_base_percent (hundredths).
    double basePercent = 0.0;
    // A ready discount refuses to take a line below its dish's minimum price.
    bool checkMinimum = false;
    QString title;
    QString engineAction;
};

// The lines to write with the rule applied and the modifier lines of a single
// line with their share; refuses before anything is written.
struct ItemPlan
{
    QList<ReceiptItem> items;
    QList<ReceiptItemRecipeChange> lines;
};
ItemPlan planItemDiscount(AppEnv *env, LogicService *logic, const QString &orderUuid, const QString &itemUuid,
                          const Target &target, const ItemRule &rule);

// The modifier lines of the line (not removed) with their share of the
// line's discount; other lines as they were. item is the line as rewritten.
QList<ReceiptItemRecipeChange> shareItemDiscount(const QList<ReceiptItemRecipeChange> &lines, const ItemRule &rule,
                                                 int modifierAmount, const ReceiptItem &item,
                                                 const QString &itemUuid);

// A discount on the whole order, ready or typed in.
struct ReceiptRule
{
    bool percent = false;
    // The percent applied, or the amount spread over the order.
    double value = 0.0;
    // Ready discounts compute the fixed shares in single precision, typed-in
    // ones in double precision.
    bool singlePrecision = true;
    int discountId = 0;
    // What the receipts record for a percent discount (hundredths).
    int basePercent = 0;
};

// The order's lines and modifier lines with the discount spread over them.
struct ReceiptPlan
{
    QList<ReceiptItem> items;
    QList<ReceiptItemRecipeChange> lines;
};
ReceiptPlan planReceiptDiscount(LogicService *logic, const QString &orderUuid, const ReceiptRule &rule);

// A line's modifier lines with their part of the line's share of the receipt
// discount (itemShare, taken from itemBase): together never more than the line's share.
void shareReceiptDiscount(QList<ReceiptItemRecipeChange> &lines, int itemBase, int modifierBase, qint64 itemShare,
                          const ReceiptRule &rule);

// A line with its share of the order's discount given back (its own discount
// stays off), own being its modifier lines; the same for one modifier line.
void withoutReceiptShare(ReceiptItem &item, const QList<ReceiptItemRecipeChange> &own, qint64 now);
void withoutReceiptShare(ReceiptItemRecipeChange &line);

// The order's full receipts recording the discount and the lines' shares.
QList<Receipt> receiptsWithDiscount(LogicService *logic, const QString &orderUuid, const QList<ReceiptItem> &items,
                                    const ReceiptRule &rule);

} // namespace DiscountFlowWork
