#include "services/api/TerminalFingerprint.h"
#include "BackofficeStandin.h"
#include "services/syncDB/HttpSyncDBService.h"
#include "support/ItemFlowTestCase.h"
#include "support/PointFiles.h"

#include <QTest>

// Two terminals of one point and the demo back office. Terminal B puts 5 % on
// the order and is killed before its exchange; terminal A then puts 10 % on it
// and sends it. Restarted, B sends its older rows: the back office keeps A's
// newer ones and answers them, B recalculates with them, and everyone ends at
// 10 %.
class TestStaleDiscount : public QObject, public ItemFlowTestCase
{
    Q_OBJECT

    static inline const QString kReceipt = TestSupport::fixtureUuid('r', 1);
    static inline const QString kLine = TestSupport::fixtureUuid('l', 1);

    QString m_pathA;
    QString m_pathB;
    std::unique_ptr<BackofficeStandin> m_office;

    void use(const QString &path) { QVERIFY(PointFiles::use(db(), path)); }

    bool discount(int percent)
    {
        return answerTexts(dispatch(QStringLiteral("change_free_discount_receipt"),
                                    {{"type", "percent"}, {"value", percent}}))
            .isEmpty();
    }

    void exchange()
    {
        HttpSyncDBService *exchange = PointFiles::exchangeWith(core(), m_office->port());
        core().api()->setHost(m_office->hostAndPort());
        // The data folder's device is registered as the terminal "fp".
        m_office->registerTerminal(TerminalFingerprint::ofDataFolder(), QStringLiteral("fp"));
        QVERIFY(TestSupport::waitFor(core().api()->requestToken(QStringLiteral("demo"), QStringLiteral("fp")), 30000));
        QVERIFY(TestSupport::waitFor(exchange->update(), 30000));
        TestSupport::settlePoolWork();
        exchange->stop();
    }

    // The receipt's percent (hundredths) and amount, and the line's share and total.
    QStringList figures() const
    {
        return rows(QStringLiteral("SELECT discount_base_percent, discount_amount FROM receipt"))
            + rows(QStringLiteral("SELECT discount_receipt, total FROM receipt_item"));
    }
    QString officePercent() const
    {
        return m_office->store()
            .row(QStringLiteral("receipt"), QStringLiteral("uuid:") + kReceipt)
            .value_or(QJsonObject())
            .value(QStringLiteral("discount_base_percent"))
            .toVariant()
            .toString();
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(setUpCore());
        QVERIFY(addReceipt(kReceipt));
        QVERIFY(addLine(kLine, kReceipt, Dish, 20000, 1));
        m_pathA = db().databaseName();
        m_pathB = m_pathA + QStringLiteral(".b");
        QVERIFY(exec(QStringLiteral("VACUUM INTO ?"), {m_pathB}));
        m_office = std::make_unique<BackofficeStandin>();
        QVERIFY(m_office->listen());
    }

    void cleanup()
    {
        m_office.reset();
        use(m_pathA);
        drop();
    }

    void theOlderDiscountNeverLandsAfterTheNewer()
    {
        use(m_pathB);
        QVERIFY(discount(5));
        const qint64 staleAt = QDateTime::currentSecsSinceEpoch();
        // A's change comes later by the clock.
        QTRY_VERIFY_WITH_TIMEOUT(QDateTime::currentSecsSinceEpoch() > staleAt, 30000);
        use(m_pathA);
        QVERIFY(discount(10));
        exchange();
        QCOMPARE(officePercent(), QStringLiteral("1000"));
        const QStringList atA = figures();

        use(m_pathB);
        exchange();
        QCOMPARE(officePercent(), QStringLiteral("1000"));
        QCOMPARE(figures(), atA);
        // What B recalculated goes out next and changes nothing at the back office or at A.
        exchange();
        QCOMPARE(officePercent(), QStringLiteral("1000"));
        use(m_pathA);
        exchange();
        QCOMPARE(figures(), atA);
    }
};

QTEST_GUILESS_MAIN(TestStaleDiscount)
#include "tst_stalediscount.moc"
