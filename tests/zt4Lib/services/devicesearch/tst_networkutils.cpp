#include "services/devicesearch/DeviceSearcher.h"
#include "services/devicesearch/NetworkUtils.h"

#include <QNetworkInterface>
#include <QTest>

namespace {

QJsonObject entry(const QString &ip, const QString &mask)
{
    return {{QStringLiteral("name"), QStringLiteral("eth0")}, {QStringLiteral("ip"), ip}, {QStringLiteral("mask"), mask}};
}

QStringList texts(const QList<QHostAddress> &addresses)
{
    QStringList list;
    for (const QHostAddress &address : addresses)
        list << address.toString();
    return list;
}

// A searcher whose interfaces are the given ones; it only computes, never probes.
std::unique_ptr<DeviceSearcher> searcherOver(const QJsonArray &interfaces)
{
    auto searcher = std::make_unique<DeviceSearcher>();
    searcher->setInterfaceSource([interfaces]() { return interfaces; });
    return searcher;
}

} // namespace

// The address arithmetic of the device search and the range it probes.
class TestNetworkUtils : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void dottedBytes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("bytes");
        QTest::addColumn<QString>("back");
        QTest::newRow("address") << "192.168.1.20" << QList<int>{192, 168, 1, 20} << "192.168.1.20";
        QTest::newRow("zeros") << "0.0.0.0" << QList<int>{0, 0, 0, 0} << "0.0.0.0";
        QTest::newRow("no number") << "10.x.3.4" << QList<int>{10, 0, 3, 4} << "10.0.3.4";
        QTest::newRow("low eight bits") << "256.257.1.2" << QList<int>{0, 1, 1, 2} << "0.1.1.2";
        QTest::newRow("beyond 32 bits") << "99999999999.1.1.1" << QList<int>{0, 1, 1, 1} << "0.1.1.1";
        QTest::newRow("empty part") << "1..3.4" << QList<int>{1, 0, 3, 4} << "1.0.3.4";
    }
    void dottedBytes()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, bytes);
        QFETCH(QString, back);
        NetworkUtils::Bytes got{};
        NetworkUtils::stringToBytes(text, got);
        QCOMPARE((QList<int>{got[0], got[1], got[2], got[3]}), bytes);
        QCOMPARE(NetworkUtils::bytesToString(got), back);
    }

    void addresses_data()
    {
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("network");
        QTest::addColumn<QString>("zeroFilled");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        // The last column is what is probed: the network up to network OR NOT mask, and no more than a /24.
        QTest::newRow("/24") << "192.168.1.20" << "255.255.255.0" << "192.168.1.0" << "192.168.1.255" << "192.168.1.0"
                             << "192.168.1.255";
        QTest::newRow("/16 in its /24") << "192.168.1.20" << "255.255.0.0" << "192.168.0.0" << "192.168.255.255"
                                        << "192.168.1.0" << "192.168.1.255";
        QTest::newRow("/24 with a zero third octet") << "192.168.0.15" << "255.255.255.0" << "192.168.0.0"
                                                     << "192.168.255.255" << "192.168.0.0" << "192.168.0.255";
        QTest::newRow("/24 of a 10 network") << "10.0.5.7" << "255.255.255.0" << "10.0.5.0" << "10.255.5.255"
                                             << "10.0.5.0" << "10.0.5.255";
        QTest::newRow("/8") << "10.1.2.3" << "255.0.0.0" << "10.0.0.0" << "10.255.255.255" << "10.1.2.0"
                            << "10.1.2.255";
        QTest::newRow("/25 upper half") << "192.168.1.130" << "255.255.255.128" << "192.168.1.128" << "192.168.1.128"
                                        << "192.168.1.128" << "192.168.1.255";
        QTest::newRow("/30") << "172.16.5.130" << "255.255.255.252" << "172.16.5.128" << "172.16.5.128"
                             << "172.16.5.128" << "172.16.5.131";
        QTest::newRow("/32") << "127.0.0.2" << "255.255.255.255" << "127.0.0.2" << "127.255.255.2" << "127.0.0.2"
                             << "127.0.0.2";
    }
    void addresses()
    {
        QFETCH(QString, ip);
        QFETCH(QString, mask);
        QFETCH(QString, network);
        QFETCH(QString, zeroFilled);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QCOMPARE(NetworkUtils::getNetworkAddress(ip, mask), network);
        QCOMPARE(NetworkUtils::getBroadcastAddress(network, QStringLiteral("255.255.255.255")), zeroFilled);
        const auto bounds = NetworkUtils::probeBounds(ip, mask);
        QCOMPARE(bounds.first, first);
        QCOMPARE(bounds.second, last);
    }

    void increment_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("next");
        QTest::newRow("last octet") << "192.168.1.254" << "192.168.1.255";
        QTest::newRow("carry into third") << "192.168.1.255" << "192.168.2.0";
        QTest::newRow("carry into second") << "10.0.255.255" << "10.1.0.0";
        QTest::newRow("carry into first") << "10.255.255.255" << "11.0.0.0";
        QTest::newRow("end") << "255.255.255.255" << "";
    }
    void increment()
    {
        QFETCH(QString, address);
        QFETCH(QString, next);
        const QHostAddress got = NetworkUtils::incrementIPv4(QHostAddress(address));
        QCOMPARE(got.isNull(), next.isEmpty());
        if (!next.isEmpty())
            QCOMPARE(got.toString(), next);
    }

    // The range holds every object's addresses in turn, in increasing order;
    // a shared address is listed twice.
    void range_data()
    {
        QTest::addColumn<QJsonArray>("interfaces");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("firstAddress");
        QTest::addColumn<QString>("lastAddress");
        QTest::newRow("none") << QJsonArray() << 0 << "" << "";
        QTest::newRow("/24") << QJsonArray{entry("192.168.1.20", "255.255.255.0")} << 256 << "192.168.1.0"
                             << "192.168.1.255";
        QTest::newRow("zero third octet") << QJsonArray{entry("192.168.0.15", "255.255.255.0")} << 256 << "192.168.0.0"
                                          << "192.168.0.255";
        QTest::newRow("/8") << QJsonArray{entry("10.0.5.3", "255.0.0.0")} << 256 << "10.0.5.0" << "10.0.5.255";
        QTest::newRow("/25") << QJsonArray{entry("192.168.1.130", "255.255.255.128")} << 128 << "192.168.1.128"
                             << "192.168.1.255";
        QTest::newRow("two objects") << QJsonArray{entry("127.0.0.1", "255.255.255.252"), entry("127.0.0.9", "255.255.255.255")}
                                     << 5 << "127.0.0.0" << "127.0.0.9";
        QTest::newRow("twice") << QJsonArray{entry("127.0.0.1", "255.255.255.255"), entry("127.0.0.1", "255.255.255.255")}
                               << 2 << "127.0.0.1" << "127.0.0.1";
    }
    void range()
    {
        QFETCH(QJsonArray, interfaces);
        QFETCH(int, size);
        QFETCH(QString, firstAddress);
        QFETCH(QString, lastAddress);
        auto searcher = searcherOver(interfaces);
        searcher->setRangeIP();
        const QList<QHostAddress> range = searcher->range();
        QCOMPARE(range.size(), size);
        if (size == 0)
            return;
        QCOMPARE(range.first().toString(), firstAddress);
        QCOMPARE(range.last().toString(), lastAddress);
        if (interfaces.size() == 1) {
            for (qsizetype i = 1; i < range.size(); ++i)
                QCOMPARE(range.at(i).toIPv4Address(), range.at(i - 1).toIPv4Address() + 1);
        }
        // A new computation replaces the old range.
        searcher->setRangeIP();
        QCOMPARE(searcher->range().size(), size);
    }

    void slices_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("all") << 0 << 10 << QStringList{"127.0.0.0", "127.0.0.1", "127.0.0.2", "127.0.0.3"};
        QTest::newRow("middle") << 1 << 3 << QStringList{"127.0.0.1", "127.0.0.2"};
        QTest::newRow("past the end") << 5 << 10 << QStringList{};
        QTest::newRow("reversed") << 3 << 2 << QStringList{};
        QTest::newRow("empty") << 2 << 2 << QStringList{};
    }
    void slices()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, expected);
        auto searcher = searcherOver({entry("127.0.0.1", "255.255.255.252")});
        searcher->setRangeIP();
        QCOMPARE(texts(searcher->sliceAddresses(from, to)), expected);
    }

    void filterLocal_data()
    {
        QTest::addColumn<QStringList>("addresses");
        QTest::addColumn<QString>("expected");
        QTest::newRow("second") << QStringList{"10.0.0.5", "192.168.3.7"} << "192.168.3.7";
        QTest::newRow("first of two") << QStringList{"192.168.1.2", "192.168.3.7"} << "192.168.1.2";
        QTest::newRow("anywhere in the text") << QStringList{"10.192.168.1"} << "10.192.168.1";
        QTest::newRow("none") << QStringList{"10.0.0.5"} << "";
        QTest::newRow("empty") << QStringList{} << "";
    }
    void filterLocal()
    {
        QFETCH(QStringList, addresses);
        QFETCH(QString, expected);
        QList<QHostAddress> list;
        for (const QString &text : addresses)
            list << QHostAddress(text);
        const QHostAddress got = DeviceSearcher::filterLocal(list);
        QCOMPARE(got.isNull(), expected.isEmpty());
        if (!expected.isEmpty())
            QCOMPARE(got.toString(), expected);
    }

    // The machine's own 192.168 network as text, or an empty text without one.
    void rangeLocal()
    {
        DeviceSearcher searcher;
        const QString text = searcher.rangeLocal();
        const QHostAddress local = DeviceSearcher::filterLocal(QNetworkInterface::allAddresses());
        if (local.isNull()) {
            QCOMPARE(text, QString());
        } else {
            const QString prefix = local.toString().section(QLatin1Char('.'), 0, 2);
            QCOMPARE(text, prefix + ".0-" + prefix + ".255");
        }
    }

    // The machine's IPv4 settings: never a loopback address, always the three texts.
    void machineInterfaces()
    {
        const QJsonArray params = NetworkUtils::selectNetworkParams();
        for (const QJsonValue &value : params) {
            const QJsonObject object = value.toObject();
            QCOMPARE(object.keys(), (QStringList{"ip", "mask", "name"}));
            QHostAddress ip(object.value("ip").toString());
            QCOMPARE(ip.protocol(), QAbstractSocket::IPv4Protocol);
            QVERIFY(!ip.isLoopback());
        }
        const QJsonArray demo = NetworkUtils::loopbackParams();
        QCOMPARE(demo.size(), 1);
        QVERIFY(QHostAddress(demo.first().toObject().value("ip").toString()).isLoopback());
    }
};

QTEST_GUILESS_MAIN(TestNetworkUtils)
#include "tst_networkutils.moc"
