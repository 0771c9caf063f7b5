#include "pages/returnorderpage/models/NotReturnReceiptPaymentViewModel.h"
#include "pages/returnorderpage/models/NotReturnReceiptViewModel.h"
#include "pages/returnorderpage/models/ReturnReceiptItemViewModel.h"

#include "support/ReferenceFixtures.h"
#include "support/ReturnFixtures.h"
#include "support/TestSupport.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace ReturnFixtures;
using ItemRoles = ReturnReceiptItemViewModel::Roles;
using ReceiptRoles = NotReturnReceiptViewModel::Roles;
using PaymentRoles = NotReturnReceiptPaymentViewModel::Roles;

namespace {

// The lock a list reads its rows under, to hold its loads in flight.
template <typename List>
struct Held : List
{
    static std::shared_ptr<QMutex> lockOf(List &list) { return list.*(&Held::lock); }
};

template <typename List>
QStringList column(const List &list, int role)
{
    QStringList values;
    for (int row = 0; row < list.rowCount(); ++row)
        values << list.data(list.index(row), role).toString();
    return values;
}

bool shown(const VoidFuture &future)
{
    return TestSupport::waitFor(future, 30000) && !future.isCanceled();
}

} // namespace

// The return screen's three lists over a real migrated point database with a
// partly returned order: which receipts, lines and payments are offered, the
// amounts and the choice that go to the return flow, and loads that overlap.
class TestReturnLists : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<ReferenceFixtures::ReferenceDb> m_db;
    std::unique_ptr<NotReturnReceiptViewModel> m_receipts;
    std::unique_ptr<ReturnReceiptItemViewModel> m_items;
    std::unique_ptr<NotReturnReceiptPaymentViewModel> m_payments;

    // Each row as "uuid name quantity/base total price flags", flags being
    // b (weighed), x (unchecked) and w (write-off on).
    QStringList items() const
    {
        QStringList rows;
        for (int row = 0; row < m_items->rowCount(); ++row) {
            const QModelIndex at = m_items->index(row);
            QString flags;
            if (at.data(ItemRoles::IsBulkRole).toBool())
                flags += QLatin1Char('b');
            if (!at.data(ItemRoles::IsCheckRole).toBool())
                flags += QLatin1Char('x');
            if (at.data(ItemRoles::IsWriteoffRole).toBool())
                flags += QLatin1Char('w');
            rows << QStringLiteral("%1 %2 %3/%4 %5 %6 %7")
                        .arg(at.data(ItemRoles::UuidRole).toString(), at.data(ItemRoles::NameRole).toString())
                        .arg(at.data(ItemRoles::QuantityRole).toDouble())
                        .arg(at.data(ItemRoles::BaseQuantityRole).toDouble())
                        .arg(at.data(ItemRoles::TotalRole).toInt())
                        .arg(at.data(ItemRoles::PriceRole).toInt())
                        .arg(flags)
                        .trimmed();
        }
        return rows;
    }

    // Each row as "type title value fiscal-state".
    QStringList payments() const
    {
        QStringList rows;
        for (int row = 0; row < m_payments->rowCount(); ++row) {
            const QModelIndex at = m_payments->index(row);
            rows << QStringLiteral("%1 %2 %3 %4")
                        .arg(at.data(PaymentRoles::TypeRole).toString(), at.data(PaymentRoles::TitleRole).toString())
                        .arg(at.data(PaymentRoles::ValueRole).toInt())
                        .arg(at.data(PaymentRoles::FiscalStateRole).toString());
        }
        return rows;
    }

    int rowOf(const QString &uuid) const { return int(column(*m_items, ItemRoles::UuidRole).indexOf(uuid)); }

    void loadItems(const QString &receipt) { QVERIFY(shown(m_items->filterByReceiptUuid(receipt))); }

private Q_SLOTS:
    void initTestCase() { TestSupport::enterTestMode(); }

    void init()
    {
        m_db = std::make_unique<ReferenceFixtures::ReferenceDb>();
        QVERIFY(m_db->isValid());
        QVERIFY(fill(*m_db));
        m_receipts = std::make_unique<NotReturnReceiptViewModel>();
        m_items = std::make_unique<ReturnReceiptItemViewModel>(true);
        m_payments = std::make_unique<NotReturnReceiptPaymentViewModel>();
        for (QAbstractItemModel *list :
             std::initializer_list<QAbstractItemModel *>{m_receipts.get(), m_items.get(), m_payments.get()})
            new QAbstractItemModelTester(list, QAbstractItemModelTester::FailureReportingMode::QtTest, list);
    }

    void cleanup()
    {
        TestSupport::settlePoolWork();
        m_payments.reset();
        m_items.reset();
        m_receipts.reset();
        m_db.reset();
    }

    void receiptsStillReturnable()
    {
        QVERIFY(shown(m_receipts->filterByOrderUuid(kOrder)));
        // Unpaid, deleted, return, wholly returned and only-deleted receipts are left out.
        QCOMPARE(column(*m_receipts, ReceiptRoles::UuidRole), (QStringList{kMain, kTea}));
        QCOMPARE(column(*m_receipts, ReceiptRoles::NameRole), (QStringList{"ООО «Ромашка»", QString()}));
        QCOMPARE(column(*m_receipts, ReceiptRoles::TaxationRole), (QStringList{"osn", "osn"}));
        QCOMPARE(column(*m_receipts, ReceiptRoles::CheckedRole), (QStringList{"false", "false"}));
        // The spent bonuses of live lines go back on top of the paid total.
        QCOMPARE(m_receipts->totalByUuid(kMain), 240833);
        QCOMPARE(m_receipts->totalByUuid(kTea), 4000);
        QCOMPARE(m_receipts->totalByUuid("r-gone"), 0);
        QCOMPARE(m_receipts->indexOf(kTea), m_receipts->index(1));
        QVERIFY(!m_receipts->indexOf("r-gone").isValid());
        QVERIFY(!m_receipts->data(m_receipts->index(2), ReceiptRoles::UuidRole).isValid());
        QVERIFY(!m_receipts->data(m_receipts->index(0), ReceiptRoles::CheckedRole + 1).isValid());
        QCOMPARE(m_receipts->roleNames().value(ReceiptRoles::IdRole), QByteArray("idRole"));
        QCOMPARE(m_receipts->roleNames().value(ReceiptRoles::CheckedRole), QByteArray("checkedRole"));

        // Another order with nothing returnable empties the list; no order changes nothing.
        QSignalSpy removed(m_receipts.get(), &QAbstractItemModel::rowsRemoved);
        QVERIFY(shown(m_receipts->filterByOrderUuid("o-none")));
        QCOMPARE(m_receipts->rowCount(), 0);
        QCOMPARE(removed.count(), 1);
        QVERIFY(shown(m_receipts->filterByOrderUuid(kOtherOrder)));
        QCOMPARE(column(*m_receipts, ReceiptRoles::UuidRole), (QStringList{"r-bonus", "r-none"}));
        QSignalSpy changed(m_receipts.get(), &QAbstractItemModel::dataChanged);
        VoidFuture none = m_receipts->filterByOrderUuid(QString());
        QVERIFY(none.isFinished());
        QVERIFY(TestSupport::settlePoolWork());
        QCOMPARE(column(*m_receipts, ReceiptRoles::UuidRole), (QStringList{"r-bonus", "r-none"}));
        QCOMPARE(changed.count(), 0);
    }

    void theChosenReceiptMovesButIsNeverUnchecked()
    {
        QVERIFY(shown(m_receipts->filterByOrderUuid(kOrder)));
        QSignalSpy changed(m_receipts.get(), &QAbstractItemModel::dataChanged);
        const QModelIndex first = m_receipts->index(0);
        const QModelIndex second = m_receipts->index(1);
        QVERIFY(m_receipts->setData(first, true, ReceiptRoles::CheckedRole));
        QCOMPARE(column(*m_receipts, ReceiptRoles::CheckedRole), (QStringList{"true", "false"}));
        QVERIFY(m_receipts->setData(second, true, ReceiptRoles::CheckedRole));
        QCOMPARE(column(*m_receipts, ReceiptRoles::CheckedRole), (QStringList{"false", "true"}));
        QCOMPARE(changed.count(), 2);
        // Unchecking, checking again, another role: accepted, nothing changes, nothing announced.
        QVERIFY(m_receipts->setData(second, false, ReceiptRoles::CheckedRole));
        QVERIFY(m_receipts->setData(second, true, ReceiptRoles::CheckedRole));
        QVERIFY(m_receipts->setData(first, "r-x", ReceiptRoles::UuidRole));
        QCOMPARE(column(*m_receipts, ReceiptRoles::CheckedRole), (QStringList{"false", "true"}));
        QCOMPARE(column(*m_receipts, ReceiptRoles::UuidRole), (QStringList{kMain, kTea}));
        QCOMPARE(changed.count(), 2);
        QVERIFY(!m_receipts->setData(m_receipts->index(2), true, ReceiptRoles::CheckedRole));
        // A reload clears the choice.
        QVERIFY(shown(m_receipts->filterByOrderUuid(kOrder)));
        QCOMPARE(column(*m_receipts, ReceiptRoles::CheckedRole), (QStringList{"false", "false"}));
    }

    void returnableRowsOfAReceipt()
    {
        loadItems(kMain);
        // s4 has a live return line and dl is deleted; s3's return line is deleted, so it counts.
        // The three soups return by count: 3333 + 3333 + 3334 + 100 of spent bonus = 10100, 3367 a piece.
        // Recipe 7, the weighed cheese, each marked wine, the modified soup and each pizza
        // (not sold as "simple") stand alone. Cheese: 24500 + 500 spent, 0.35 kg.
        QCOMPARE(items(), (QStringList{"s1 Борщ 3/3 10100 3367", "sb Борщ 1/1 5000 5000",
                                       "ch Сыр 0.35/0.35 25000 71429 bw", "w1 Вино 1/1 90000 90000",
                                       "w2 Вино 1/1 90000 90000", "md Борщ 1/1 4000 4000", "p1 Пицца 1/1 7000 7000",
                                       "p2 Пицца 1/1 7000 7000"}));
        QCOMPARE(m_items->totalAmount(), 238100);
        QVERIFY(m_items->isFullChecked());
        const QModelIndex cheese = m_items->index(rowOf("ch"));
        QCOMPARE(cheese.data(ItemRoles::MeasurementRole).toString(), QStringLiteral("кг"));
        QCOMPARE(cheese.data(ItemRoles::MenuIdRole).toInt(), int(Cheese));
        QCOMPARE(cheese.data(ItemRoles::ReceiptUuidRole).toString(), kMain);
        QCOMPARE(cheese.data(ItemRoles::TotalItemsRole).toDouble(), 0.0);
        QCOMPARE(cheese.data(ItemRoles::IsReturnRole).toBool(), false);
        QVERIFY(!m_items->data(m_items->index(8), ItemRoles::UuidRole).isValid());
        QVERIFY(!m_items->data(cheese, ItemRoles::IsReturnRole + 1).isValid());
        QCOMPARE(m_items->roleNames().size(), 15);
        QCOMPARE(m_items->roleNames().value(ItemRoles::BaseQuantityRole), QByteArray("baseQuantity"));
        QCOMPARE(m_items->roleNames().value(ItemRoles::IsWriteoffRole), QByteArray("isWriteoff"));

        // A return receipt's lines are never offered back.
        loadItems("r-back");
        QCOMPARE(items(), QStringList());
        // Without grouping every live line is a row, returned or not.
        ReturnReceiptItemViewModel lines(false);
        QVERIFY(shown(lines.filterByReceiptUuid(kMain)));
        QCOMPARE(column(lines, ItemRoles::UuidRole),
                 (QStringList{"s4", "s1", "s2", "s3", "sb", "ch", "w1", "w2", "md", "p1", "p2"}));
    }

    void editingTheChoice_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("quantities");
        QTest::addColumn<int>("amount");
        QTest::addColumn<bool>("full");
        QTest::addColumn<int>("announced");
        // Rows: s1 (3 soups, 10100), sb, ch (weighed 0.35, 25000), w1, w2, md, p1, p2; all 238100.
        // A quantity lists as "row=quantity", with "-" after it for an unchecked row.
        const QStringList loaded{"s1=3", "sb=1", "ch=0.35", "w1=1", "w2=1", "md=1", "p1=1", "p2=1"};
        auto with = [&](QStringList changes) {
            QStringList rows = loaded;
            for (const QString &change : changes) {
                const QString key = change.section(QLatin1Char('='), 0, 0);
                for (QString &row : rows) {
                    if (row.section(QLatin1Char('='), 0, 0) == key)
                        row = change;
                }
            }
            return rows;
        };
        QTest::newRow("as loaded") << QStringList() << loaded << 238100 << true << 0;
        // 10100 × 2 ÷ 3 = 6733.3: the share of the group's total, not twice a rounded price.
        QTest::newRow("two of three soups") << QStringList{"s1 quantity 2"} << with({"s1=2"}) << 234733 << true << 1;
        QTest::newRow("one of three soups") << QStringList{"s1 quantity 1"} << with({"s1=1"}) << 231367 << true << 1;
        QTest::newRow("more than sold") << QStringList{"s1 quantity 5"} << loaded << 238100 << true << 0;
        QTest::newRow("below zero") << QStringList{"s1 quantity -1"} << loaded << 238100 << true << 0;
        QTest::newRow("quantity 0 unchecks") << QStringList{"s1 quantity 0"} << with({"s1=0-"}) << 228000 << false << 1;
        QTest::newRow("quantity 2 checks again")
            << QStringList{"s1 quantity 0", "s1 quantity 2"} << with({"s1=2"}) << 234733 << true << 2;
        QTest::newRow("unchecked box gives 0") << QStringList{"md isCheck false"} << with({"md=0-"}) << 234100 << false
                                               << 1;
        QTest::newRow("checked box gives it all back")
            << QStringList{"s1 quantity 1", "s1 isCheck false", "s1 isCheck true"} << loaded << 238100 << true << 3;
        QTest::newRow("same box value") << QStringList{"s1 isCheck true"} << loaded << 238100 << true << 0;
        QTest::newRow("weighed box") << QStringList{"ch isCheck false"} << with({"ch=0-"}) << 213100 << false << 1;
        QTest::newRow("weighed box back") << QStringList{"ch isCheck false", "ch isCheck true"} << loaded << 238100
                                          << true << 2;
        // A weighed line goes back whole.
        QTest::newRow("weighed quantity") << QStringList{"ch quantity 0.2"} << with({"ch=0.2"}) << 238100 << true << 1;
        QTest::newRow("all off") << QStringList{"full false"}
                                 << QStringList{"s1=0-", "sb=0-", "ch=0.35-", "w1=0-",
                                                "w2=0-", "md=0-", "p1=0-",    "p2=0-"}
                                 << 0 << false << 1;
        QTest::newRow("all off then on") << QStringList{"s1 quantity 2", "full false", "full true"} << loaded << 238100
                                         << true << 3;
        // Unchecked by its own box, then by "Все товары": back at its weight, not checked at 0.
        QTest::newRow("weighed box then all on")
            << QStringList{"ch isCheck false", "full true"} << loaded << 238100 << true << 2;
        QTest::newRow("write-off announces nothing") << QStringList{"w1 isWriteoff true", "w1 isReturn true"} << loaded
                                                     << 238100 << true << 0;
    }

    void editingTheChoice()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, quantities);
        QFETCH(int, amount);
        QFETCH(bool, full);
        QFETCH(int, announced);
        loadItems(kMain);
        QSignalSpy changed(m_items.get(), &QAbstractItemModel::dataChanged);
        const QHash<QString, int> roles{{"quantity", ItemRoles::QuantityRole},
                                        {"isCheck", ItemRoles::IsCheckRole},
                                        {"isWriteoff", ItemRoles::IsWriteoffRole},
                                        {"isReturn", ItemRoles::IsReturnRole}};
        for (const QString &step : steps) {
            const QStringList parts = step.split(QLatin1Char(' '));
            if (parts.at(0) == QStringLiteral("full")) {
                m_items->fullChecked(parts.at(1) == QStringLiteral("true"));
                continue;
            }
            const QVariant value = parts.at(2) == QStringLiteral("true")    ? QVariant(true)
                                   : parts.at(2) == QStringLiteral("false") ? QVariant(false)
                                                                            : QVariant(parts.at(2).toDouble());
            QVERIFY(m_items->setData(m_items->index(rowOf(parts.at(0))), value, roles.value(parts.at(1))));
        }
        QStringList now;
        for (int row = 0; row < m_items->rowCount(); ++row) {
            const QModelIndex at = m_items->index(row);
            now << QStringLiteral("%1=%2%3")
                       .arg(at.data(ItemRoles::UuidRole).toString())
                       .arg(at.data(ItemRoles::QuantityRole).toDouble())
                       .arg(at.data(ItemRoles::IsCheckRole).toBool() ? QString() : QStringLiteral("-"));
        }
        QCOMPARE(now, quantities);
        QCOMPARE(m_items->totalAmount(), amount);
        QCOMPARE(m_items->isFullChecked(), full);
        QCOMPARE(changed.count(), announced);
        for (const QList<QVariant> &signal : changed) {
            QCOMPARE(signal.at(0).toModelIndex(), m_items->index(0));
            QCOMPARE(signal.at(1).toModelIndex(), m_items->index(m_items->rowCount() - 1));
        }
        QVERIFY(!m_items->setData(m_items->index(8), 1, ItemRoles::QuantityRole));
    }

    // Rounded shares add up: each quantity of a group returns its part of the
    // group's total, and the whole group exactly that total.
    void aWholeGroupReturnsExactlyItsTotal()
    {
        loadItems(kMain);
        const QModelIndex soups = m_items->index(rowOf("s1"));
        const int others = 238100 - 10100;
        const QList<int> expected{0, 3367, 6733, 10100};
        for (int quantity = 0; quantity <= 3; ++quantity) {
            QVERIFY(m_items->setData(soups, quantity, ItemRoles::QuantityRole));
            QCOMPARE(m_items->totalAmount() - others, expected.at(quantity));
        }
    }

    void theChoiceForTheReturnFlow()
    {
        loadItems(kMain);
        QVERIFY(m_items->setData(m_items->index(rowOf("s1")), 2, ItemRoles::QuantityRole));
        QVERIFY(m_items->setData(m_items->index(rowOf("p2")), false, ItemRoles::IsCheckRole));
        QVERIFY(m_items->setData(m_items->index(rowOf("w1")), true, ItemRoles::IsWriteoffRole));
        QVERIFY(m_items->setData(m_items->index(rowOf("ch")), false, ItemRoles::IsWriteoffRole));
        auto row = [](const QString &uuid, int menu, int recipe, bool bulk, double qty, bool writeoff) {
            return QJsonObject{{"uuid", uuid}, {"recipe_id", recipe}, {"menu_id", menu},
                               {"is_bulk", bulk},  {"qty", qty},         {"is_writeoff", writeoff}};
        };
        // "is_writeoff" is the switch's opposite: the flow and the back office read it so.
        const QJsonArray expected{row("s1", Soup, 0, false, 2, true),     row("sb", Soup, 7, false, 1, true),
                                  row("ch", Cheese, 0, true, 0.35, true), row("w1", Wine, 0, false, 1, false),
                                  row("w2", Wine, 0, false, 1, true),     row("md", Soup, 0, false, 1, true),
                                  row("p1", Pizza, 0, false, 1, true)};
        QCOMPARE(m_items->toJson(), expected);
        m_items->fullChecked(false);
        QCOMPARE(m_items->toJson(), QJsonArray());
    }

    void paymentsAndBonusRows_data()
    {
        QTest::addColumn<QString>("receipt");
        QTest::addColumn<QStringList>("rows");
        // Deleted payments and payments of a missing type are left out; spent
        // bonuses go back, accrued ones are taken back, deleted lines count for nothing.
        QTest::newRow("payments and both bonuses")
            << kMain
            << QStringList{"cash Наличные 200000 enable", "card Карта 40233 disable",
                           "bonus Вернем бонусов 600 bonuses", "bonus Спишем бонусов 1500 bonuses"};
        QTest::newRow("payments only") << kTea << QStringList{"card Карта 4000 disable"};
        QTest::newRow("no payment, spent bonuses") << "r-bonus" << QStringList{"bonus Вернем бонусов 300 bonuses"};
        QTest::newRow("no payment, no bonus") << "r-none" << QStringList();
        QTest::newRow("a payment, no line") << "r-empty" << QStringList();
    }

    void paymentsAndBonusRows()
    {
        QFETCH(QString, receipt);
        QFETCH(QStringList, rows);
        QVERIFY(shown(m_payments->filterByReceiptUuid(kTea)));
        QVERIFY(shown(m_payments->filterByReceiptUuid(receipt)));
        QCOMPARE(payments(), rows);
        for (int row = 0; row < m_payments->rowCount(); ++row) {
            const QModelIndex at = m_payments->index(row);
            const bool bonus = at.data(PaymentRoles::TypeRole).toString() == QStringLiteral("bonus");
            QCOMPARE(at.data(PaymentRoles::IdRole).toInt() == 0, bonus);
            QCOMPARE(at.data(PaymentRoles::UuidRole).toString().isEmpty(), bonus);
            QCOMPARE(at.data(PaymentRoles::ReceiptUuidRole).toString(), bonus ? QString() : receipt);
            QCOMPARE(at.data(PaymentRoles::IsFiscalRole).toBool(),
                     at.data(PaymentRoles::FiscalStateRole).toString() == QStringLiteral("enable"));
            QCOMPARE(at.data(PaymentRoles::IconRole).toString(),
                     bonus ? QStringLiteral("qrc:/icons/payment/bonus-payment-type-gray.svg")
                           : at.data(PaymentRoles::TypeRole).toString() + QStringLiteral(".svg"));
        }
        QVERIFY(!m_payments->data(m_payments->index(int(rows.size())), PaymentRoles::IdRole).isValid());
        QCOMPARE(m_payments->roleNames().value(PaymentRoles::FiscalStateRole), QByteArray("fiscalStateRole"));
    }

    void aSecondPickDuringALoadEndsOnTheNewest_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        // Both loads wait for the lock and then race: repeated, either answer may come first.
        for (int round = 0; round < 8; ++round) {
            QTest::addRow("tea after main, %d", round) << kMain << kTea;
            QTest::addRow("main after tea, %d", round) << kTea << kMain;
        }
    }

    void aSecondPickDuringALoadEndsOnTheNewest()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        ReturnReceiptItemViewModel alone(true);
        NotReturnReceiptPaymentViewModel paymentsAlone;
        QVERIFY(shown(alone.filterByReceiptUuid(second)));
        QVERIFY(shown(paymentsAlone.filterByReceiptUuid(second)));
        const QStringList secondUuids = column(alone, ItemRoles::UuidRole);
        const QStringList secondPayments = column(paymentsAlone, PaymentRoles::ValueRole);

        VoidFuture items[2];
        VoidFuture pays[2];
        {
            QMutexLocker heldItems(Held<ReturnReceiptItemViewModel>::lockOf(*m_items).get());
            QMutexLocker heldPayments(Held<NotReturnReceiptPaymentViewModel>::lockOf(*m_payments).get());
            items[0] = m_items->filterByReceiptUuid(first);
            pays[0] = m_payments->filterByReceiptUuid(first);
            items[1] = m_items->filterByReceiptUuid(second);
            pays[1] = m_payments->filterByReceiptUuid(second);
        }
        // The overtaken callers already see the newest rows.
        QVERIFY(shown(items[0]));
        QCOMPARE(column(*m_items, ItemRoles::UuidRole), secondUuids);
        QVERIFY(shown(pays[0]));
        QCOMPARE(column(*m_payments, PaymentRoles::ValueRole), secondPayments);
        QVERIFY(shown(items[1]));
        QVERIFY(shown(pays[1]));
        QVERIFY(TestSupport::settlePoolWork());
        QCOMPARE(column(*m_items, ItemRoles::UuidRole), secondUuids);
        QCOMPARE(column(*m_payments, PaymentRoles::ValueRole), secondPayments);
    }

    void clearingDropsALoadInFlight()
    {
        QVERIFY(shown(m_receipts->filterByOrderUuid(kOrder)));
        loadItems(kTea);
        QVERIFY(shown(m_payments->filterByReceiptUuid(kTea)));
        VoidFuture receipts;
        VoidFuture items;
        VoidFuture pays;
        {
            QMutexLocker heldReceipts(Held<NotReturnReceiptViewModel>::lockOf(*m_receipts).get());
            QMutexLocker heldItems(Held<ReturnReceiptItemViewModel>::lockOf(*m_items).get());
            QMutexLocker heldPayments(Held<NotReturnReceiptPaymentViewModel>::lockOf(*m_payments).get());
            receipts = m_receipts->filterByOrderUuid(kOrder);
            items = m_items->filterByReceiptUuid(kMain);
            pays = m_payments->filterByReceiptUuid(kMain);
            m_receipts->clear();
            m_items->clear();
            m_payments->clear();
            QCOMPARE(m_receipts->rowCount(), 0);
            QCOMPARE(m_items->rowCount(), 0);
            QCOMPARE(m_payments->rowCount(), 0);
        }
        QVERIFY(shown(receipts));
        QVERIFY(shown(items));
        QVERIFY(shown(pays));
        QVERIFY(TestSupport::settlePoolWork());
        QCOMPARE(m_receipts->rowCount(), 0);
        QCOMPARE(m_items->rowCount(), 0);
        QCOMPARE(m_payments->rowCount(), 0);
        QCOMPARE(m_items->totalAmount(), 0);
        QVERIFY(m_items->isFullChecked());
        QCOMPARE(m_items->toJson(), QJsonArray());
        // The next request fills them again.
        loadItems(kTea);
        QCOMPARE(column(*m_items, ItemRoles::UuidRole), QStringList{"t1"});
    }

    void aFailedLoadKeepsTheRowsAndEndsTheFuture()
    {
        QVERIFY(shown(m_receipts->filterByOrderUuid(kOrder)));
        loadItems(kMain);
        QVERIFY(shown(m_payments->filterByReceiptUuid(kMain)));
        const QStringList before = items();
        QVERIFY(m_db->exec(QStringLiteral("ALTER TABLE receipt_item RENAME TO receipt_item_gone")));
        ReferenceFixtures::LogCapture log;
        QSignalSpy changed(m_items.get(), &QAbstractItemModel::dataChanged);
        VoidFuture receipts = m_receipts->filterByOrderUuid(kOtherOrder);
        VoidFuture lines = m_items->filterByReceiptUuid(kTea);
        VoidFuture pays = m_payments->filterByReceiptUuid(kTea);
        for (VoidFuture future : {receipts, lines, pays}) {
            QVERIFY(shown(future));
            future.waitForFinished();
        }
        QCOMPARE(column(*m_receipts, ReceiptRoles::UuidRole), (QStringList{kMain, kTea}));
        QCOMPARE(items(), before);
        QCOMPARE(payments().size(), 4);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(ReferenceFixtures::LogCapture::atLevel(2).size(), 3);
        QVERIFY(m_db->exec(QStringLiteral("ALTER TABLE receipt_item_gone RENAME TO receipt_item")));
    }
};

QTEST_MAIN(TestReturnLists)
#include "tst_returnlists.moc"
