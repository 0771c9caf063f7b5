#include "records/PinDigest.h"

#include <QTest>

class TestPinDigest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void saltedAndOneWay()
    {
        const QString pin = QStringLiteral("1234");
        const QString first = PinDigest::digest(pin);
        const QString second = PinDigest::digest(pin);
        QVERIFY(!first.isEmpty());
        QVERIFY(first != pin);
        QVERIFY(first != second);
        QVERIFY(first.startsWith(QLatin1String("pbkdf2-sha256$")));
        QVERIFY(PinDigest::matches(pin, first));
        QVERIFY(PinDigest::matches(pin, second));
    }

    void emptyPinStaysEmpty()
    {
        QCOMPARE(PinDigest::digest(QString()), QString());
        QVERIFY(!PinDigest::matches(QString(), PinDigest::digest(QString())));
    }

    // Only the very code matches; PINs are compared as whole texts.
    void matching_data()
    {
        QTest::addColumn<QString>("pin");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("expected");
        QTest::newRow("right code") << "1234" << "1234" << true;
        QTest::newRow("wrong code") << "1234" << "1235" << false;
        QTest::newRow("leading zero kept") << "0042" << "0042" << true;
        QTest::newRow("leading zero dropped") << "0042" << "42" << false;
        QTest::newRow("longer") << "1234" << "12345" << false;
        QTest::newRow("empty typed") << "1234" << "" << false;
        QTest::newRow("non-ascii") << "пин7" << "пин7" << true;
    }
    void matching()
    {
        QFETCH(QString, pin);
        QFETCH(QString, typed);
        QFETCH(bool, expected);
        QCOMPARE(PinDigest::matches(typed, PinDigest::digest(pin)), expected);
    }

    // Stored values that are not a digest of ours never match, the clear code included.
    void malformedStored_data()
    {
        const QString good = PinDigest::digest(QStringLiteral("1234"), 1000);
        const QStringList parts = good.split(QLatin1Char('$'));
        QTest::addColumn<QString>("stored");
        QTest::newRow("empty") << QString();
        QTest::newRow("clear code") << "1234";
        QTest::newRow("other scheme") << QStringList({"sha1", parts[1], parts[2], parts[3]}).join('$');
        QTest::newRow("iterations not a number") << QStringList({parts[0], "many", parts[2], parts[3]}).join('$');
        QTest::newRow("zero iterations") << QStringList({parts[0], "0", parts[2], parts[3]}).join('$');
        QTest::newRow("too many iterations") << QStringList({parts[0], "2000000000", parts[2], parts[3]}).join('$');
        QTest::newRow("no salt") << QStringList({parts[0], parts[1], "", parts[3]}).join('$');
        QTest::newRow("short hash") << QStringList({parts[0], parts[1], parts[2], parts[3].left(20)}).join('$');
        QString tampered = parts[3];
        tampered[0] = tampered[0] == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
        QTest::newRow("tampered hash") << QStringList({parts[0], parts[1], parts[2], tampered}).join('$');
        QTest::newRow("extra part") << good + "$00";
    }
    void malformedStored()
    {
        QFETCH(QString, stored);
        QVERIFY(!PinDigest::matches(QStringLiteral("1234"), stored));
    }

    // The count travels with the digest, so a changed default keeps old digests valid.
    void iterationsTravelWithDigest()
    {
        const QString stored = PinDigest::digest(QStringLiteral("7777"), 1000);
        QCOMPARE(stored.split(QLatin1Char('$')).at(1), QStringLiteral("1000"));
        QVERIFY(PinDigest::matches(QStringLiteral("7777"), stored));
    }
};

QTEST_GUILESS_MAIN(TestPinDigest)
#include "tst_pindigest.moc"
