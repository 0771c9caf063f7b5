#include "services/acquiring/sber/AcquiringSber.h"
#include "services/acquiring/sber/TcpDriverSber.h"
#include "services/acquiring/sber/TlvBuilder.h"
#include "support/MigratedPointDatabase.h"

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
        // An answered operation must not race the short time-outs the silent rows need.
        if (finished)
            m_link->setTimeouts(30000, 30000);
        QSignalSpy done(m_link.get(), &Sber::IDriver::finished);
        QSignalSpy failed(m_link.get(), &Sber::IDriver::failed);
        const QByteArray request = requestFrame(operation == "compare" ? "SRV" : "PUR");
        m_link->pushMessage(request, operation);

        QVERIFY(QTest::qWaitFor([&] { return done.size() + failed.size() > 0; }, 30000));
        QCOMPARE(done.size(), finished ? 1 : 0);
        QCOMPARE(failed.size(), finished ? 0 : 1);
        if (finished)
            QCOMPARE(m_link->lastResult(), answer);
        QCOMPARE(m_terminal->rawRequests(), QList<QByteArray>{request});

        // Nothing more arrives once the operation has ended: no stray time-out.
        QTRY_COMPARE(done.size() + failed.size(), 1);
    }

    // A length field too short to cover the marker is no frame: the operation
    // fails, and the approval that follows it is not taken.
    void malformedLengthIsRefused_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<bool>("apart");
        QTest::newRow("length 0, approval glued") << QByteArray::fromHex("0000") << false;
        QTest::newRow("length 0, approval next") << QByteArray::fromHex("0000") << true;
        QTest::newRow("length 0 with a marker") << QByteArray::fromHex("000096f2") << false;
        QTest::newRow("length 1") << QByteArray::fromHex("0001") << false;
    }
    void malformedLengthIsRefused()
    {
        QFETCH(QByteArray, head);
        QFETCH(bool, apart);
        TestSupport::LogCapture log;
        const QByteArray approval = Standin::approval("PUR", "TX-77", 1050, "ok");
        m_terminal->enqueue(apart ? steps({head, approval}) : steps({head + approval}));
        m_link->setTimeouts(30000, 30000);
        QSignalSpy done(m_link.get(), &Sber::IDriver::finished);
        QSignalSpy failed(m_link.get(), &Sber::IDriver::failed);
        m_link->pushMessage(requestFrame("PUR"), "purchase");

        QVERIFY(QTest::qWaitFor([&] { return done.size() + failed.size() > 0; }, 30000));
        QCOMPARE(failed.size(), 1);
        QCOMPARE(done.size(), 0);
        QCOMPARE(m_link->lastResult(), QJsonObject());
        QVERIFY(!m_link->isConnected());
        QCOMPARE(log.lines(Logger::Critical).size(), 1);
        // Whatever the terminal still sends reaches no operation: a next operation, answered
        // in steps as far apart, ends after the terminal's last step for the failed one.
        m_terminal->enqueue(steps({approval.left(5), approval.mid(5)}));
        m_link->pushMessage(requestFrame("PUR"), "purchase");
        QVERIFY(done.wait(30000));
        QCOMPARE(done.size(), 1);
        QCOMPARE(failed.size(), 1);
    }

    // Answers of 128 bytes and more: the frame's two length bytes and the
    // long length form of its values, as the link writes them and reads them,
    // agree with the terminal's own.
    void longFrameRoundTrip_data()
    {
        QTest::addColumn<int>("frameSize");
        QTest::newRow("200 bytes") << 200;
        QTest::newRow("300 bytes") << 300;
        QTest::newRow("600 bytes") << 600;
    }
    void longFrameRoundTrip()
    {
        QFETCH(int, frameSize);
        const QString line = QStringLiteral("ОПЛАТА 10.50 ОДОБРЕНО\n");
        TlvBuilder body;
        body.addTag(QByteArray::fromHex("81"), "PUR");
        body.addTag(QByteArray::fromHex("83"), "TX-77");
        body.addTag(QByteArray::fromHex("84"), "1050");
        body.addTag(QByteArray::fromHex("9b"), "00");
        QString slip;
        for (int length = frameSize; length > 0; --length) {
            slip = line.repeated(frameSize / line.size() + 1).left(length);
            body.addTag(QByteArray::fromHex("9c"), Standin::cp866(slip));
            if (Sber::Acquiring::frame(body).size() <= frameSize)
                break;
        }
        const QByteArray frame = Sber::Acquiring::frame(body);
        QCOMPARE(frame.size(), frameSize);
        QCOMPARE((quint8(frame.at(0)) << 8) | quint8(frame.at(1)), frameSize - 2);
        QCOMPARE(frame.toHex(), Standin::approval("PUR", "TX-77", 1050, slip).toHex());

        // The terminal reads it as a request and sends it back, in two pieces, as its answer.
        m_terminal->enqueue(steps({frame.left(frameSize / 2), frame.mid(frameSize / 2)}));
        QSignalSpy done(m_link.get(), &Sber::IDriver::finished);
        m_link->setTimeouts(30000, 30000);
        m_link->pushMessage(frame, "purchase");
        QVERIFY(done.wait(30000));
        QCOMPARE(m_terminal->requests().size(), 1);
        QCOMPARE(m_terminal->requests().first().value("9c"), Standin::cp866(slip));
        QCOMPARE(m_terminal->requests().first().value("84"), QByteArray("1050"));
        const QJsonObject answer = m_link->lastResult();
        QCOMPARE(answer.value("print_lines").toString(), slip);
        QCOMPARE(answer.value("transactionSum").toDouble(), 10.5);
        QCOMPARE(answer.value("result").toBool(), true);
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
