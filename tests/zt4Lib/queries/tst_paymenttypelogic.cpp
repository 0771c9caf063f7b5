#include "queries/DepartmentLogic.h"
#include "queries/PaymentTypeLogic.h"

#include "support/QueryFixtures.h"
#include "support/QueryTestCase.h"

#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

using namespace QueryFixtures;

namespace {

const qint64 t0 = 1700000000;

template <typename Record>
QList<int> idsOf(const QList<Record> &records)
{
    QList<int> ids;
    for (const Record &record : records)
        ids << record.id;
    return ids;
}

QList<int> sorted(QList<int> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

// Payment types and departments: lists whatever key the object holds.
class TestPaymentTypeLogic : public QObject, public QueryTestCase
{
    Q_OBJECT

    bool buildRows()
    {
        const QList<PaymentTypeRow> types{
            {.id = 1},
            {.id = 2, .type = "card"},
            {.id = 3, .active = false},
            {.id = 4, .deletedAt = t0},
            {.id = 5, .type = "Cash", .fiscal = false},
            {.id = 6, .type = "card", .active = false, .deletedAt = t0},
        };
        bool ok = true;
        for (const PaymentTypeRow &row : types)
            ok = ok && addPaymentType(db(), row);
        return ok && addDepartment(db(), 3, QStringLiteral("Бар")) && addDepartment(db(), 1, QStringLiteral("Кухня"))
            && addDepartment(db(), 2, QStringLiteral("Склад"), t0);
    }

private Q_SLOTS:
    void init() { QVERIFY(renew()); }
    void cleanup() { drop(); }

    void idsOfAKind_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QList<int>>("ids");

        QTest::newRow("cash, inactive and soft-deleted included") << "cash" << QList<int>{1, 3, 4};
        QTest::newRow("case counts") << "Cash" << QList<int>{5};
        QTest::newRow("card") << "card" << QList<int>{2, 6};
        QTest::newRow("a kind no row has") << "crypto" << QList<int>{};
        QTest::newRow("empty kind") << "" << QList<int>{};
    }

    void idsOfAKind()
    {
        QFETCH(QString, type);
        QFETCH(QList<int>, ids);
        QVERIFY(buildRows());

        for (int key : {0, 4})
            QCOMPARE(sorted(answer(PaymentTypeLogic(key).paymentTypesId(type))), ids);
    }

    void activeTypesAndLiveDepartments()
    {
        QVERIFY(buildRows());

        for (int key : {0, 3, 99}) {
            const QList<PaymentType> types = answer(PaymentTypeLogic(key).types());
            QCOMPARE(sorted(idsOf(types)), (QList<int>{1, 2, 5}));
            QCOMPARE(sorted(idsOf(answer(DepartmentLogic(key).departments()))), (QList<int>{1, 3}));
        }
        const QList<PaymentType> types = answer(PaymentTypeLogic(0).types());
        const auto cash = std::find_if(types.cbegin(), types.cend(), [](const PaymentType &t) { return t.id == 1; });
        const auto upper = std::find_if(types.cbegin(), types.cend(), [](const PaymentType &t) { return t.id == 5; });
        QVERIFY(cash->is_fiscal);
        QVERIFY(!upper->is_fiscal);
        QCOMPARE(upper->type, QStringLiteral("Cash"));
        QCOMPARE(upper->name, QStringLiteral("Оплата 5"));

        const QList<Department> departments = answer(DepartmentLogic(0).departments());
        QCOMPARE(departments.size(), 2);
        QStringList names{departments.at(0).name, departments.at(1).name};
        names.sort();
        QCOMPARE(names, (QStringList{"Бар", "Кухня"}));

        QVERIFY(db().exec(QStringLiteral("UPDATE payment_type SET is_active = 0")));
        QVERIFY(db().exec(QStringLiteral("UPDATE department SET deleted_at = ?"), {t0}));
        QVERIFY(answer(PaymentTypeLogic(0).types()).isEmpty());
        QVERIFY(answer(DepartmentLogic(0).departments()).isEmpty());
    }

    void answeredAtOnceOnAPoolThread()
    {
        QVERIFY(buildRows());
        const auto onPool = QtConcurrent::run([] {
            const auto types = PaymentTypeLogic(0).types();
            const auto ids = PaymentTypeLogic(0).paymentTypesId(QStringLiteral("card"));
            const auto departments = DepartmentLogic(0).departments();
            return types.isFinished() && ids.isFinished() && departments.isFinished()
                && types.result().size() == 3 && departments.result().size() == 2;
        });
        QVERIFY(answer(onPool));
    }

    void failedStatementEndsTheAnswer()
    {
        TestSupport::LogCapture log;
        QVERIFY(db().exec(QStringLiteral("DROP TABLE payment_type")));
        QVERIFY(failsWithDBException(PaymentTypeLogic(0).types()));
        QVERIFY(failsWithDBException(PaymentTypeLogic(0).paymentTypesId(QStringLiteral("cash"))));
        QVERIFY(db().exec(QStringLiteral("DROP TABLE department")));
        QVERIFY(failsWithDBException(DepartmentLogic(0).departments()));
        QVERIFY(log.lines(3).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPaymentTypeLogic)
#include "tst_paymenttypelogic.moc"
