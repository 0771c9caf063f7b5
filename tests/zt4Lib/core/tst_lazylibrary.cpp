#include "db/SqliteDirect.h"
#include "services/crashdump/CrashDumpService.h"

#include <QFile>
#include <QSqlDatabase>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <mosquitto.h>

#include <cstring>
#include <functional>
#include <link.h>

Q_DECLARE_METATYPE(std::function<bool(const QString &)>)

namespace {

// Whether a shared object of this file name is mapped into the process, by whomever it was opened.
bool loaded(const QByteArray &fileName)
{
    struct Search
    {
        const QByteArray *name;
        bool found = false;
    } search{&fileName};
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            auto *search = static_cast<Search *>(data);
            const char *slash = info->dlpi_name ? std::strrchr(info->dlpi_name, '/') : nullptr;
            if (slash && *search->name == slash + 1)
                search->found = true;
            return 0;
        },
        &search);
    return search.found;
}

} // namespace

using FirstCall = std::function<bool(const QString &)>;

// The libraries the first frame does not draw with are opened on their first call, and the calls reach them.
class TestLazyLibrary : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void notLoadedAtStart_data()
    {
        QTest::addColumn<QByteArray>("fileName");
        QTest::newRow("broker client") << QByteArray("libmosquitto.so.1");
        QTest::newRow("its TLS") << QByteArray("libssl.so.3");
        QTest::newRow("its and the archiver's ciphers") << QByteArray("libcrypto.so.3");
        QTest::newRow("archiver") << QByteArray("libzip.so.4");
        QTest::newRow("SQLite") << QByteArray("libsqlite3.so.0");
    }
    void notLoadedAtStart()
    {
        QFETCH(QByteArray, fileName);
        QVERIFY2(!loaded(fileName), fileName.constData());
    }

    void firstCallLoadsIt_data()
    {
        QTest::addColumn<QByteArray>("fileName");
        QTest::addColumn<FirstCall>("firstCall");
        QTest::newRow("broker client") << QByteArray("libmosquitto.so.1") << FirstCall([](const QString &) {
            return mosquitto_lib_init() == MOSQ_ERR_SUCCESS
                    && QByteArray(mosquitto_strerror(MOSQ_ERR_NOMEM)) == "Out of memory.";
        });
        QTest::newRow("archiver") << QByteArray("libzip.so.4") << FirstCall([](const QString &folder) {
            QFile dump(folder + QStringLiteral("/crash-1200-01012026.dmp"));
            if (!dump.open(QIODevice::WriteOnly) || dump.write("dump") != 4)
                return false;
            dump.close();
            const QString archive = folder + QStringLiteral("/crash.zip");
            return CrashDumpService::archive(dump.fileName(), archive) == 0 && QFile(archive).size() > 0;
        });
        // On the connection the Qt driver opened: the calls reach the library the driver uses.
        QTest::newRow("SQLite") << QByteArray("libsqlite3.so.0") << FirstCall([](const QString &folder) {
            bool ran = false;
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("lazy"));
                db.setDatabaseName(folder + QStringLiteral("/point.db"));
                if (db.open()) {
                    sqlite3 *handle = SqliteDirect::handle(db);
                    SqliteDirect::Statement statement = SqliteDirect::prepare(handle, QStringLiteral("SELECT 42"));
                    ran = SqliteDirect::step(handle, statement.get());
                }
            }
            QSqlDatabase::removeDatabase(QStringLiteral("lazy"));
            return ran;
        });
    }
    void firstCallLoadsIt()
    {
        QFETCH(QByteArray, fileName);
        QFETCH(FirstCall, firstCall);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QVERIFY(firstCall(folder.path()));
        QVERIFY2(loaded(fileName), fileName.constData());
    }
};

QTEST_GUILESS_MAIN(TestLazyLibrary)
#include "tst_lazylibrary.moc"
