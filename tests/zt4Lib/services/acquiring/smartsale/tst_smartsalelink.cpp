#include "services/acquiring/smartsale/ComDriver.h"
#include "services/acquiring/smartsale/TcpDriver.h"
#include "services/acquiring/smartsale/TlvRecord.h"

#include "SmartSaleTerminalStandin.h"

#include <QSignalSpy>
#include <QTimer>
#include <QTest>

using Standin = SmartSaleTerminalStandin;
Q_DECLARE_METATYPE(SmartSaleTerminalStandin::Reply)

namespace {

constexpr int askMs = 400;
constexpr int deadlineMs = 1000;

QByteArray purchaseRequest()
{
    return SmartSale::encodeField(0x00, "1050") + SmartSale::encodeField(0x04, "643")
           + SmartSale::encodeField(0x08, "3") + SmartSale::encodeField(0x19, "1")
           + SmartSale::encodeField(0x1B, "T1");
}

Standin::Reply answers(QList<Standin::Answer> list)
{
    Standin::Reply reply;
    reply.answers = std::move(list);
    return reply;
}

} // namespace

// The SmartSale link against a terminal over TCP and over a pseudo-terminal:
// acknowledgements, intermediate messages, check sums, time-outs and the
// result record.
class TestSmartSaleLink : public QObject
{
    Q_OBJECT

    std::unique_ptr<Standin> m_terminal;
    std::unique_ptr<SmartSale::IDriver> m_link;

    // Both transports answer every case.
    void addTransports(const char *name, std::function<void(QTestData &)> fill)
    {
        for (const char *transport : {"tcp", "pty"})
            fill(QTest::newRow(qPrintable(QStringLiteral("%1 over %2").arg(QLatin1String(name), QLatin1String(transport))))
                 << QString::fromLatin1(transport));
    }

    bool open(const QString &transport)
    {
        m_terminal = std::make_unique<Standin>();
        if (transport == QLatin1String("tcp")) {
            if (!m_terminal->listenTcp())
                return false;
            auto link = std::make_unique<SmartSale::TcpDriver>();
            link->init({{"ip", "127.0.0.1"}, {"ip_port", QString::number(m_terminal->port())}});
            link->setAskTimeout(askMs);
            m_link = std::move(link);
        } else {
            if (!m_terminal->openPty())
                return false;
            auto link = std::make_unique<SmartSale::ComDriver>();
            link->init({{"com_port", m_terminal->comPort()}, {"baud_rate", "115200"}});
            link->setAskTimeout(askMs);
            m_link = std::move(link);
        }
        m_link->setDeadline(deadlineMs);
        return true;
    }

private Q_SLOTS:
    void cleanup()
    {
        m_link.reset();
        m_terminal.reset();
    }

    void exchange_data()
    {
        QTest::addColumn<QString>("transport");
        QTest::addColumn<Standin::Reply>("reply");
        QTest::addColumn<bool>("finished");
        QTest::addColumn<QByteArray>("control");
        QTest::addColumn<QJsonObject>("result");

        const QString slip = QStringLiteral("ОПЛАТА 10.50\nОДОБРЕНО");
        const QJsonObject approved{{"transactionSum", 10.5},   {"terminal_id", "T1"}, {"transactionId", "RRN7"},
                                   {"errorCode", 1},           {"errorString", "ОДОБРЕНО"}, {"result", true},
                                   {"print_lines", slip}};
        const QJsonObject timedOut{{"errorCode", -94},
                                   {"errorString", "Ошибка получения данных от терминала, истек таймаут"}};
        const Standin::Answer approval = Standin::finalAnswer(1, "T1", "RRN7", 1050, slip);

        addTransports("approval", [&](QTestData &row) {
            row << answers({approval}) << true << QByteArray("\x06\x04") << approved;
        });
        addTransports("intermediate first", [&](QTestData &row) {
            row << answers({Standin::intermediate(), approval}) << true << QByteArray("\x06\x06\x04") << approved;
        });
        // The terminal keeps the deadline off by intermediate messages, each within it.
        Standin::Answer late = approval;
        late.delayMs = deadlineMs * 6 / 10;
        Standin::Answer wait = Standin::intermediate();
        wait.delayMs = deadlineMs * 6 / 10;
        addTransports("intermediates move the deadline", [&](QTestData &row) {
            row << answers({wait, wait, late}) << true << QByteArray("\x06\x06\x06\x04") << approved;
        });
        Standin::Answer broken = approval;
        broken.badCrcFirst = true;
        addTransports("bad check sum repeated", [&](QTestData &row) {
            row << answers({broken}) << true << QByteArray("\x0f\x06\x04") << approved;
        });
        Standin::Answer split = approval;
        split.splitAt = 9;
        addTransports("answer in two pieces", [&](QTestData &row) {
            row << answers({split}) << true << QByteArray("\x06\x04") << approved;
        });
        Standin::Reply refusedThrice = answers({approval});
        refusedThrice.refusals = 3;
        addTransports("three refusals, then ACK", [&](QTestData &row) {
            row << refusedThrice << true << QByteArray("\x06\x04") << approved;
        });
        Standin::Reply refusedFourTimes = answers({approval});
        refusedFourTimes.refusals = 4;
        addTransports("four refusals", [&](QTestData &row) {
            row << refusedFourTimes << false << QByteArray("\x04") << timedOut;
        });
        Standin::Reply neverAck = answers({approval});
        neverAck.neverAck = true;
        addTransports("never acknowledged", [&](QTestData &row) {
            row << neverAck << false << QByteArray("\x04") << timedOut;
        });
        Standin::Reply strangeByte = answers({approval});
        strangeByte.ackByte = 0x15;
        addTransports("strange byte for an ACK", [&](QTestData &row) {
            row << strangeByte << false << QByteArray("\x04") << QJsonObject();
        });
        addTransports("silence after the ACK", [&](QTestData &row) {
            row << answers({}) << false << QByteArray("\x04") << timedOut;
        });
        Standin::Answer noCode;
        noCode.fields = {{0x13, "?"}, {0x19, "1"}};
        addTransports("no response code", [&](QTestData &row) {
            row << answers({noCode}) << false << QByteArray("\x04")
                << QJsonObject{{"errorCode", -94}, {"errorString", "No responce code"}};
        });
        Standin::Answer bare;
        bare.fields = {{0x27, "x5"}, {0x42, "ignored"}};
        addTransports("bare answer", [&](QTestData &row) {
            row << answers({bare}) << true << QByteArray("\x06\x04")
                << QJsonObject{{"transactionSum", 0}, {"terminal_id", ""}, {"transactionId", ""},
                               {"errorCode", 0},      {"errorString", ""}, {"result", true}};
        });
    }
    void exchange()
    {
        QFETCH(QString, transport);
        QFETCH(Standin::Reply, reply);
        QFETCH(bool, finished);
        QFETCH(QByteArray, control);
        QFETCH(QJsonObject, result);
        QVERIFY(open(transport));

        m_terminal->enqueue(reply);
        QSignalSpy done(m_link.get(), &SmartSale::IDriver::finished);
        QSignalSpy failed(m_link.get(), &SmartSale::IDriver::failed);
        m_link->pushMessage(purchaseRequest());
        QVERIFY(QTest::qWaitFor([&] { return done.size() + failed.size() > 0; }, 30000));
        QCOMPARE(done.size(), finished ? 1 : 0);
        QCOMPARE(failed.size(), finished ? 0 : 1);
        QCOMPARE(m_link->lastResult(), result);
        QVERIFY(QTest::qWaitFor([&] { return m_terminal->controlBytes().size() >= control.size(); }, 30000));
        QCOMPARE(m_terminal->controlBytes().toHex(), control.toHex());
        QCOMPARE(m_terminal->requests().size(), 1);
        QCOMPARE(Standin::encode(m_terminal->requests().first()), purchaseRequest());

        // The exchange is over: no late time-out or second signal.
        QTRY_COMPARE(done.size() + failed.size(), 1);
    }

    // Two exchanges in a row: the terminal closing the first one's line is no
    // failure of the second, and each starts on a fresh connection.
    void secondExchange_data()
    {
        QTest::addColumn<QString>("transport");
        QTest::newRow("tcp") << "tcp";
        QTest::newRow("pty") << "pty";
    }
    void secondExchange()
    {
        QFETCH(QString, transport);
        QVERIFY(open(transport));
        m_terminal->enqueue(answers({Standin::finalAnswer(5, "T1", "A")}));
        m_terminal->enqueue(answers({Standin::finalAnswer(1, "T1", "B")}));
        QSignalSpy done(m_link.get(), &SmartSale::IDriver::finished);
        QSignalSpy failed(m_link.get(), &SmartSale::IDriver::failed);
        m_link->pushMessage(purchaseRequest());
        QVERIFY(done.wait(30000));
        QCOMPARE(m_link->lastResult().value("errorCode").toInt(), 5);
        m_link->pushMessage(purchaseRequest());
        QVERIFY(QTest::qWaitFor([&] { return done.size() == 2; }, 30000));
        QCOMPARE(m_link->lastResult().value("transactionId").toString(), QStringLiteral("B"));
        QCOMPARE(failed.size(), 0);
        if (transport == QLatin1String("tcp"))
            QCOMPARE(m_terminal->connectionCount(), 2);
    }

    // Parts of a message that never ends are taken up to the longest message
    // only: then the exchange ends with EOT instead of filling the memory
    // until the deadline.
    void endlessPartsAreBounded()
    {
        QVERIFY(open("tcp"));
        m_link->setDeadline(30000);
        Standin::Answer endless;
        endless.partsWithoutEnd = 400;
        m_terminal->enqueue(answers({endless}));
        QSignalSpy done(m_link.get(), &SmartSale::IDriver::finished);
        QSignalSpy failed(m_link.get(), &SmartSale::IDriver::failed);
        m_link->pushMessage(purchaseRequest());

        QVERIFY(QTest::qWaitFor([&] { return done.size() + failed.size() > 0; }, 30000));
        QCOMPARE(failed.size(), 1);
        QCOMPARE(done.size(), 0);
        QCOMPARE(m_link->lastResult(),
                 QJsonObject({{"errorCode", -94}, {"errorString", SmartSale::IDriver::tooLongText()}}));
        QVERIFY(QTest::qWaitFor([&] { return m_terminal->controlBytes().endsWith('\x04'); }, 30000));
        // The line is closed: the terminal stops long before its 400 parts. It sends one
        // part a turn of a 1 ms timer: a turn of the test's own, started after, ends after it.
        const auto terminalTurn = [] {
            bool turned = false;
            QTimer::singleShot(1, Qt::PreciseTimer, [&turned] { turned = true; });
            return QTest::qWaitFor([&turned] { return turned; }, 30000);
        };
        QVERIFY(QTest::qWaitFor(
            [&] {
                const int sent = m_terminal->partsSent();
                return terminalTurn() && m_terminal->partsSent() == sent;
            },
            30000));
        QVERIFY2(m_terminal->partsSent() < 100, qPrintable(QString::number(m_terminal->partsSent())));
        QVERIFY(m_terminal->partsSent() * qsizetype(0xFFFC - 16) > SmartSale::maxMessageSize);
    }

    void unreachableTerminal()
    {
        QVERIFY(open("tcp"));
        const quint16 port = m_terminal->port();
        m_terminal.reset();
        auto link = std::make_unique<SmartSale::TcpDriver>();
        link->init({{"ip", "127.0.0.1"}, {"ip_port", QString::number(port)}});
        link->setAskTimeout(askMs);
        QSignalSpy failed(link.get(), &SmartSale::IDriver::failed);
        link->pushMessage(purchaseRequest());
        QVERIFY(failed.wait(30000));
        QCOMPARE(link->lastResult().value("errorCode").toInt(), -100);
    }

    void portThatDoesNotOpen()
    {
        SmartSale::ComDriver link;
        link.init({{"com_port", "/nonexistent/tty"}});
        QSignalSpy failed(&link, &SmartSale::IDriver::failed);
        link.pushMessage(purchaseRequest());
        QVERIFY(failed.wait(30000));
        QCOMPARE(link.lastResult(), QJsonObject());
    }

    void slip_data()
    {
        QTest::addColumn<QByteArray>("documents");
        QTest::addColumn<QJsonValue>("printLines");
        QTest::newRow("slip record among others")
            << QByteArray("A^head~1^0xDF^line one\r\nline two~") << QJsonValue("line one\nline two");
        QTest::newRow("empty lines kept") << QByteArray("0xDF^a\r\n\r\nb") << QJsonValue("a\n\nb");
        QTest::newRow("later record wins") << QByteArray("0xDF^old~x^0xDF^new") << QJsonValue("new");
        QTest::newRow("no slip record") << QByteArray("1^0xDE^text~0xDF") << QJsonValue(QJsonValue::Undefined);
    }
    void slip()
    {
        QFETCH(QByteArray, documents);
        QFETCH(QJsonValue, printLines);
        QVERIFY(open("tcp"));
        Standin::Answer answer;
        answer.fields = {{0x27, "1"}, {0x5A, documents}};
        m_terminal->enqueue(answers({answer}));
        QSignalSpy done(m_link.get(), &SmartSale::IDriver::finished);
        m_link->pushMessage(purchaseRequest());
        QVERIFY(done.wait(30000));
        QCOMPARE(m_link->lastResult().value("print_lines"), printLines);
    }

    void settingsFromDeviceJson()
    {
        SmartSale::ComDriver com;
        com.init({{"com_port", "ttyS3"}});
        QCOMPARE(com.baudRate(), 115200);
        com.init({{"com_port", "ttyS3"}, {"baud_rate", "9600"}});
        QCOMPARE(com.baudRate(), 9600);
        com.init({{"com_port", "ttyS3"}, {"baud_rate", "fast"}});
        QCOMPARE(com.baudRate(), 0);
        QCOMPARE(com.askTimeout(), 1000);

        SmartSale::TcpDriver tcp;
        tcp.init({{"ip", "10.0.0.7"}, {"ip_port", 27015}});
        QCOMPARE(int(tcp.port()), 0);
        tcp.init({{"ip", "10.0.0.7"}, {"ip_port", "27015"}});
        QCOMPARE(int(tcp.port()), 27015);
        QCOMPARE(tcp.askTimeout(), 5000);
        QCOMPARE(tcp.deadline(), 45000);
    }
};

QTEST_MAIN(TestSmartSaleLink)
#include "tst_smartsalelink.moc"
