#include "core/Logger.h"
#include "core/PoolWork.h"
#include "services/syncDB/RelayedMessages.h"
#include "support/MigratedPointDatabase.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <functional>
#include <memory>

// The messages a terminal keeps to pass on to the back office, in the real point database: carried
// until the office took them, then kept a while for their sender's catch-up and never carried again;
// the table bounded while the office is away too, never losing an untaken message unlogged.
class TestRelayedMessages : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSupport::MigratedPointDatabase> m_db;
    qint64 m_sealedAt = 0;

    // A proven change message of the sender, about `bytes` long, sealed after the ones before.
    QByteArray message(const QString &sender, int bytes = 1000)
    {
        ++m_sealedAt;
        const QJsonObject object{
            {"from", sender},
            {"content", QJsonObject{{"order", QJsonArray{QJsonObject{{"comment", QString(bytes, QLatin1Char('x'))}}}}}},
            {"seal", QStringLiteral("zs2 00000000000000%1 1 1 %2 c2ln").arg(m_sealedAt % 100, 2, 10, QLatin1Char('0')).arg(m_sealedAt)}};
        return QJsonDocument(object).toJson(QJsonDocument::Compact);
    }
    static QString sealOf(const QByteArray &payload)
    {
        return QJsonDocument::fromJson(payload).object().value(QStringLiteral("seal")).toString();
    }
    bool keep(const QString &sender, const QByteArray &payload, bool passOn = true)
    {
        return TestSupport::waitFor(RelayedMessages::keep(sender, payload, passOn));
    }
    // On a pool thread's connection, as the exchange and the catch-up run them.
    template<typename Work>
    auto onPool(Work work)
    {
        auto future = PoolWork::run(QThreadPool::globalInstance(), std::move(work));
        TestSupport::waitFor(future);
        return future.result();
    }
    QStringList unsentSeals()
    {
        return onPool([] { return RelayedMessages::unsent(64 * 1024 * 1024).seals; });
    }
    QList<QByteArray> of(const QString &sender, qint64 bound = 64 * 1024 * 1024)
    {
        return onPool([sender, bound] { return RelayedMessages::of(sender, bound); });
    }
    void taken(const QStringList &seals)
    {
        onPool([seals] {
            RelayedMessages::taken(seals);
            return true;
        });
    }
    void bound(const RelayedMessages::Bounds &bounds, qint64 now)
    {
        onPool([bounds, now] {
            RelayedMessages::bound(bounds, now);
            return true;
        });
    }

private Q_SLOTS:
    void init()
    {
        m_db = std::make_unique<TestSupport::MigratedPointDatabase>();
        QVERIFY(m_db->isValid());
        m_sealedAt = 0;
    }
    void cleanup() { m_db.reset(); }

    // What the office took is never carried again, yet its sender has it back, taken or not, in the
    // order it sealed them, the latest within the answer's bound; a message with nothing for the
    // office (its money writes alone) is never carried.
    void aTakenMessageStaysForItsSenderAlone()
    {
        const QByteArray first = message(QStringLiteral("tr-bar"));
        const QByteArray other = message(QStringLiteral("tr-hall"));
        const QByteArray second = message(QStringLiteral("tr-bar"));
        const QByteArray writes = QJsonDocument(QJsonObject{{"from", "tr-bar"}, {"content", QJsonObject()}, {"writes", 4},
                                                            {"seal", "zs2 00000000000000ff 9 9 99 c2ln"}})
                                      .toJson(QJsonDocument::Compact);
        for (const QByteArray &payload : {second, other, first})
            QVERIFY(keep(QJsonDocument::fromJson(payload).object().value("from").toString(), payload));
        QVERIFY(keep(QStringLiteral("tr-bar"), writes, false));
        QCOMPARE(unsentSeals(), (QStringList{sealOf(first), sealOf(other), sealOf(second)}));

        taken({sealOf(first), sealOf(other)});
        QCOMPARE(unsentSeals(), QStringList{sealOf(second)});
        // Heard again after it was taken: still taken.
        QVERIFY(keep(QStringLiteral("tr-bar"), first));
        QCOMPARE(unsentSeals(), QStringList{sealOf(second)});
        QCOMPARE(of(QStringLiteral("tr-bar")), (QList<QByteArray>{first, second, writes}));
        QCOMPARE(of(QStringLiteral("tr-hall")), QList<QByteArray>{other});
        // The latest first within the bound; one at least.
        QCOMPARE(of(QStringLiteral("tr-bar"), second.size() + writes.size()), (QList<QByteArray>{second, writes}));
        QCOMPARE(of(QStringLiteral("tr-bar"), 1), QList<QByteArray>{writes});
    }

    // A taken message goes after its days, or once the taken ones hold more than their bytes, the
    // earliest taken first; an untaken one stays whatever its age.
    void takenMessagesAreBounded()
    {
        QList<QByteArray> messages;
        for (int i = 0; i < 4; ++i) {
            messages << message(QStringLiteral("tr-bar"));
            QVERIFY(keep(QStringLiteral("tr-bar"), messages.last()));
        }
        for (int i = 0; i < 3; ++i)
            taken({sealOf(messages.at(i))});
        RelayedMessages::Bounds bounds;
        bounds.takenBytes = 2 * messages.first().size() + 10;
        bound(bounds, QDateTime::currentMSecsSinceEpoch());
        // Three taken over the bound of two: the first taken goes.
        QCOMPARE(of(QStringLiteral("tr-bar")), (QList<QByteArray>{messages.at(1), messages.at(2), messages.at(3)}));
        QCOMPARE(unsentSeals(), QStringList{sealOf(messages.at(3))});

        bound(RelayedMessages::Bounds{}, QDateTime::currentMSecsSinceEpoch() + RelayedMessages::Bounds{}.takenForMs + 60000);
        QCOMPARE(of(QStringLiteral("tr-bar")), QList<QByteArray>{messages.at(3)});
        QCOMPARE(unsentSeals(), QStringList{sealOf(messages.at(3))});
    }

    // With the office away the untaken ones hold at most their bytes: the sender holding the most loses
    // its oldest, and each one dropped is logged; the others' sales stay.
    void untakenMessagesAreBoundedAndLogged()
    {
        TestSupport::LogCapture log;
        QList<QByteArray> flood;
        for (int i = 0; i < 6; ++i) {
            flood << message(QStringLiteral("tr-flood"));
            QVERIFY(keep(QStringLiteral("tr-flood"), flood.last()));
        }
        const QByteArray sale = message(QStringLiteral("tr-bar"));
        QVERIFY(keep(QStringLiteral("tr-bar"), sale));
        const QByteArray late = message(QStringLiteral("tr-hall"));
        QVERIFY(keep(QStringLiteral("tr-hall"), late));
        RelayedMessages::Bounds bounds;
        bounds.untakenBytes = 5 * sale.size() + 10;
        bound(bounds, QDateTime::currentMSecsSinceEpoch());
        QCOMPARE(unsentSeals(), (QStringList{sealOf(flood.at(3)), sealOf(flood.at(4)), sealOf(flood.at(5)), sealOf(sale),
                                             sealOf(late)}));
        QStringList told;
        for (const TestSupport::LogCapture::Line &line : log.lines(Logger::Warning)) {
            if (line.text.contains(QStringLiteral("not yet taken by the back office")))
                told << line.text;
        }
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.first().startsWith(QStringLiteral("3 messages of tr-flood (%1 bytes").arg(flood.at(0).size() + flood.at(1).size() + flood.at(2).size())),
                 qPrintable(told.first()));
    }
};

QTEST_GUILESS_MAIN(TestRelayedMessages)
#include "tst_relayedmessages.moc"
