#include "pages/paymentpage/models/PaymentTypeViewModel.h"

#include "models/ClientModel.h"
#include "models/PaymentTypeModel.h"
#include "services/acquiring/IAcquiringService.h"
#include "support/ReferenceFixtures.h"
#include "support/ScriptedAcquiringDevice.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace ReferenceFixtures;

namespace {

// The terminals of the point, as the payment split walks them.
class TerminalList : public IAcquiringService
{
    Q_OBJECT
public:
    void add(const QString &name, int paymentTypeId, int legalEntityId)
    {
        auto device = std::make_unique<TestSupport::ScriptedAcquiringDevice>();
        device->name = name;
        device->payment_type_id = paymentTypeId;
        device->legal_entity_id = legalEntityId;
        m_devices.push_back(std::move(device));
    }

    QFuture<QJsonObject> purchase(int, int, int, const QString &) override { return {}; }
    QFuture<QJsonObject> refund(int, int, int, const QString &, const QString &) override { return {}; }
    QList<int> getAcquringPaymentTypes() override { return {}; }
    int count() const override { return int(m_devices.size()); }
    IAcquiringDevice *at(int row) const override { return m_devices.at(size_t(row)).get(); }
    void scanEnabled() override {}
    void scanDisabled() override {}
    void callBack(QString) override {}

private:
    std::vector<std::unique_ptr<TestSupport::ScriptedAcquiringDevice>> m_devices;
};

const QString kClient = QStringLiteral("c0000001-0000-4000-8000-000000000001");
const QString kPoorClient = QStringLiteral("c0000002-0000-4000-8000-000000000002");
constexpr int kTotal = 100000;

} // namespace

// The payment split of the payment page: its rows, the pre-filled and typed
// amounts, the final check, the change and what the payment action receives.
class tst_PaymentTypeViewModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void rows_data();
    void rows();
    void onlyTheLatestClientApplies();
    void split_data();
    void split();
    void aNewTotalUnderTheSplit_data();
    void aNewTotalUnderTheSplit();
    void clearingRows();
    void jsonForFlow();

private:
    // Runs the page's taps and keys on the split.
    void run(const QStringList &steps);
    int rowOf(const QString &name) const;
    QList<int> values() const;
    void updateAndWait(const QString &client, bool cashOnly, int legalEntity);

    std::unique_ptr<ReferenceDb> m_db;
    std::unique_ptr<PaymentTypeModel> m_types;
    std::unique_ptr<ClientModel> m_clients;
    std::unique_ptr<TerminalList> m_terminals;
    std::unique_ptr<PaymentTypeViewModel> m_model;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

void tst_PaymentTypeViewModel::initTestCase()
{
    m_db = std::make_unique<ReferenceDb>();
    QVERIFY(m_db->isValid());
    // Two cash kinds, a card, and a non-fiscal transfer, in creation order.
    QVERIFY(m_db->add("payment_type", {{"id", 1}, {"type", "cash"}, {"name", "Наличные"}, {"is_fiscal", 1},
                                       {"is_active", 1}, {"icon", "cash.svg"}, {"created_at", 1}}));
    QVERIFY(m_db->add("payment_type", {{"id", 2}, {"type", "cashless"}, {"name", "Карта"}, {"is_fiscal", 1},
                                       {"is_active", 1}, {"icon", "card.svg"}, {"image", "card.png"},
                                       {"created_at", 2}}));
    QVERIFY(m_db->add("payment_type", {{"id", 3}, {"type", "cash"}, {"name", "Наличные 2"}, {"is_fiscal", 1},
                                       {"is_active", 1}, {"icon", "cash.svg"}, {"created_at", 3}}));
    QVERIFY(m_db->add("payment_type", {{"id", 4}, {"type", "transfer"}, {"name", "Перевод"}, {"is_fiscal", 0},
                                       {"is_active", 1}, {"icon", "transfer.svg"}, {"created_at", 4}}));
    QVERIFY(m_db->add("client", {{"uuid", kClient}, {"bonus_balance", 50000}}));
    QVERIFY(m_db->add("client", {{"uuid", kPoorClient}, {"bonus_balance", 0}}));
    m_types = std::make_unique<PaymentTypeModel>();
    QVERIFY(finishedCleanly(m_types->update()));
    QCOMPARE(m_types->rowCount(), 4);
    m_clients = std::make_unique<ClientModel>();
}

void tst_PaymentTypeViewModel::init()
{
    m_terminals = std::make_unique<TerminalList>();
    m_terminals->add(QStringLiteral("Сбер ИП"), 2, 3);
    m_terminals->add(QStringLiteral("Сбер ООО"), 2, 7);
    m_terminals->add(QStringLiteral("QR ООО"), 4, 7);
    m_model = std::make_unique<PaymentTypeViewModel>(m_types.get(), m_clients.get(), m_terminals.get());
    m_tester = std::make_unique<QAbstractItemModelTester>(m_model.get(),
                                                          QAbstractItemModelTester::FailureReportingMode::QtTest);
}

void tst_PaymentTypeViewModel::cleanup()
{
    QVERIFY(TestSupport::settlePoolWork());
    m_tester.reset();
    m_model.reset();
    m_terminals.reset();
}

void tst_PaymentTypeViewModel::cleanupTestCase()
{
    QVERIFY(TestSupport::settlePoolWork());
    m_clients.reset();
    m_types.reset();
    m_db.reset();
}

void tst_PaymentTypeViewModel::updateAndWait(const QString &client, bool cashOnly, int legalEntity)
{
    QString failure;
    QVERIFY2(finishedCleanly(m_model->update(client, cashOnly, legalEntity), &failure), qPrintable(failure));
}

int tst_PaymentTypeViewModel::rowOf(const QString &name) const
{
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (m_model->data(m_model->index(row), PaymentTypeViewModel::NameRole).toString() == name)
            return row;
    }
    return -1;
}

QList<int> tst_PaymentTypeViewModel::values() const
{
    QList<int> amounts;
    for (int row = 0; row < m_model->rowCount(); ++row)
        amounts << m_model->data(m_model->index(row), PaymentTypeViewModel::ValueRole).toInt();
    return amounts;
}

// "tap <row>": the page's tap (new input, selected, current); "type <row> <amount>":
// a digit or preset; "erase <row> <amount>": a deleted digit; "drop <row>": the
// row is deselected. Rows by name.
void tst_PaymentTypeViewModel::run(const QStringList &steps)
{
    for (const QString &step : steps) {
        // Row names may hold blanks; an amount is the last word.
        QStringList words = step.split(QLatin1Char(' '));
        const QString verb = words.takeFirst();
        const bool withAmount = verb == QLatin1String("type") || verb == QLatin1String("erase");
        const int amount = withAmount ? words.takeLast().toInt() : 0;
        const QModelIndex index = m_model->index(rowOf(words.join(QLatin1Char(' '))));
        QVERIFY2(index.isValid(), qPrintable(step));
        if (verb == QLatin1String("tap")) {
            QVERIFY(m_model->setData(index, true, PaymentTypeViewModel::IsNewInputRole));
            QVERIFY(m_model->setData(index, true, PaymentTypeViewModel::IsSelectedRole));
            QVERIFY(m_model->setData(index, true, PaymentTypeViewModel::IsCurrentRole));
        } else if (verb == QLatin1String("type")) {
            m_model->setIsAdd(true);
            m_model->setData(index, amount, PaymentTypeViewModel::ValueRole);
        } else if (verb == QLatin1String("erase")) {
            m_model->setIsAdd(false);
            m_model->setData(index, amount, PaymentTypeViewModel::ValueRole);
            m_model->setData(index, false, PaymentTypeViewModel::IsNewInputRole);
        } else if (verb == QLatin1String("drop")) {
            QVERIFY(m_model->setData(index, false, PaymentTypeViewModel::IsSelectedRole));
        } else {
            QFAIL(qPrintable(step));
        }
    }
}

void tst_PaymentTypeViewModel::rows_data()
{
    QTest::addColumn<QString>("client");
    QTest::addColumn<bool>("cashOnly");
    QTest::addColumn<int>("legalEntity");
    QTest::addColumn<QStringList>("expected"); // name state terminal

    QTest::newRow("no client: every type, the card's terminal of the legal entity")
        << QString() << false << 7
        << QStringList{"Наличные enable -", "Карта enable Сбер ООО", "Наличные 2 enable -", "Перевод disable QR ООО"};
    QTest::newRow("another legal entity picks its own terminal")
        << QString() << false << 3
        << QStringList{"Наличные enable -", "Карта enable Сбер ИП", "Наличные 2 enable -", "Перевод disable -"};
    QTest::newRow("a client's bonuses come third")
        << kClient << false << 0
        << QStringList{"Наличные enable -", "Карта enable -", "Бонусы bonuses -", "Наличные 2 enable -",
                       "Перевод disable -"};
    QTest::newRow("a client without bonuses still gets the row")
        << kPoorClient << false << 0
        << QStringList{"Наличные enable -", "Карта enable -", "Бонусы bonuses -", "Наличные 2 enable -",
                       "Перевод disable -"};
    QTest::newRow("an unknown client: no bonus row")
        << QStringLiteral("c0000009-0000-4000-8000-000000000009") << false << 0
        << QStringList{"Наличные enable -", "Карта enable -", "Наличные 2 enable -", "Перевод disable -"};
    QTest::newRow("cash only: the cash kinds, never bonuses")
        << kClient << true << 7 << QStringList{"Наличные enable -", "Наличные 2 enable -"};
}

void tst_PaymentTypeViewModel::rows()
{
    QFETCH(QString, client);
    QFETCH(bool, cashOnly);
    QFETCH(int, legalEntity);
    QFETCH(QStringList, expected);

    // A split typed before is forgotten.
    updateAndWait(QString(), false, 0);
    m_model->setTotalAmount(kTotal);
    run({QStringLiteral("tap Наличные")});
    QCOMPARE(m_model->extraAmount(), 0);

    updateAndWait(client, cashOnly, legalEntity);
    QStringList actual;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row);
        const QString terminal = m_model->data(index, PaymentTypeViewModel::AcquiringNameRole).toString();
        QCOMPARE(m_model->data(index, PaymentTypeViewModel::AcquiringEnabledRole).toBool(), !terminal.isEmpty());
        QCOMPARE(m_model->data(index, PaymentTypeViewModel::ValueRole), QVariant(0));
        QCOMPARE(m_model->data(index, PaymentTypeViewModel::IsSelectedRole), QVariant(false));
        actual << QStringLiteral("%1 %2 %3")
                      .arg(m_model->data(index, PaymentTypeViewModel::NameRole).toString(),
                           m_model->data(index, PaymentTypeViewModel::StateRole).toString(),
                           terminal.isEmpty() ? QStringLiteral("-") : terminal);
    }
    QCOMPARE(actual, expected);

    const int bonus = rowOf(QStringLiteral("Бонусы"));
    if (bonus >= 0) {
        const QModelIndex index = m_model->index(bonus);
        QCOMPARE(m_model->data(index, PaymentTypeViewModel::TypeRole), QVariant(QStringLiteral("bonus")));
        QCOMPARE(m_model->data(index, PaymentTypeViewModel::IdRole), QVariant(0));
        QCOMPARE(m_model->data(index, PaymentTypeViewModel::IsFiscalRole), QVariant(false));
        QCOMPARE(m_model->data(index, PaymentTypeViewModel::IconRole),
                 QVariant(QStringLiteral("qrc:/icons/payment/bonus-payment-type-gray.svg")));
    }
    QVERIFY(!m_model->data(m_model->index(0), PaymentTypeViewModel::AcquiringNameRole + 1).isValid());
    QCOMPARE(m_model->roleNames().value(263), QByteArray("valueRole"));
}

void tst_PaymentTypeViewModel::onlyTheLatestClientApplies()
{
    // The first lookup answers after the second update: its client must not
    // bring back a bonus row, nor its balance.
    VoidFuture first = m_model->update(kClient, false, 0);
    updateAndWait(QString(), false, 0);
    QVERIFY(finishedCleanly(first));
    QCOMPARE(rowOf(QStringLiteral("Бонусы")), -1);
    QVERIFY(!m_model->client().isValid());

    first = m_model->update(kClient, false, 0);
    updateAndWait(kPoorClient, false, 0);
    QVERIFY(finishedCleanly(first));
    QCOMPARE(m_model->client().uuid, kPoorClient);
    QCOMPARE(m_model->rowCount(), 5);

    first = m_model->update(kClient, false, 0);
    updateAndWait(QString(), true, 0);
    QVERIFY(finishedCleanly(first));
    QCOMPARE(m_model->rowCount(), 2);
}

void tst_PaymentTypeViewModel::split_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<int>>("values"); // cash, card, bonus, cash 2, transfer
    QTest::addColumn<int>("refused");
    QTest::addColumn<QString>("validation");
    QTest::addColumn<int>("change");
    QTest::addColumn<int>("bonus");

    const QString ok;
    const QString notChosen = QStringLiteral("Тип оплаты не выбран");
    const QString mixed = QStringLiteral("Запрещено совмещать фискальную и нефискальную операции");
    const QString wrongSum = QStringLiteral("Неверно введена сумма");
    const QString cashOnlyChange = QStringLiteral("Сдача доступна только при наличной оплате");
    const QString cardAbove = QStringLiteral("Сумма безналичной оплаты превышает сумму чека");

    QTest::newRow("nothing chosen") << QStringList{} << QList<int>{0, 0, 0, 0, 0} << 0 << notChosen << 0 << 0;
    QTest::newRow("cash pre-fills the total")
        << QStringList{"tap Наличные"} << QList<int>{100000, 0, 0, 0, 0} << 0 << ok << 0 << 0;
    QTest::newRow("the card then takes the whole amount")
        << QStringList{"tap Наличные", "tap Карта"} << QList<int>{0, 100000, 0, 0, 0} << 0 << ok << 0 << 0;
    QTest::newRow("cash above the total moves whole to a second cash row")
        << QStringList{"tap Наличные", "type Наличные 150000", "tap Наличные 2"}
        << QList<int>{0, 0, 0, 150000, 0} << 0 << ok << 50000 << 0;
    QTest::newRow("cash above the total: the card takes the total")
        << QStringList{"tap Наличные", "type Наличные 150000", "tap Карта"} << QList<int>{0, 100000, 0, 0, 0} << 0
        << ok << 0 << 0;
    QTest::newRow("the card covers what the cash leaves")
        << QStringList{"tap Наличные", "type Наличные 30000", "tap Карта"} << QList<int>{30000, 70000, 0, 0, 0} << 0
        << ok << 0 << 0;
    QTest::newRow("a third row gets what two leave")
        << QStringList{"tap Наличные", "type Наличные 30000", "tap Карта", "type Карта 20000", "tap Наличные 2"}
        << QList<int>{30000, 20000, 0, 50000, 0} << 0 << ok << 0 << 0;
    QTest::newRow("a third row gets 0 once two cover the total")
        << QStringList{"tap Наличные", "type Наличные 60000", "tap Карта", "tap Наличные 2"}
        << QList<int>{60000, 40000, 0, 0, 0} << 0 << ok << 0 << 0;
    QTest::newRow("card above the total only as a fresh amount, erasing always taken")
        << QStringList{"tap Наличные", "type Наличные 30000", "tap Карта", "type Карта 80000", "type Карта 90000",
                       "erase Карта 8000"}
        << QList<int>{30000, 8000, 0, 0, 0} << 1 << wrongSum << 0 << 0;
    QTest::newRow("the same amount again is refused")
        << QStringList{"tap Наличные", "type Наличные 100000"} << QList<int>{100000, 0, 0, 0, 0} << 1 << ok << 0
        << 0;
    QTest::newRow("cash below the total")
        << QStringList{"tap Наличные", "type Наличные 50000"} << QList<int>{50000, 0, 0, 0, 0} << 0 << wrongSum << 0
        << 0;
    QTest::newRow("change only for cash")
        << QStringList{"tap Карта", "type Карта 120000"} << QList<int>{0, 120000, 0, 0, 0} << 0 << cashOnlyChange
        << 0 << 0;
    QTest::newRow("cash with a card above the total")
        << QStringList{"tap Наличные", "type Наличные 50000", "tap Карта", "type Карта 120000"}
        << QList<int>{50000, 120000, 0, 0, 0} << 0 << cardAbove << 50000 << 0;
    QTest::newRow("change never exceeds the cash")
        << QStringList{"tap Наличные", "type Наличные 10000", "tap Карта", "type Карта 100000"}
        << QList<int>{10000, 100000, 0, 0, 0} << 0 << ok << 10000 << 0;
    QTest::newRow("fiscal and non-fiscal together")
        << QStringList{"tap Наличные", "tap Перевод"} << QList<int>{0, 0, 0, 0, 100000} << 0
        << mixed << 0 << 0;
    QTest::newRow("bonuses do not count as fiscal or not")
        << QStringList{"tap Бонусы", "tap Перевод"} << QList<int>{0, 0, 50000, 0, 50000} << 0 << ok << 0 << 50000;
    QTest::newRow("bonuses pre-fill at most the balance, refuse more, take less")
        << QStringList{"tap Бонусы", "type Бонусы 60000", "type Бонусы 20000"} << QList<int>{0, 0, 20000, 0, 0} << 1
        << wrongSum << 0 << 20000;
    QTest::newRow("bonuses pre-fill what the cash leaves")
        << QStringList{"tap Наличные", "type Наличные 80000", "tap Бонусы"} << QList<int>{80000, 0, 20000, 0, 0}
        << 0 << ok << 0 << 20000;
    QTest::newRow("bonuses refuse to go above the total")
        << QStringList{"tap Наличные", "type Наличные 80000", "tap Бонусы", "type Бонусы 30000"}
        << QList<int>{80000, 0, 20000, 0, 0} << 1 << ok << 0 << 20000;
    QTest::newRow("bonuses with cash: the change counts the bonuses")
        << QStringList{"tap Бонусы", "type Бонусы 30000", "tap Наличные", "type Наличные 100000"}
        << QList<int>{100000, 0, 30000, 0, 0} << 0 << ok << 30000 << 30000;
    QTest::newRow("a dropped row gives its amount back")
        << QStringList{"tap Наличные", "type Наличные 40000", "tap Бонусы", "drop Бонусы"}
        << QList<int>{40000, 0, 0, 0, 0} << 0 << wrongSum << 0 << 0;
}

void tst_PaymentTypeViewModel::split()
{
    QFETCH(QStringList, steps);
    QFETCH(QList<int>, values);
    QFETCH(int, refused);
    QFETCH(QString, validation);
    QFETCH(int, change);
    QFETCH(int, bonus);

    updateAndWait(kClient, false, 7);
    m_model->setTotalAmount(kTotal);
    QSignalSpy refusals(m_model.get(), &PaymentTypeViewModel::colorNumpadChanged);
    run(steps);
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(this->values(), values);
    QCOMPARE(refusals.size(), refused);
    QCOMPARE(m_model->validate(), validation);
    QCOMPARE(m_model->selectChanges(), change);
    QCOMPARE(m_model->getBonusCount(), bonus);
    int sum = 0;
    for (int value : values)
        sum += value;
    QCOMPARE(m_model->extraAmount(), std::max(0, sum - kTotal));
}

// Another terminal changed the order while the split was shown: a split that
// was the whole total on one row follows the new total, any other amounts are
// cleared (the guest's money was counted against the old total), and an empty
// split takes the total alone; each time "Оплатить" answers for the new total.
void tst_PaymentTypeViewModel::aNewTotalUnderTheSplit_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("followed");
    QTest::addColumn<QList<int>>("values"); // cash, card, bonus, cash 2, transfer
    QTest::addColumn<QString>("validation");

    using F = PaymentTypeViewModel::Followed;
    const QString notChosen = QStringLiteral("Тип оплаты не выбран");
    QTest::newRow("nothing on the split") << QStringList{} << 163000 << int(F::Untouched)
                                          << QList<int>{0, 0, 0, 0, 0} << notChosen;
    QTest::newRow("the whole total in cash follows a dish added")
        << QStringList{"tap Наличные"} << 163000 << int(F::Moved) << QList<int>{163000, 0, 0, 0, 0} << QString();
    QTest::newRow("the whole total on the card follows a discount")
        << QStringList{"tap Карта"} << 80000 << int(F::Moved) << QList<int>{0, 80000, 0, 0, 0} << QString();
    QTest::newRow("cash handed over above the total is cleared")
        << QStringList{"tap Наличные", "type Наличные 150000"} << 163000 << int(F::Cleared)
        << QList<int>{0, 0, 0, 0, 0} << notChosen;
    QTest::newRow("cash below the total is cleared")
        << QStringList{"tap Наличные", "type Наличные 29000"} << 163000 << int(F::Cleared)
        << QList<int>{0, 0, 0, 0, 0} << notChosen;
    QTest::newRow("a split over two rows is cleared")
        << QStringList{"tap Наличные", "type Наличные 30000", "tap Карта"} << 163000 << int(F::Cleared)
        << QList<int>{0, 0, 0, 0, 0} << notChosen;
    QTest::newRow("cash with bonuses is cleared")
        << QStringList{"tap Наличные", "type Наличные 50000", "tap Бонусы"} << 163000 << int(F::Cleared)
        << QList<int>{0, 0, 0, 0, 0} << notChosen;
    QTest::newRow("the same total changes nothing")
        << QStringList{"tap Наличные", "type Наличные 150000"} << kTotal << int(F::Untouched)
        << QList<int>{150000, 0, 0, 0, 0} << QString();
}

void tst_PaymentTypeViewModel::aNewTotalUnderTheSplit()
{
    QFETCH(QStringList, steps);
    QFETCH(int, total);
    QFETCH(int, followed);
    QFETCH(QList<int>, values);
    QFETCH(QString, validation);

    updateAndWait(kClient, false, 7);
    m_model->setTotalAmount(kTotal);
    run(steps);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(int(m_model->followTotal(total)), followed);
    QCOMPARE(m_model->totalAmount(), total);
    QCOMPARE(this->values(), values);
    QCOMPARE(m_model->validate(), validation);
    int sum = 0;
    for (int value : values)
        sum += value;
    QCOMPARE(m_model->extraAmount(), std::max(0, sum - total));
}

void tst_PaymentTypeViewModel::clearingRows()
{
    updateAndWait(kClient, false, 0);
    m_model->setTotalAmount(kTotal);
    run({QStringLiteral("tap Наличные"), QStringLiteral("type Наличные 70000"), QStringLiteral("tap Бонусы")});
    QCOMPARE(values(), (QList<int>{70000, 0, 30000, 0, 0}));
    const int bonus = rowOf(QStringLiteral("Бонусы"));

    // The page recomputes its bonus figures on selectedPaymentChanged: every
    // clear that changes the bonuses spent says so.
    QSignalSpy selection(m_model.get(), &PaymentTypeViewModel::selectedPaymentChanged);
    QSignalSpy extra(m_model.get(), &PaymentTypeViewModel::extraAmountChanged);
    m_model->softClear(bonus);
    QCOMPARE(m_model->data(m_model->index(bonus), PaymentTypeViewModel::IsSelectedRole), QVariant(true));
    QCOMPARE(m_model->data(m_model->index(bonus), PaymentTypeViewModel::IsCurrentRole), QVariant(true));
    QCOMPARE(m_model->getBonusCount(), 0);
    QCOMPARE(selection.size(), 1);
    QCOMPARE(extra.size(), 1);

    run({QStringLiteral("type Бонусы 10000")});
    QCOMPARE(m_model->getBonusCount(), 10000);
    QCOMPARE(selection.size(), 2);
    m_model->clearByIndex(bonus);
    QCOMPARE(m_model->data(m_model->index(bonus), PaymentTypeViewModel::IsSelectedRole), QVariant(false));
    QCOMPARE(m_model->data(m_model->index(bonus), PaymentTypeViewModel::IsCurrentRole), QVariant(false));
    QCOMPARE(m_model->getBonusCount(), 0);
    QCOMPARE(selection.size(), 3);

    m_model->clear();
    QCOMPARE(values(), (QList<int>{0, 0, 0, 0, 0}));
    QCOMPARE(m_model->validate(), QStringLiteral("Тип оплаты не выбран"));
    m_model->clearByIndex(-1);
    m_model->clearByIndex(m_model->rowCount());
    m_model->softClear(m_model->rowCount());
}

void tst_PaymentTypeViewModel::jsonForFlow()
{
    updateAndWait(kClient, false, 7);
    m_model->setTotalAmount(kTotal);
    QCOMPARE(m_model->getJsonForFlow(), QJsonArray());
    run({QStringLiteral("tap Бонусы"), QStringLiteral("type Бонусы 10000"), QStringLiteral("tap Наличные"),
         QStringLiteral("type Наличные 40000"), QStringLiteral("tap Карта")});
    const QByteArray json = QJsonDocument(m_model->getJsonForFlow()).toJson(QJsonDocument::Compact);
    QCOMPARE(json, QByteArray(R"([{"enableFiskal":true,"type":"cash","typeId":1,"value":40000},)"
                              R"({"enableFiskal":true,"type":"cashless","typeId":2,"value":50000}])"));
    QCOMPARE(m_model->getBonusCount(), 10000);
    QCOMPARE(m_model->selectChanges(), 0);
}

QTEST_MAIN(tst_PaymentTypeViewModel)
#include "tst_paymenttypeviewmodel.moc"
