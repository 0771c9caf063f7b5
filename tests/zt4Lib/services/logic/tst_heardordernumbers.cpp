#include "services/mqtt/MqttEntitiesUpdater.h"
#include "services/mqtt/MqttSyncDBService.h"
#include "support/FlowTestCase.h"
#include "support/PointFiles.h"

#include <QTest>

// Two terminals of one point, each with its own point database, open an order
// in the same moment, before either has heard of the other's: both draw the
// shift's next number. Once each has heard the other's order, the later one
// (by creation time, then uuid) is numbered anew on both, the same way, and
// the open orders of the point never show one number.
class TestHeardOrderNumbers : public QObject, public FlowTestCase
{
    Q_OBJECT

    static inline const QString kFromA = QStringLiteral("tr-aaaa");
    static inline const QString kFromB = QStringLiteral("tr-bbbb");
    QString m_pathA;
    QString m_pathB;
    qlonglong m_sentA = 0;
    qlonglong m_sentB = 0;

    void use(const QString &path) { QVERIFY(PointFiles::use(db(), path)); }
    QJsonObject message(qlonglong *sent) { return PointFiles::queuedAfter(db(), sent); }

    // As a peer's message reaches this terminal: through its own updater, so that
    // whatever follows a received order follows here too.
    void hear(const QJsonObject &content, const QString &from)
    {
        QVERIFY(!content.isEmpty());
        QVERIFY(TestSupport::waitFor(core().mqttSyncDBService()->updater()->update(content, from), 30000));
        TestSupport::settlePoolWork();
    }

    // The open orders of the shift, "uuid:number", by uuid.
    QStringList numbers() const
    {
        return rows(QStringLiteral("SELECT uuid || ':' || number FROM `order` WHERE shift_uuid = '%1' "
                                   "AND deleted_at IS NULL ORDER BY uuid")
                        .arg(kShift));
    }

    int distinctNumbers() const
    {
        return scalar(QStringLiteral("SELECT COUNT(DISTINCT number) FROM `order` WHERE shift_uuid = ?"), {kShift})
            .toInt();
    }

    QString createOrder()
    {
        const QVariantList answer = dispatch(QStringLiteral("create_order"), {});
        return answer.isEmpty() ? env().order.value().uuid : QString();
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(renew());
        logIn();
        QVERIFY(openShift());
        m_pathA = db().databaseName();
        m_pathB = m_pathA + QStringLiteral(".b");
        QVERIFY(exec(QStringLiteral("VACUUM INTO ?"), {m_pathB}));
        m_sentA = m_sentB = scalar(QStringLiteral("SELECT ifnull(max(rowid), 0) FROM sync")).toLongLong();
    }

    void cleanup()
    {
        use(m_pathA);
        drop();
    }

    void twoOrdersOpenedInOneMoment()
    {
        use(m_pathA);
        const QString onA = createOrder();
        QVERIFY(!onA.isEmpty());
        const QJsonObject fromA = message(&m_sentA);
        use(m_pathB);
        const QString onB = createOrder();
        QVERIFY(!onB.isEmpty());
        const QJsonObject fromB = message(&m_sentB);
        // Both drew the first number.
        QCOMPARE(scalar(QStringLiteral("SELECT number FROM `order` WHERE uuid = ?"), {onB}).toInt(), 1);
        // Created in one second or not, the earlier one, then the lower uuid, keeps it.
        const qint64 atB = scalar(QStringLiteral("SELECT created_at FROM `order` WHERE uuid = ?"), {onB}).toLongLong();
        use(m_pathA);
        const qint64 atA = scalar(QStringLiteral("SELECT created_at FROM `order` WHERE uuid = ?"), {onA}).toLongLong();
        const bool aFirst = atA < atB || (atA == atB && onA < onB);
        const QStringList expected = (QStringList{QStringLiteral("%1:%2").arg(onA).arg(aFirst ? 1 : 2),
                                                  QStringLiteral("%1:%2").arg(onB).arg(aFirst ? 2 : 1)});
        auto sorted = [](QStringList list) {
            list.sort();
            return list;
        };

        // Each hears the other's order and numbers the later one anew.
        use(m_pathB);
        hear(fromA, kFromA);
        QTRY_COMPARE_WITH_TIMEOUT(numbers(), sorted(expected), 30000);
        const QJsonObject renumberedOnB = message(&m_sentB);
        use(m_pathA);
        hear(fromB, kFromB);
        QTRY_COMPARE_WITH_TIMEOUT(numbers(), sorted(expected), 30000);
        const QJsonObject renumberedOnA = message(&m_sentA);
        // The new number is queued as an edit of the order, for the other terminals and the back office.
        const QJsonArray queued = renumberedOnA.value(QStringLiteral("order")).toArray();
        QCOMPARE(queued.size(), 1);
        QCOMPARE(queued.first()[QStringLiteral("uuid")].toString(), aFirst ? onB : onA);
        QCOMPARE(queued.first()[QStringLiteral("number")].toInt(), 2);

        // Their changes crossing leave both as they are; the next order on either is the third.
        hear(renumberedOnB, kFromB);
        QCOMPARE(numbers(), sorted(expected));
        use(m_pathB);
        hear(renumberedOnA, kFromA);
        QCOMPARE(numbers(), sorted(expected));
        const QString next = createOrder();
        QCOMPARE(scalar(QStringLiteral("SELECT number FROM `order` WHERE uuid = ?"), {next}).toInt(), 3);
        QCOMPARE(distinctNumbers(), 3);
    }

    // A number shared with a closed order, or with a removed one, leaves both as they are:
    // they are not open at once, and what was printed or paid under a number keeps it.
    void onlyOpenOrdersAreNumberedApart_data()
    {
        QTest::addColumn<QString>("column");
        QTest::newRow("closed") << "is_closed = 1";
        QTest::newRow("removed") << "deleted_at = 1700000500";
    }
    void onlyOpenOrdersAreNumberedApart()
    {
        QFETCH(QString, column);
        use(m_pathA);
        const QString onA = createOrder();
        const QJsonObject fromA = message(&m_sentA);
        use(m_pathB);
        const QString onB = createOrder();
        message(&m_sentB);
        QVERIFY(exec(QStringLiteral("UPDATE `order` SET %1 WHERE uuid = ?").arg(column), {onB}));
        hear(fromA, kFromA);
        QVERIFY(TestSupport::waitFor(core().heardOrderNumbers()->heard(), 30000));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM `order` WHERE number = 1")).toInt(), 2);
        QVERIFY(message(&m_sentB).value(QStringLiteral("order")).toArray().isEmpty());
        QVERIFY(!onA.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestHeardOrderNumbers)
#include "tst_heardordernumbers.moc"
