#include "CorePageServices.h"
#include "PaymentControllers.h"
#include "StandinRoad.h"
#include "pages/paymentpage/models/PaymentTypeViewModel.h"
#include "records/PinDigest.h"
#include "services/useraccess/UserAccessService.h"
#include "support/PaymentFixtures.h"

#include <QSignalSpy>
#include <QTest>

namespace {
const QString kOrder = TestSupport::fixtureUuid('o', 1);
const QString kFirst = TestSupport::fixtureUuid('a', 1);
const QString kSecond = TestSupport::fixtureUuid('a', 2);
constexpr int kFirstDue = 6000;
constexpr int kSecondDue = 4000;
constexpr int kPaymentOrderRight = 11;
// Another user of the terminal who holds every right.
const QString kManagerPin = QStringLiteral("2222");
} // namespace

// A cashier whose payments need another user's PIN pays an order receipt by receipt through the
// real flows: the PIN given when the payment page opened serves the first payment, each further
// part-payment (and a printed receipt's answer) asks for its own, and a declined PIN pays nothing.
class TestPaymentApproval : public QObject, public PaymentTestCase
{
    Q_OBJECT

    StandinRoad m_road;
    std::unique_ptr<PaymentControllers> m_pages;

    UserAccessService *access() { return core().services().userAccessService; }
    QVariant prop(const char *name, const char *property) const { return m_road.prop(name, property); }
    bool endedNormally() { return m_road.endedNormally(); }

    void start(const QString &name)
    {
        Pages pages{};
        pages.menuPage = &m_pages->menu;
        pages.paymentPage = &m_pages->payment;
        m_road.start(name, &core(), &env(), pages, corePageServices(core().services()));
    }

    bool paid(const QString &receipt) const
    {
        return scalar(QStringLiteral("SELECT is_paid FROM receipt WHERE uuid = ?"), {receipt}).toInt() == 1;
    }

    // The receipt chosen on the info panel and its whole sum in cash, as the cashier puts it.
    bool cashFor(const QString &receipt, int due)
    {
        m_road.item("paymentpage.infoWidget")->setProperty("currentReceiptUuid", receipt);
        PaymentTypeViewModel *types = m_pages->payment.paymentTypeViewModel();
        if (!TestSupport::waitFor(types->update(QString(), true, 0), 30000))
            return false;
        types->setTotalAmount(due);
        for (int row = 0; row < types->rowCount(); ++row) {
            const QModelIndex index = types->index(row, 0);
            if (index.data(PaymentTypeViewModel::IdRole).toInt() == SellFixtures::Cash)
                return types->setData(index, true, PaymentTypeViewModel::IsSelectedRole)
                       && (index.data(PaymentTypeViewModel::ValueRole).toInt() == due
                           || types->setData(index, due, PaymentTypeViewModel::ValueRole));
        }
        return false;
    }

    void openedWithThePin(QSignalSpy &asked)
    {
        start(QStringLiteral("payment_clicked"));
        QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 1, 30000);
        QVERIFY(access()->pinCodeAccess(kManagerPin));
        QVERIFY(endedNormally());
    }

    // The payment page opened with the manager's PIN, the first receipt then paid without another;
    // the second receipt's payment waits for a PIN of its own.
    void firstPaidThenSecondAsks(QSignalSpy &asked)
    {
        openedWithThePin(asked);
        QVERIFY(cashFor(kFirst, kFirstDue));
        start(QStringLiteral("create_payment_clicked"));
        QVERIFY2(endedNormally(), m_road.told().constData());
        QCOMPARE(asked.size(), 1);
        QVERIFY2(paid(kFirst), m_road.told().constData());
        QVERIFY(!paid(kSecond));
        QCOMPARE(m_register->sales().size(), 1);

        QVERIFY(cashFor(kSecond, kSecondDue));
        start(QStringLiteral("create_payment_clicked"));
        QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 2, 30000);
        QVERIFY(!m_road.actionFinished());
        QVERIFY(!paid(kSecond));
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(renew());
        QVERIFY(preparePoint());
        QVERIFY(selectNewOrder(kOrder));
        QVERIFY(addSale(kOrder, kFirst, {kFirstDue}));
        QVERIFY(addSale(kOrder, kSecond, {kSecondDue}));
        QVERIFY(TestSupport::waitFor(env().paymentTypeModel.update(), 30000));
        QVERIFY(insert(QStringLiteral("user_general"), {{"id", 2}, {"firstname", "Мария"}, {"lastname", "Управляющая"},
                                                        {"pin", PinDigest::digest(kManagerPin)},
                                                        {"access", allRights()}, {"is_active", 1}}));
        QVERIFY(TestSupport::waitFor(env().userModel.update(), 30000));
        QString rights = allRights();
        rights[kPaymentOrderRight] = QLatin1Char('i');
        logIn(kUserId, QStringLiteral("Анна"), rights);

        const QString failed = m_road.load();
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        m_road.item("paymentpage")->setProperty("visible", true);
        m_pages = std::make_unique<PaymentControllers>(&env(), corePageServices(core().services()));
    }

    void cleanup()
    {
        m_road.dropAction();
        m_pages.reset();
        m_road.unload();
        drop();
    }

    void eachPartPaymentAsksItsApproval()
    {
        QSignalSpy asked(access(), &UserAccessService::requestAccess);
        firstPaidThenSecondAsks(asked);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(access()->pinCodeAccess(kManagerPin));
        QVERIFY2(endedNormally(), m_road.told().constData());
        QVERIFY2(paid(kSecond), m_road.told().constData());
        QCOMPARE(m_register->sales().size(), 2);
        QCOMPARE(prop("main.status_dialog", "shown").toInt(), 0);
        // The second approval was spent by its payment.
        QVERIFY(!access()->authorize({QStringLiteral("payment_order")}, kOrder));
    }

    void aDeclinedApprovalPaysNothing()
    {
        QSignalSpy asked(access(), &UserAccessService::requestAccess);
        firstPaidThenSecondAsks(asked);
        if (QTest::currentTestFailed())
            return;
        access()->reject();
        QTRY_VERIFY_WITH_TIMEOUT(m_road.actionFinished(), 30000);
        QVERIFY(TestSupport::settlePoolWork());
        QVERIFY(!paid(kSecond));
        QCOMPARE(m_register->sales().size(), 1);
        QVERIFY(prop("paymentpage.view", "enabled").toBool());
        QCOMPARE(prop("main.status_dialog", "shown").toInt(), 0);
    }

    // Under the "intent" schema the receipt is printed first; the pay-or-cancel panel's answer is
    // a payment step of its own and asks its own PIN.
    void aPrintedReceiptsAnswerAsksItsApproval()
    {
        PointConfig point = env().pointConfig.value();
        point.payment_schema = QStringLiteral("intent");
        env().pointConfig.set(point);
        QSignalSpy asked(access(), &UserAccessService::requestAccess);
        openedWithThePin(asked);
        QVERIFY(cashFor(kFirst, kFirstDue));
        start(QStringLiteral("create_payment_clicked"));
        QVERIFY2(endedNormally(), m_road.told().constData());
        QCOMPARE(asked.size(), 1);
        QCOMPARE(flagsOf(kFirst), QStringLiteral("0 1 1"));

        start(QStringLiteral("printed_receipt_cancel_clicked"));
        QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 2, 30000);
        QVERIFY(!m_road.actionFinished());
        QVERIFY(access()->pinCodeAccess(kManagerPin));
        QVERIFY2(endedNormally(), m_road.told().constData());
        QCOMPARE(flagsOf(kFirst), QStringLiteral("0 1 0"));
        QCOMPARE(m_register->sales().size(), 2);
        QCOMPARE(prop("main.status_dialog", "shown").toInt(), 0);
    }

    void withoutTheRightNothingIsPaid()
    {
        QString rights = allRights();
        rights[kPaymentOrderRight] = QLatin1Char('d');
        logIn(kUserId, QStringLiteral("Анна"), rights);
        QVERIFY(cashFor(kFirst, kFirstDue));
        start(QStringLiteral("create_payment_clicked"));
        QVERIFY(endedNormally());
        QCOMPARE(prop("main.status_dialog", "text").toString(), QStringLiteral("Недостаточно прав"));
        QVERIFY(!paid(kFirst));
        QVERIFY(m_register->sales().isEmpty());
        QVERIFY(prop("paymentpage.view", "enabled").toBool());
    }
};

QTEST_MAIN(TestPaymentApproval)
#include "tst_paymentapproval.moc"
