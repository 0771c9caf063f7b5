#pragma once

#include "core/IService.h"
#include "records/Discount.h"
#include "records/DiscountStep.h"
#include "records/Receipt.h"
#include "services/mathcore/shared/MathDiscount.h"
#include "services/mathcore/shared/ReceiptItemDiscount.h"

#include <QList>
#include <QMutex>
#include <QString>

#include <utility>

class AppEnv;

// The one recalculation engine of the terminal. A flow hands it an order's
// receipts, items and modifier lines (the base), runs the item pass for new
// or removed units, the receipt pass, and reads back the receipts; it stores
// what the engine answers. The engine writes nothing to the database and
// reads dishes, discounts and modifiers from the loaded reference models
// only, so it runs on a pool thread without waiting for the pool.
//
// One recalculation at a time: the base lives between calls, so a caller
// holds the engine from initBaseList to its last call on it:
//
//     const MathCoreService::Recalculation hold = math->lock();
//     math->initBaseList(receipts, items, changes);
//     ... calculateReceiptItem, calculateReceipt, updatedListReceipt ...
//
// A second caller waits in lock() until the first hold is released. While
// holding it, a caller must not wait for work queued on the global pool.
// The bonus operations touch no base and need no hold.
class MathCoreService : public IService
{
    Q_OBJECT
public:
    // The exclusive hold on the engine for one recalculation, released when
    // it goes out of scope. Movable, not copyable.
    class Recalculation
    {
    public:
        explicit Recalculation(QMutex *mutex) : m_mutex(mutex) { m_mutex->lock(); }
        Recalculation(Recalculation &&other) noexcept : m_mutex(std::exchange(other.m_mutex, nullptr)) {}
        Recalculation(const Recalculation &) = delete;
        Recalculation &operator=(const Recalculation &) = delete;
        Recalculation &operator=(Recalculation &&) = delete;
        ~Recalculation()
        {
            if (m_mutex)
                m_mutex->unlock();
        }

    private:
        QMutex *m_mutex;
    };

    explicit MathCoreService(AppEnv *env, QObject *parent = nullptr);

    // Blocks until no other recalculation holds the engine.
    [[nodiscard]] Recalculation lock() { return Recalculation(&m_mutex); }

    // Moves the rows of the three lists into the base, in place of the
    // previous base's rows; the caller's lists are empty afterwards.
    void initBaseList(QList<Receipt> &receipts, QList<ReceiptItem> &items, QList<ReceiptItemRecipeChange> &changes);

    // The item pass: new units (or, for "down_item", the units taken away)
    // of a dish receive the discount the dish carries in the order.
    ReceiptItemDiscount calculateReceiptItem(const QList<ReceiptItem> &items, const QString &action, int menuId,
                                             int recipeId, QList<ReceiptItemRecipeChange> changes);
    // The receipt pass: the order's discount spread over every live item.
    ReceiptItemDiscount calculateReceipt(const QList<ReceiptItem> &items, const QString &action,
                                         QList<ReceiptItemRecipeChange> changes);
    // The base receipts with the items' shares summed into them; none when
    // no receipt carries a free sum or percent.
    QList<Receipt> updatedListReceipt();
    // Each item of the result replaces the base items with its uuid; an item
    // the base lacks goes to the front.
    void updateBase(const ReceiptItemDiscount &result);

    // The bonus a client earns on an amount (kopecks): the programme's
    // percent (or its step's) with the hundredths, plus its fixed sum.
    int calculateBonusesForClient(const Discount &discount, const DiscountStep &step, int amount) const;
    // The items with the bonus earned on their totals spread over them, in
    // whole percents per item and never above what the whole payment earns;
    // the fixed sum counts once per payment. `raise` false takes it back.
    QList<ReceiptItem> accureReplenishmentBonus(QList<ReceiptItem> items, const Discount &discount,
                                                const DiscountStep &step, bool raise) const;
    // The items with `amount` of spent bonuses spread over them in
    // proportion to their totals (exactly `amount` in all); each total and
    // price falls by what this call puts on the item. `raise` false gives
    // it back.
    QList<ReceiptItem> accureExpenseBonus(QList<ReceiptItem> items, int amount, bool raise) const;
    int sumReplenishmentBonuses(const QList<ReceiptItem> &items) const;
    int sumExpenseBonuses(const QList<ReceiptItem> &items) const;

    // The base as it stands, for inspection.
    const QList<Receipt> &baseReceipts() const { return m_receipts; }
    const QList<ReceiptItem> &baseItems() const { return m_items; }
    const QList<ReceiptItemRecipeChange> &baseChanges() const { return m_changes; }

    static inline const QString CREATE_ITEM = QStringLiteral("create_item");
    static inline const QString DOWN_ITEM = QStringLiteral("down_item");

public Q_SLOTS:
    void run() override {}
    void stop() override {}

private:
    AppEnv *m_env;
    QMutex m_mutex;
    // The base and the last answers of each pass keep their blocks from one
    // recalculation to the next: a large order's rows take blocks the
    // allocator would otherwise hand back to the system after each round and
    // fault in again on the next. An answer's block is reused once its caller
    // has dropped it; while shared it is left to the caller.
    QList<Receipt> m_receipts;
    QList<ReceiptItem> m_items;
    QList<ReceiptItemRecipeChange> m_changes;
    ReceiptItemDiscount m_itemAnswer;
    ReceiptItemDiscount m_receiptAnswer;
};
