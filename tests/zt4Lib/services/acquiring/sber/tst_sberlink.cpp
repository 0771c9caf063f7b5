#include "services/acquiring/sber/TcpDriverSber.h"
#include "services/acquiring/sber/TlvBuilder.h"

#include "SberTerminalStandin.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using Standin = SberTerminalStandin;
Q_DECLARE_METATYPE(SberTerminalStandin::Reply)

namespace {

constexpr int payMs = 400;
constexpr int tlvMs = 250;

QByteArray requestFrame(const QByteArray &code)
{
    TlvBuilder body;
    body.addTag(QByteArray::fromHex("01"), code);
    body.addTag(QByteArray::fromHex("02"), "1");
    body.addTagBCDNumber(QByteArray::fromHex("04"), 1050);
    return QByteArray::fromHex("00") + char(body.encodedLength() + 2) + QByteArray::fromHex("96f2")
           + body.getAsByteArray();
}

Standin::Reply steps(std::initializer_list<QByteArray> chunks, int gapMs = 30)
{
    Standin::Reply reply;
    for (const QByteArray &chunk : chunks) {
        Standin::Step step;
        step.bytes = chunk;
        step.delayMs = reply.isEmpty() ? 0 : gapMs;
        reply.append(step);
    }
    return reply;
}

Standin::Reply closeAfter(Standin::Reply reply)
{
    Standin::Step close;
    close.close = true;
    close.delayMs = 30;
    reply.append(close);
    return reply;
}

} // namespace

// The Sber link against a terminal on 127.0.0.1: framing, the final answer
// of each operation, the answer JSON and every way an operation fails.
class TestSberLink : public QObject
{
    Q_OBJECT

    std::unique_ptr<Standin> m_terminal;
    std::unique_ptr<Sber::TcpDriver> m_link;

    void makeLink(quint16 port)
    {
        m_link = std::make_unique<Sber::TcpDriver>();
        m_link->init({{"ip", "127.0.0.1"}, {"ip_port", QString::number(port)}});
        m_link->setTimeouts(payMs, tlvMs);
    }

private Q_SLOTS:
    void init()
    {
        m_terminal = std::make_unique<Standin>();
        QVERIFY(m_terminal->listen());
        makeLink(m_terminal->port());
    }
    void cleanup()
    {
        m_link.reset();
        m_terminal.reset();
    }

    void exchange_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<Standin::Reply>("reply");
        QTest::addColumn<bool>("finished");
        QTest::addColumn<QJsonObject>("answer");

        const QString slip = QStringLiteral("ОПЛАТА\nОДОБРЕНО");
        const QByteArray approval = Standin::approval("PUR", "TX-77", 1050, slip);
        const QJsonObject approved{{"operation", "purchase"}, {"transactionId", "TX-77"}, {"transactionSum", 10.5},
                                   {"print_lines", slip},     {"result", true}};
        const QByteArray status = Standin::frame({{"81", "STA"}, {"83", "X"}});

        QTest::newRow("approval in one chunk") << "purchase" << steps({approval}) << true << approved;
        QTest::newRow("approval split 5 + rest")
            << "purchase" << steps({approval.left(5), approval.mid(5)}) << true << approved;
        QTest::newRow("approval in three chunks")
            << "purchase" << steps({approval.left(1), approval.mid(1, 9), approval.mid(10)}) << true << approved;
        QTest::newRow("status message first") << "purchase" << steps({status, approval}) << true << approved;
        QTest::newRow("status and approval glued") << "purchase" << steps({status + approval}) << true << approved;
        QTest::newRow("frame boundary inside a chunk")
            << "purchase" << steps({status + approval.left(3), approval.mid(3)}) << true << approved;
        QTest::newRow("refund answered REF")
            << "refund" << steps({Standin::approval("REF", "TX-77", 1050, slip)}) << true
            << QJsonObject{{"operation", "refund"}, {"transactionId", "TX-77"}, {"transactionSum", 10.5},
                           {"print_lines", slip},   {"result", true}};
        QTest::newRow("purchase answered VOI")
            << "purchase" << steps({Standin::refusal("VOI", "00")}) << true
            << QJsonObject{{"operation", "purchase"}, {"result", true}, {"print_lines", ""}};
        QTest::newRow("refusal")
            << "purchase" << steps({Standin::refusal("PUR", "05")}) << true
            << QJsonObject{{"operation", "purchase"},
                           {"result", false},
                           {"errorCode", "3035"},
                           {"errorString", "Ошибка сервисной операции"}};
        QTest::newRow("no response code")
            << "purchase" << steps({Standin::withoutCode("PUR")}) << true
            << QJsonObject{{"operation", "purchase"},
                           {"transactionId", "T-1"},
                           {"result", false},
                           {"errorCode", -94},
                           {"errorString", "Нет кода ответа"}};
        QTest::newRow("reconciliation")
            << "compare" << steps({Standin::approval("SRV", "", 0, QStringLiteral("СВЕРКА"))}) << true
            << QJsonObject{{"operation", "compare"}, {"transactionId", ""}, {"transactionSum", 0},
                           {"print_lines", "СВЕРКА"}, {"result", true}};
        QTest::newRow("reconciliation is not ended by PUR")
            << "compare" << steps({approval}) << false << QJsonObject();
        QTest::newRow("silence") << "purchase" << Standin::Reply() << false << QJsonObject();
        QTest::newRow("silent reconciliation") << "compare" << Standin::Reply() << false << QJsonObject();
        QTest::newRow("half an answer") << "purchase" << steps({approval.left(8)}) << false << QJsonObject();
        QTest::newRow("status, then silence") << "purchase" << steps({status}) << false << QJsonObject();
        QTest::newRow("early close") << "purchase" << closeAfter(steps({status})) << false << QJsonObject();
        QTest::newRow("close without a word") << "purchase" << closeAfter({}) << false << QJsonObject();
    }
    void exchange()
    {
        QFETCH(QString, operation);
        QFETCH(Standin::Reply, reply);
        QFETCH(bool, finished);
        QFETCH(QJsonObject, answer);

        m_terminal->enqueue(reply);
        QSignalSpy done(m_link.get(), &Sber::IDriver::finished);
        QSignalSpy failed(m_link.get(), &Sber::IDriver::failed);
        const QByteArray request = requestFrame(operation == "compare" ? "SRV" : "PUR");
        m_link->pushMessage(request, operation);

        QVERIFY(QTest::qWaitFor([&] { return done.size() + failed.size() > 0; }, 5000));
        QCOMPARE(done.size(), finished ? 1 : 0);
        QCOMPARE(failed.size(), finished ? 0 : 1);
        if (finished)
            QCOMPARE(m_link->lastResult(), answer);
        QCOMPARE(m_terminal->rawRequests(), QList<QByteArray>{request});

        // Nothing more arrives once the operation has ended: no stray time-out.
        QTRY_COMPARE(done.size() + failed.size(), 1);
    }

    // Each request goes over a fresh connection, even while the last one is open.
    void freshConnectionPerRequest()
    {
        m_terminal->enqueue(steps({Standin::refusal("PUR", "05")}));
        m_terminal->enqueue(steps({Standin::approval("PUR", "2", 100, "ok")}));
        QSignalSpy done(m_link.get(), &Sber::IDriver::finished);
        m_link->pushMessage(requestFrame("PUR"), "purchase");
        QVERIFY(done.wait(30000));
        QVERIFY(m_link->isConnected());
        m_link->pushMessage(requestFrame("PUR"), "purchase");
        QVERIFY(done.wait(30000));
        QCOMPARE(m_link->lastResult().value("transactionId").toString(), QStringLiteral("2"));
        QCOMPARE(m_terminal->connectionCount(), 2);
    }

    void unreachableTerminal()
    {
        const quint16 port = m_terminal->port();
        m_terminal.reset();
        makeLink(port);
        QSignalSpy failed(m_link.get(), &Sber::IDriver::failed);
        m_link->pushMessage(requestFrame("PUR"), "purchase");
        QVERIFY(failed.wait(30000));
        QVERIFY(!m_link->testHost());
    }

    void emptyFrameFailsAtOnce()
    {
        QSignalSpy failed(m_link.get(), &Sber::IDriver::failed);
        m_link->pushMessage({}, "purchase");
        QCOMPARE(failed.size(), 1);
        QVERIFY(m_link->testHost());
        QVERIFY(!m_link->isConnected());
    }

    void addressFromDeviceJson_data()
    {
        QTest::addColumn<QJsonValue>("port");
        QTest::addColumn<int>("expected");
        QTest::newRow("text") << QJsonValue("8888") << 8888;
        QTest::newRow("number") << QJsonValue(8888) << 0;
        QTest::newRow("not a number") << QJsonValue("88a") << 0;
    }
    void addressFromDeviceJson()
    {
        QFETCH(QJsonValue, port);
        QFETCH(int, expected);
        Sber::TcpDriver link;
        link.init({{"ip", "10.0.0.5"}, {"ip_port", port}});
        QCOMPARE(link.host(), QStringLiteral("10.0.0.5"));
        QCOMPARE(int(link.port()), expected);
        QCOMPARE(link.timeoutForPay(), 120000);
        QCOMPARE(link.timeoutForTlvb(), 30000);
    }
};

QTEST_MAIN(TestSberLink)
#include "tst_sberlink.moc"
