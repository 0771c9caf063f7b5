#include "core/Logger.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QSemaphore>
#include <QtConcurrent/QtConcurrentRun>
#include <QTest>

namespace {
QMutex linesMutex;
QStringList lines;
QList<QtMsgType> types;

void capture(QtMsgType type, const QMessageLogContext &ctx, const QString &msg)
{
    if (QByteArray(ctx.category) != "default")
        return;
    QMutexLocker lock(&linesMutex);
    lines << msg;
    types << type;
}

struct Record
{
    QString text;
    QByteArray file;
    QByteArray function;
    int line;
    int level;
};
QList<Record> hooked;
void hook(const QString &text, const QByteArray &file, const QByteArray &function, int line, int level)
{
    hooked << Record{text, file, function, line, level};
}

int indentOf(const QString &line)
{
    // The line starts with the indentation, then a space before the thread id.
    return line.indexOf(QStringLiteral("0x")) - 1;
}
} // namespace

class TestLogger : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("default.debug=true"));
    }
    void init()
    {
        lines.clear();
        types.clear();
        hooked.clear();
        qInstallMessageHandler(capture);
    }
    void cleanup()
    {
        qInstallMessageHandler(nullptr);
        Logger::writeToDb = nullptr;
    }

    void fileNames_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("windows") << QByteArray("C:\\src\\zt4\\AppCore.cpp") << QByteArray("AppCore.cpp");
        QTest::newRow("posix") << QByteArray("/src/zt4/AppCore.cpp") << QByteArray("AppCore.cpp");
        QTest::newRow("mixed") << QByteArray("C:\\src/zt4\\AppCore.cpp") << QByteArray("AppCore.cpp");
        QTest::newRow("bare") << QByteArray("AppCore.cpp") << QByteArray("AppCore.cpp");
        QTest::newRow("trailing") << QByteArray("/src/zt4/") << QByteArray();
    }
    void fileNames()
    {
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, name);
        QCOMPARE(extractFileName(path), name);
    }

    void nestedScopes()
    {
        // Run on a fresh thread so no earlier scope shifts the depth.
        QThreadPool fresh;
        QtConcurrent::run(&fresh, [] {
            Logger a("f.cpp", "a", 1);
            {
                Logger b("f.cpp", "b", 2);
                {
                    Logger c("f.cpp", "c", 3);
                }
            }
        }).waitForFinished();
        QCOMPARE(lines.size(), 6);
        const QList<int> expected = {0, 2, 4, 4, 2, 0};
        for (int i = 0; i < 6; ++i)
            QCOMPARE(indentOf(lines.at(i)), expected.at(i));
        QVERIFY(lines.at(0).contains(QStringLiteral("1 \"f.cpp\" \"a\"")));
        QVERIFY(lines.at(5).contains(QStringLiteral("Finish time:")));
        QVERIFY(lines.at(3).contains(QStringLiteral("\"c\" Finish time:")));
    }

    void threadsKeepTheirOwnDepth()
    {
        QSemaphore bothOpen;
        QSemaphore release;
        auto work = [&] {
            Logger outer("t.cpp", "outer", 1);
            bothOpen.release();
            release.acquire();
            Logger inner("t.cpp", "inner", 2);
        };
        QThreadPool pool;
        pool.setMaxThreadCount(2);
        auto f1 = QtConcurrent::run(&pool, work);
        auto f2 = QtConcurrent::run(&pool, work);
        bothOpen.acquire(2);
        release.release(2);
        f1.waitForFinished();
        f2.waitForFinished();
        for (const QString &l : std::as_const(lines)) {
            if (l.contains(QStringLiteral("\"inner\"")))
                QCOMPARE(indentOf(l), 2);
            if (l.contains(QStringLiteral("\"outer\"")))
                QCOMPARE(indentOf(l), 0);
        }
    }

    void levels_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("type");
        QTest::newRow("debug") << 0 << int(QtDebugMsg);
        QTest::newRow("info") << 1 << int(QtInfoMsg);
        QTest::newRow("warning") << 2 << int(QtWarningMsg);
        QTest::newRow("critical") << 3 << int(QtCriticalMsg);
        QTest::newRow("fatal") << 4 << -1;
        QTest::newRow("five") << 5 << -1;
        QTest::newRow("negative") << -1 << -1;
    }
    void levels()
    {
        QFETCH(int, level);
        QFETCH(int, type);
        Logger::debugInfo(QStringLiteral("say \"hi\""), "file.cpp", "func", 42, level);
        if (type < 0) {
            QVERIFY(lines.isEmpty());
            return;
        }
        QCOMPARE(lines.size(), 1);
        QCOMPARE(int(types.first()), type);
        QVERIFY(lines.first().endsWith(QStringLiteral("42 file.cpp func \"say \\\"hi\\\"\"")));
    }

    void hookTakesOver()
    {
        Logger::writeToDb = hook;
        Logger::debugInfo(QStringLiteral("stored"), "file.cpp", "func", 7, 4);
        QVERIFY(lines.isEmpty());
        QCOMPARE(hooked.size(), 1);
        QCOMPARE(hooked.first().text, QStringLiteral("stored"));
        QCOMPARE(hooked.first().level, 4);
        QCOMPARE(hooked.first().line, 7);
    }

    void levelNames()
    {
        QCOMPARE(Logger::levelNames(),
                 QStringList({"Debug", "Info", "Warning", "Critical", "Fatal"}));
    }
};

QTEST_GUILESS_MAIN(TestLogger)
#include "tst_logger.moc"
