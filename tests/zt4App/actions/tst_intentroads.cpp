#include "CorePageServices.h"
#include "PaymentControllers.h"
#include "StandinRoad.h"
#include "pages/paymentpage/models/PaymentTypeViewModel.h"
#include "services/acquiring/AcquiringService.h"
#include "support/PaymentFixtures.h"

#include "AcquiringLedger.h"
#include "SberTerminalStandin.h"

#include <QSignalSpy>
#include <QTest>

namespace {
const QString kOrder = TestSupport::fixtureUuid('o', 1);
const QString kReceipt = TestSupport::fixtureUuid('a', 1);
constexpr int kDue = 10000;
} // namespace

// The "intent" payment schema through the real flows into point.db, on the simulated register and
// the card terminal stand-in: paying prints the receipt first and puts the pay-or-cancel panel over
// the locked split; "  Подтвердить оплату  " takes the card and ends the page, "Изменить способ
// оплаты" gives the receipt back with a return receipt and frees the split.
class TestIntentRoads : public QObject, public PaymentTestCase
{
    Q_OBJECT

    StandinRoad m_road;
    std::unique_ptr<PaymentControllers> m_pages;
    std::unique_ptr<SberTerminalStandin> m_terminal;
    std::unique_ptr<AcquiringLedger> m_ledger;

    QObject *item(const char *name) const { return m_road.item(name); }
    QVariant prop(const char *name, const char *property) const { return m_road.prop(name, property); }
    bool endedNormally() { return m_road.endedNormally(); }
    QByteArray told() const { return m_road.told(); }

    void start(const QString &name)
    {
        Pages pages{};
        pages.menuPage = &m_pages->menu;
        pages.paymentPage = &m_pages->payment;
        m_road.start(name, &core(), &env(), pages, corePageServices(core().services()));
    }

    // The whole sum on the card, as the cashier puts it on the split.
    bool cardChosen()
    {
        PaymentTypeViewModel *types = m_pages->payment.paymentTypeViewModel();
        if (!TestSupport::waitFor(types->update(QString(), false, kLegalEntity), 30000))
            return false;
        types->setTotalAmount(kDue);
        for (int row = 0; row < types->rowCount(); ++row) {
            const QModelIndex index = types->index(row, 0);
            if (index.data(PaymentTypeViewModel::IdRole).toInt() == SellFixtures::Card)
                return types->setData(index, true, PaymentTypeViewModel::IsSelectedRole)
                       && (index.data(PaymentTypeViewModel::ValueRole).toInt() == kDue
                           || types->setData(index, kDue, PaymentTypeViewModel::ValueRole));
        }
        for (int row = 0; row < types->rowCount(); ++row)
            qWarning() << "offered" << types->index(row, 0).data(PaymentTypeViewModel::IdRole)
                       << types->index(row, 0).data(PaymentTypeViewModel::TypeRole);
        return false;
    }

    bool panelOverLockedSplit() const
    {
        return prop("paymentpage.payOrCancel", "visible").toBool() && !prop("paymentpage.view", "enabled").toBool()
               && !prop("paymentpage.numpad", "enabled").toBool();
    }

    bool splitFree() const
    {
        return !prop("paymentpage.payOrCancel", "visible").toBool() && prop("paymentpage.view", "enabled").toBool()
               && prop("paymentpage.numpad", "enabled").toBool() && !prop("paymentpage.waiter", "visible").toBool();
    }

    // Pays as the numpad's button does: the receipt is printed, not yet paid.
    bool printedBeforePayment()
    {
        if (!cardChosen())
            return false;
        start(QStringLiteral("create_payment_clicked"));
        if (!endedNormally()) {
            qWarning() << "the payment did not end";
            return false;
        }
        if (flagsOf(kReceipt) != QStringLiteral("0 1 1") || m_register->sales().size() != 1 || !m_ledger->lines().isEmpty()) {
            qWarning() << flagsOf(kReceipt) << m_register->sales().size() << m_ledger->lines() << told();
            return false;
        }
        return QTest::qWaitFor([this] { return panelOverLockedSplit(); }, 30000);
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(renew());
        QVERIFY(preparePoint());
        PointConfig point = env().pointConfig.value();
        point.payment_schema = QStringLiteral("intent");
        env().pointConfig.set(point);
        QVERIFY(selectNewOrder(kOrder));
        QVERIFY(addSale(kOrder, kReceipt, {kDue}));
        // The card as the back office sends it: a cashless type, which the register knows.
        QVERIFY(exec(QStringLiteral("UPDATE payment_type SET type = 'cashless' WHERE id = ?"), {int(SellFixtures::Card)}));
        QVERIFY(TestSupport::waitFor(env().paymentTypeModel.update(), 30000));

        m_ledger = std::make_unique<AcquiringLedger>();
        m_terminal = std::make_unique<SberTerminalStandin>();
        QVERIFY(m_terminal->listen());
        m_terminal->setResponder(m_ledger->sber());
        auto *acquiring = static_cast<AcquiringService *>(core().services().acquiringService);
        const QJsonObject terminal{{"type", "sber"}, {"name", "Сбер"}, {"legal_entity_id", kLegalEntity},
                                   {"payment_type_id", int(SellFixtures::Card)}, {"interface", "tcp/ip"},
                                   {"ip", "127.0.0.1"}, {"ip_port", QString::number(m_terminal->port())}};
        QVERIFY(TestSupport::waitFor(acquiring->factory()->upsert(terminal), 30000));

        const QString failed = m_road.load();
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        item("paymentpage")->setProperty("visible", true);
        m_pages = std::make_unique<PaymentControllers>(&env(), corePageServices(core().services()));
    }

    void cleanup()
    {
        m_road.dropAction();
        m_pages.reset();
        m_road.unload();
        m_terminal.reset();
        m_ledger.reset();
        drop();
    }

    // The card is charged once on the terminal, the receipt is paid, the order closes and the page ends.
    void confirmedByCard()
    {
        QVERIFY(printedBeforePayment());
        QSignalSpy finished(item("paymentpage"), SIGNAL(paymentFinished()));
        start(QStringLiteral("printed_receipt_payment_clicked"));
        QVERIFY2(endedNormally(), told().constData());
        QCOMPARE(m_ledger->lines(), QStringList{QStringLiteral("charge %1").arg(kDue)});
        QCOMPARE(flagsOf(kReceipt), QStringLiteral("1 1 1"));
        QCOMPARE(scalar(QStringLiteral("SELECT is_paid || ' ' || is_closed FROM `order` WHERE uuid = ?"), {kOrder}).toString(),
                 QStringLiteral("1 1"));
        QCOMPARE(m_register->sales().size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
        QVERIFY(splitFree());
        QCOMPARE(prop("main.status_dialog", "shown").toInt(), 0);
    }

    // The printed receipt is given back on the register; nothing is charged and the split is free again.
    void changedPaymentType()
    {
        QVERIFY(printedBeforePayment());
        QSignalSpy finished(item("paymentpage"), SIGNAL(paymentFinished()));
        start(QStringLiteral("printed_receipt_cancel_clicked"));
        QVERIFY2(endedNormally(), told().constData());
        QCOMPARE(m_register->sales().size(), 2);
        QCOMPARE(rows(QStringLiteral("SELECT type FROM receipt_fiscal WHERE receipt_uuid = '%1' ORDER BY rowid").arg(kReceipt)).last(),
                 QStringLiteral("sellReturnCorrection"));
        QCOMPARE(flagsOf(kReceipt), QStringLiteral("0 1 0"));
        QVERIFY(m_ledger->lines().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(splitFree(), 30000);
        QVERIFY(prop("paymentpage.payOrCancel", "enabled").toBool());
        QCOMPARE(finished.size(), 0);
        QCOMPARE(prop("main.status_dialog", "shown").toInt(), 0);
    }

    // The page ends on the stored order: the window's copy of it may still read unpaid when the
    // payment's last step answers.
    void aStoredPaidOrderEndsThePage()
    {
        QVERIFY(exec(QStringLiteral("UPDATE receipt SET is_paid = 1, is_printed = 1, is_fiscal = 1 WHERE uuid = ?"), {kReceipt}));
        QVERIFY(exec(QStringLiteral("UPDATE `order` SET is_paid = 1, is_closed = 1 WHERE uuid = ?"), {kOrder}));
        QVERIFY(!env().order.value().is_paid);
        QSignalSpy finished(item("paymentpage"), SIGNAL(paymentFinished()));
        start(QStringLiteral("filter_receipt_item_action"));
        QVERIFY2(endedNormally(), told().constData());
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
    }
};

QTEST_MAIN(TestIntentRoads)
#include "tst_intentroads.moc"
