#include "records/PinDigest.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

class TestPinDigest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // One salt per terminal: a PIN has one stored form here, so a login
    // digests the typed code once and compares it with every user's.
    void saltedPerTerminalAndOneWay()
    {
        const QString pin = QStringLiteral("1234");
        const QString first = PinDigest::digest(pin);
        const QString second = PinDigest::digest(pin);
        QVERIFY(!first.isEmpty());
        QVERIFY(first != pin);
        QCOMPARE(first, second);
        QVERIFY(first.startsWith(QLatin1String("pbkdf2-sha256$")));
        QVERIFY(PinDigest::matches(pin, first));
        const QString elsewhere = PinDigest::digestWithSalt(pin, QByteArray(16, 'x'));
        QVERIFY(elsewhere != first);
        QVERIFY(PinDigest::matches(pin, elsewhere));

        // The salt is made once and kept in the settings.
        const QByteArray salt = PinDigest::terminalSalt();
        QCOMPARE(salt.size(), 16);
        QCOMPARE(QSettings().value(PinDigest::saltSettingsKey).toString(), QString::fromLatin1(salt.toHex()));
        QCOMPARE(first.split(QLatin1Char('$')).at(2), QString::fromLatin1(salt.toHex()));
        QCOMPARE(PinDigest::terminalSalt(), salt);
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
        const QByteArray salt(16, 's');
        const int aboveCap = PinDigest::maxIterations + 1;
        QTest::newRow("right hash above the cap")
            << QStringList({parts[0], QString::number(aboveCap), QString::fromLatin1(salt.toHex()),
                            QString::fromLatin1(QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, "1234",
                                                                                   salt, aboveCap, 32)
                                                    .toHex())})
                   .join('$');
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

    // What a login makes of each stored form: the terminal's digest matches as
    // it is; a clear code of an earlier version, or a digest with another salt
    // or count, matches and asks to be rewritten; nothing else matches.
    void attempt_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("verdict");
        const QString older = PinDigest::digestWithSalt(QStringLiteral("0042"), QByteArray(16, 'o'));
        QTest::newRow("terminal digest") << PinDigest::digest("0042") << "0042" << int(PinDigest::Attempt::Match);
        QTest::newRow("terminal digest, wrong code")
            << PinDigest::digest("0042") << "0043" << int(PinDigest::Attempt::NoMatch);
        QTest::newRow("another salt") << older << "0042" << int(PinDigest::Attempt::MatchNeedsRewrite);
        QTest::newRow("another salt, wrong code") << older << "42" << int(PinDigest::Attempt::NoMatch);
        QTest::newRow("another count")
            << PinDigest::digest("0042", 1000) << "0042" << int(PinDigest::Attempt::MatchNeedsRewrite);
        QTest::newRow("clear code") << "0042" << "0042" << int(PinDigest::Attempt::MatchNeedsRewrite);
        QTest::newRow("clear code, shorter") << "0042" << "004" << int(PinDigest::Attempt::NoMatch);
        QTest::newRow("clear code, longer") << "0042" << "00420" << int(PinDigest::Attempt::NoMatch);
        QTest::newRow("clear code, other case") << "AbC" << "abc" << int(PinDigest::Attempt::NoMatch);
        QTest::newRow("empty stored") << "" << "" << int(PinDigest::Attempt::NoMatch);
        QTest::newRow("empty typed") << "0042" << "" << int(PinDigest::Attempt::NoMatch);
        QTest::newRow("malformed digest") << "pbkdf2-sha256$10000$zz" << "0042" << int(PinDigest::Attempt::NoMatch);
        QTest::newRow("other scheme") << "sha1$1$00$00" << "0042" << int(PinDigest::Attempt::NoMatch);
    }
    void attempt()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(int, verdict);
        PinDigest::Attempt login(typed);
        QCOMPARE(int(login.check(stored)), verdict);
        // The form a rewrite stores is the terminal's and matches as it is.
        if (verdict == PinDigest::Attempt::MatchNeedsRewrite) {
            const QString rewritten = login.terminalForm();
            QCOMPARE(rewritten, PinDigest::digest(typed));
            QCOMPARE(int(PinDigest::Attempt(typed).check(rewritten)), int(PinDigest::Attempt::Match));
        }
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
