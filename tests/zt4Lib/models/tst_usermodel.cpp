#include "db/ThreadStorage.h"
#include "models/UserModel.h"
#include "records/PinDigest.h"
#include "support/ReferenceFixtures.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

using namespace ReferenceFixtures;

namespace {

// A digest as an earlier build wrote it: a salt of its own per user.
QString olderDigest(const QString &pin, int iterations)
{
    QByteArray salt(16, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(salt.data()), 4);
    const QByteArray hash = QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, pin.toUtf8(), salt,
                                                               iterations, 32);
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(QString::number(iterations), QString::fromLatin1(salt.toHex()), QString::fromLatin1(hash.toHex()));
}

bool inTerminalForm(const QString &stored)
{
    return stored.startsWith(QStringLiteral("pbkdf2-sha256$%1$%2$")
                                 .arg(PinDigest::defaultIterations)
                                 .arg(QString::fromLatin1(PinDigest::terminalSalt().toHex())));
}

} // namespace

// The PIN login over the users of a migrated point database, as the login
// flow and the rights check call it, from the GUI thread and from the pool.
class tst_UserModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<ReferenceDb>();
        QVERIFY(m_db->isValid());
        const QVariant null;
        // 2 and 9 come from an earlier version that kept the code itself, 3 from
        // a build with a salt per user.
        m_rows = {
            {{"id", 1}, {"pin", PinDigest::digest(QStringLiteral("1111"))}},
            {{"id", 2}, {"pin", "0042"}},
            {{"id", 3}, {"pin", olderDigest(QStringLiteral("3333"), 10000)}},
            {{"id", 4}, {"pin", PinDigest::digest(QStringLiteral("4444"))}, {"deleted_at", 500}},
            {{"id", 5}, {"pin", PinDigest::digest(QStringLiteral("5555"))}},
            {{"id", 6}, {"pin", null}},
            {{"id", 7}, {"pin", "pbkdf2-sha256$10000$zz$00"}},
            // A count above the cap, however right the code.
            {{"id", 8}, {"pin", olderDigest(QStringLiteral("8888"), PinDigest::maxIterations + 1)}},
            {{"id", 9}, {"pin", "AbC1"}},
            {{"id", 10}, {"pin", "0042"}, {"deleted_at", 500}},
        };
    }

    void init()
    {
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM user_general")));
        for (QVariantMap row : std::as_const(m_rows)) {
            row.insert(QStringLiteral("is_active"), 1);
            QVERIFY(m_db->add("user_general", row));
        }
        m_users = std::make_unique<UserModel>();
        QVERIFY(finishedCleanly(m_users->update()));
        QCOMPARE(m_users->rowCount(), 10);
    }

    void cleanup() { m_users.reset(); }

    void byPinCode_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("onPool");
        QTest::addColumn<int>("expectedId");
        QTest::addColumn<bool>("rewritten");
        QTest::newRow("terminal digest") << "1111" << false << 1 << false;
        QTest::newRow("terminal digest, from the pool") << "1111" << true << 1 << false;
        QTest::newRow("clear code of an earlier version") << "0042" << false << 2 << true;
        QTest::newRow("clear code, from the pool") << "0042" << true << 2 << true;
        QTest::newRow("clear code without its zeros") << "42" << false << 0 << false;
        QTest::newRow("clear code in another case") << "abc1" << false << 0 << false;
        QTest::newRow("clear code, exact case") << "AbC1" << false << 9 << true;
        QTest::newRow("older digest") << "3333" << false << 3 << true;
        QTest::newRow("older digest, from the pool") << "3333" << true << 3 << true;
        QTest::newRow("deleted user") << "4444" << false << 0 << false;
        QTest::newRow("count above the cap") << "8888" << false << 0 << false;
        QTest::newRow("nobody's code") << "9999" << false << 0 << false;
        QTest::newRow("empty code") << "" << false << 0 << false;
    }
    void byPinCode()
    {
        QFETCH(QString, typed);
        QFETCH(bool, onPool);
        QFETCH(int, expectedId);
        QFETCH(bool, rewritten);
        const QStringList before = rows(QStringLiteral("SELECT id, pin FROM user_general ORDER BY id"));

        LogCapture log;
        const auto login = [this, typed] { return m_users->byPinCode(typed); };
        const User user = onPool ? this->onPool(login) : login();
        QCOMPARE(user.id, expectedId);
        QCOMPARE(user.isValid(), expectedId != 0);

        if (!rewritten) {
            QCOMPARE(rows(QStringLiteral("SELECT id, pin FROM user_general ORDER BY id")), before);
        } else {
            // The row now holds the terminal's digest, and so does the list once reloaded.
            const QString select = QStringLiteral("SELECT pin FROM user_general WHERE id = %1").arg(expectedId);
            QTRY_VERIFY(inTerminalForm(rows(select).value(0)));
            const QString stored = rows(select).value(0);
            QVERIFY(PinDigest::matches(typed, stored));
            QCOMPARE(user.pin, stored);
            QTRY_COMPARE(m_users->at(expectedId - 1).pin, stored);
            // Only that row changed: the deleted user with the same clear code keeps it.
            QStringList after = rows(QStringLiteral("SELECT id, pin FROM user_general ORDER BY id"));
            after.removeAt(expectedId - 1);
            QStringList others = before;
            others.removeAt(expectedId - 1);
            QCOMPARE(after, others);
            // The old form is gone: the next login matches the digest as it is.
            const User again = m_users->byPinCode(typed);
            QCOMPARE(again.id, expectedId);
            QCOMPARE(again.pin, stored);
        }
        for (const LogCapture::Line &line : LogCapture::lines())
            QVERIFY2(typed.isEmpty() || !line.text.contains(typed), qPrintable(line.text));
    }

    // A rewrite the database refuses still lets the user in; the warning names
    // the user, never the code, and the next login tries again.
    void refusedRewrite()
    {
        QVERIFY(m_db->exec(QStringLiteral("CREATE TRIGGER refuse_pin BEFORE UPDATE ON user_general "
                                          "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END")));
        LogCapture log;
        const User user = onPool([this] { return m_users->byPinCode(QStringLiteral("0042")); });
        QVERIFY(m_db->exec(QStringLiteral("DROP TRIGGER refuse_pin")));
        QCOMPARE(user.id, 2);
        QCOMPARE(rows(QStringLiteral("SELECT pin FROM user_general WHERE id = 2")), QStringList{"0042"});
        QTRY_COMPARE(LogCapture::atLevel(Logger::Warning).size(), 1);
        const QString warning = LogCapture::atLevel(Logger::Warning).first().text;
        QVERIFY2(warning.contains(QLatin1String("user 2")) && !warning.contains(QLatin1String("0042")),
                 qPrintable(warning));
        QCOMPARE(m_users->byPinCode(QStringLiteral("0042")).id, 2);
        QTRY_VERIFY(inTerminalForm(rows(QStringLiteral("SELECT pin FROM user_general WHERE id = 2")).value(0)));
    }

private:
    // Runs a login on a pool thread, as flows do. Waiting with result() could
    // run the task on this thread instead.
    template <typename Login>
    User onPool(Login login)
    {
        bool onGuiThread = true;
        const QFuture<User> future = QtConcurrent::run([login, &onGuiThread] {
            onGuiThread = ThreadStorage::isGuiThread();
            return login();
        });
        if (!TestSupport::waitFor(future) || onGuiThread)
            return User();
        return future.result();
    }

    QStringList rows(const QString &sql) const { return DbTestSupport::rows(m_db->db(), sql); }

    std::unique_ptr<ReferenceDb> m_db;
    QList<QVariantMap> m_rows;
    std::unique_ptr<UserModel> m_users;
};

QTEST_MAIN(tst_UserModel)
#include "tst_usermodel.moc"
