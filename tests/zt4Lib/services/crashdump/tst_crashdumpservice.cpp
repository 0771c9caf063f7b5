#include "env/AppEnv.h"
#include "services/api/ZTAPI.h"
#include "services/crashdump/CrashDumpService.h"
#include "support/BuildPaths.h"

#include "BackofficeStandin.h"
#include "support/DbTestSupport.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <dlfcn.h>
#include <thread>
#include <QtConcurrent/QtConcurrentRun>

#include <zip.h>

#include <csignal>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char **environ;

namespace {

const char kChildSwitch[] = "--crash-child";

// Recurses until the stack runs out; the volatile frame keeps it a real call chain.
int exhaustStack(int depth)
{
    volatile char frame[4096];
    frame[0] = char(depth);
    if (depth < 0)
        return 0;
    return exhaustStack(depth + 1) + frame[0];
}

// The child: installs the handler like the entry does, then dies of the signal.
int crashChild(const char *folder, const char *signalName, const char *full)
{
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    CrashDumpService::isFullDump = qstrcmp(full, "full") == 0;
    if (qstrcmp(folder, "default") == 0) {
        QStandardPaths::setTestModeEnabled(true);
        CrashDumpService::installHandler();
    } else {
        CrashDumpService::installHandler(QString::fromLocal8Bit(folder));
    }
    const QByteArray name(signalName);
    if (name == "SEGV") {
        volatile int *nowhere = nullptr;
        *nowhere = 1;
    } else if (name == "ABRT") {
        abort();
    } else if (name == "FPE") {
        volatile int numerator = 7;
        volatile int zero = 0;
        volatile int result = numerator / zero;
        Q_UNUSED(result)
    } else if (name == "ILL") {
        __builtin_trap();
    } else if (name == "BUS") {
        raise(SIGBUS);
    } else if (name == "OVERFLOW") {
        exhaustStack(0);
    } else if (name == "LOADING") {
        // Another thread is inside the loader (a plugin being loaded) when this one crashes.
        int held[2];
        if (pipe(held) != 0)
            return 1;
        setenv("ZT4_HOLD_LOADER_FD", QByteArray::number(held[1]).constData(), 1);
        const QByteArray library = qgetenv("ZT4_HOLD_LOADER");
        std::thread([library] { dlopen(library.constData(), RTLD_NOW); }).detach();
        char answer = 0;
        if (read(held[0], &answer, 1) != 1)
            return 1;
        volatile int *nowhere = nullptr;
        *nowhere = 1;
    } else if (name == "POOL_OVERFLOW") {
        // A thread of the pool that flows run on, started after the handler.
        QtConcurrent::run([] { exhaustStack(0); }).waitForFinished();
    }
    return 0;
}

// Runs this executable as a crashing child; answers its wait status.
int spawnChild(const QString &folder, const QString &signalName, bool full,
               const QMap<QByteArray, QByteArray> &overrides = {})
{
    const QByteArray self = QFile::encodeName(QCoreApplication::applicationFilePath());
    QList<QByteArray> args = {self, kChildSwitch, QFile::encodeName(folder), signalName.toLatin1(),
                              full ? QByteArray("full") : QByteArray("normal")};
    std::vector<char *> argv;
    for (QByteArray &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    QList<QByteArray> envStrings;
    for (char **e = environ; *e; ++e) {
        const QByteArray entry(*e);
        if (!overrides.contains(entry.left(entry.indexOf('='))))
            envStrings << entry;
    }
    for (auto it = overrides.cbegin(); it != overrides.cend(); ++it)
        envStrings << it.key() + '=' + it.value();
    std::vector<char *> envp;
    for (QByteArray &e : envStrings)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = 0;
    if (posix_spawn(&pid, self.constData(), nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    // A handler that hangs fails the case instead of the whole run: the child is then killed.
    int status = 0;
    if (!QTest::qWaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 30000)) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -2;
    }
    return status;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &content, const QDateTime &modified)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.flush(); // a later flush would move the time again
    QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

// The entries of a zip held in memory, name to content; empty when it is no zip.
QMap<QString, QByteArray> unzip(const QByteArray &bytes)
{
    QMap<QString, QByteArray> entries;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    if (!source)
        return entries;
    zip_t *zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!zip) {
        zip_source_free(source);
        return entries;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(zip, zip_uint64_t(i), 0, &stat);
        QByteArray content(qsizetype(stat.size), Qt::Uninitialized);
        zip_file_t *file = zip_fopen_index(zip, zip_uint64_t(i), 0);
        zip_fread(file, content.data(), stat.size);
        zip_fclose(file);
        entries.insert(QString::fromUtf8(stat.name), content);
    }
    zip_close(zip);
    return entries;
}

struct Question
{
    int count = 0;
    QString title;
    QString message;
    std::function<void(bool)> callback;
};

} // namespace

class TestCrashDumpService : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir dir{DbTestSupport::temporaryDirTemplate()};
    QString folder;
    std::unique_ptr<BackofficeStandin> server;
    std::unique_ptr<AppEnv> env;
    std::unique_ptr<ZTAPI> api;
    std::unique_ptr<CrashDumpService> service;
    Question question;

    QString dumpPath(const QString &name) const { return folder + QLatin1Char('/') + name; }
    QStringList files() const { return QDir(folder).entryList(QDir::Files, QDir::Name); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        TestSupport::enterTestMode();
    }

    void init()
    {
        folder = dir.filePath(QStringLiteral("dumps-%1").arg(QTest::currentTestFunction()) + QTest::currentDataTag());
        folder.replace(QLatin1Char(' '), QLatin1Char('_'));
        CrashDumpService::setDumpFolder(folder);
        server = std::make_unique<BackofficeStandin>();
        QVERIFY(server->listen());
        server->answerSuccess(QJsonObject{{"status", "ok"}}, false);
        env = std::make_unique<AppEnv>();
        api = std::make_unique<ZTAPI>();
        api->useHttps(false);
        api->setHost(server->hostAndPort());
        // A held token: the uploads go out without asking for one first.
        api->setAccessToken(QStringLiteral("tok-dump"));
        service = std::make_unique<CrashDumpService>(env.get(), api.get());
        question = Question();
        connect(service.get(), &IService::request, this,
                [this](const QString &title, const QString &message, std::function<void(bool)> callback) {
                    ++question.count;
                    question.title = title;
                    question.message = message;
                    question.callback = std::move(callback);
                });
    }

    void cleanup()
    {
        service.reset();
        api.reset();
        env.reset();
        server.reset();
        CrashDumpService::isFullDump = false;
    }

    void crashLeavesADump_data()
    {
        QTest::addColumn<QString>("signalName");
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<bool>("full");
        QTest::newRow("segmentation fault") << "SEGV" << SIGSEGV << false;
        QTest::newRow("abort") << "ABRT" << SIGABRT << false;
        QTest::newRow("division by zero") << "FPE" << SIGFPE << false;
        QTest::newRow("illegal instruction") << "ILL" << SIGILL << false;
        QTest::newRow("bus error, full dump") << "BUS" << SIGBUS << true;
        QTest::newRow("stack overflow") << "OVERFLOW" << SIGSEGV << false;
        QTest::newRow("stack overflow on a pool thread") << "POOL_OVERFLOW" << SIGSEGV << false;
        QTest::newRow("segmentation fault while a library loads") << "LOADING" << SIGSEGV << false;
    }
    void crashLeavesADump()
    {
        QFETCH(QString, signalName);
        QFETCH(int, signalNumber);
        QFETCH(bool, full);
        const QDateTime before = QDateTime::currentDateTime();
        const int status = spawnChild(folder, signalName, full, {{"ZT4_HOLD_LOADER", QFile::encodeName(BuildPaths::holdLoader())}});
        const QDateTime after = QDateTime::currentDateTime();

        // The child still dies of its own signal.
        QVERIFY2(WIFSIGNALED(status), qPrintable(QString::number(status)));
        QCOMPARE(WTERMSIG(status), signalNumber);

        const QStringList dumps = files();
        QCOMPARE(dumps.size(), 1);
        QVERIFY(QRegularExpression(QStringLiteral("^crash-\\d{4}-\\d{8}\\.dmp$")).match(dumps.first()).hasMatch());
        QVERIFY(dumps.first() == CrashDumpService::dumpFileName(before)
                || dumps.first() == CrashDumpService::dumpFileName(after));

        const QByteArray content = readAll(dumpPath(dumps.first()));
        QVERIFY(content.contains("signal: " + QByteArray::number(signalNumber) + '\n'));
        QVERIFY(content.contains("backtrace:\n"));
        // The frames as addresses, one a line, read against the maps that follow.
        const qsizetype framesAt = content.indexOf("backtrace:\n") + 11;
        const QList<QByteArray> frames = content.mid(framesAt, content.indexOf("\nmaps:\n") - framesAt).trimmed().split('\n');
        QVERIFY(!frames.isEmpty());
        for (const QByteArray &frame : frames)
            QVERIFY2(QRegularExpression(QStringLiteral("^0x[0-9a-f]{16}$")).match(QString::fromLatin1(frame)).hasMatch(), frame.constData());
        QVERIFY(content.contains("maps:\n"));
        QVERIFY(content.contains("r-xp"));
        QCOMPARE(content.contains("status:\n"), full);
    }

    void defaultFolderIsInTheApplicationData()
    {
        QTemporaryDir home(DbTestSupport::temporaryDirTemplate());
        const int status = spawnChild(QStringLiteral("default"), QStringLiteral("SEGV"), false,
                                      {{"HOME", QFile::encodeName(home.path())}});
        QVERIFY(WIFSIGNALED(status));
        QCOMPARE(WTERMSIG(status), SIGSEGV);
        // Installed before the application object, the handler still finds the terminal's data folder.
        const QDir dumps(home.filePath(QStringLiteral(".qttest/share/Zentor/Zentor Terminal V4/dumps")));
        QCOMPARE(dumps.entryList(QDir::Files).filter(QRegularExpression(QStringLiteral("^crash-\\d{4}-\\d{8}\\.dmp$"))).size(), 1);
        QVERIFY(!QFileInfo::exists(home.filePath(QStringLiteral(".qttest/share/dumps"))));
    }

    void dumpIsNamedInLocalTime()
    {
        // Five hours east of UTC, no summer time: the name must not be UTC.
        const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(5 * 3600);
        const int status = spawnChild(folder, QStringLiteral("SEGV"), false, {{"TZ", "XYZ-5"}});
        const QDateTime after = QDateTime::currentDateTimeUtc().addSecs(5 * 3600);
        QVERIFY(WIFSIGNALED(status));
        const auto named = [](const QDateTime &t) {
            return QStringLiteral("crash-") + t.toString(QStringLiteral("hhmm-ddMMyyyy")) + QStringLiteral(".dmp");
        };
        QCOMPARE(files().size(), 1);
        QVERIFY2(files().first() == named(before) || files().first() == named(after), qPrintable(files().first()));
    }

    void dumpFileName()
    {
        QCOMPARE(CrashDumpService::dumpFileName(QDateTime(QDate(2026, 12, 15), QTime(14, 35))),
                 QStringLiteral("crash-1435-15122026.dmp"));
        QCOMPARE(CrashDumpService::dumpFileName(QDateTime(QDate(2027, 1, 2), QTime(3, 4))),
                 QStringLiteral("crash-0304-02012027.dmp"));
    }

    void nothingToAskWithoutDumps()
    {
        writeFile(dumpPath(QStringLiteral("other.dmp")), "x", QDateTime::currentDateTime());
        service->run();
        QCOMPARE(question.count, 0);
    }

    void yesZipsUploadsAndDeletes()
    {
        const QDateTime now = QDateTime::currentDateTime();
        QMap<QString, QByteArray> contents;
        for (int i = 0; i < 3; ++i) {
            const QString name = QStringLiteral("crash-120%1-01022026.dmp").arg(i);
            contents.insert(name, "dump " + QByteArray::number(i) + QByteArray(5000, char('a' + i)));
            writeFile(dumpPath(name), contents.value(name), now.addSecs(-100 * (3 - i)));
        }
        QCOMPARE(service->pendingDumps().first().fileName(), QStringLiteral("crash-1202-01022026.dmp"));
        QSignalSpy pushes(service.get(), &IService::push);

        service->run();
        QCOMPARE(question.count, 1);
        QCOMPARE(question.title, QStringLiteral("Программа неожиданно завершилась"));
        QCOMPARE(question.message, QStringLiteral("Отправить информацию о сбое?"));
        question.callback(true);

        QTRY_COMPARE(pushes.count(), 3);
        for (const QList<QVariant> &push : pushes) {
            QCOMPARE(push.at(0).value<PushType>(), PushType::Access);
            QCOMPARE(push.at(1).toString(), QStringLiteral("Лог падения отправлен"));
        }
        QCOMPARE(server->requestCount(), 3);
        QSet<QString> uploaded;
        for (const StandinRequest &request : server->requests()) {
            QCOMPARE(request.path, QStringLiteral("/terminal/v1/uploads/dump"));
            QCOMPARE(request.parts.size(), 1);
            const StandinPart part = request.parts.first();
            QCOMPARE(part.name, QStringLiteral("file"));
            QVERIFY(part.fileName.endsWith(QStringLiteral(".zip")));
            const QString dumpName = part.fileName.chopped(4) + QStringLiteral(".dmp");
            // A real archive holding the dump under its own name.
            QCOMPARE(unzip(part.body), (QMap<QString, QByteArray>{{dumpName, contents.value(dumpName)}}));
            uploaded.insert(dumpName);
        }
        QCOMPARE(uploaded.size(), 3);
        QCOMPARE(files(), QStringList());
    }

    void uploadedArchiveReadsWithUnzip()
    {
        const QString dump = dumpPath(QStringLiteral("crash-0000-01012026.dmp"));
        writeFile(dump, "dump body", QDateTime::currentDateTime());
        const QString archive = dumpPath(QStringLiteral("crash-0000-01012026.zip"));
        QCOMPARE(CrashDumpService::archive(dump, archive), 0);
        QProcess unzipTool;
        unzipTool.start(QStringLiteral("unzip"), {QStringLiteral("-l"), archive});
        if (!unzipTool.waitForFinished(30000) && unzipTool.error() == QProcess::FailedToStart)
            QSKIP("unzip is not installed");
        QCOMPARE(unzipTool.exitCode(), 0);
        QVERIFY(unzipTool.readAllStandardOutput().contains("crash-0000-01012026.dmp"));

        // A dump that is not there leaves no archive behind.
        const QString missing = dumpPath(QStringLiteral("crash-0001-01012026.zip"));
        QVERIFY(CrashDumpService::archive(dumpPath(QStringLiteral("crash-0001-01012026.dmp")), missing) != 0);
        QVERIFY(!QFileInfo::exists(missing));
    }

    void existingArchiveGoesOnceAsItIs()
    {
        const QString dump = dumpPath(QStringLiteral("crash-0930-05052026.dmp"));
        const QString archive = dumpPath(QStringLiteral("crash-0930-05052026.zip"));
        writeFile(dumpPath(QStringLiteral("earlier.dmp")), "earlier attempt", QDateTime::currentDateTime());
        QCOMPARE(CrashDumpService::archive(dumpPath(QStringLiteral("earlier.dmp")), archive), 0);
        QFile::remove(dumpPath(QStringLiteral("earlier.dmp")));
        const QByteArray archived = readAll(archive);
        writeFile(dump, "the dump itself", QDateTime::currentDateTime());
        QSignalSpy pushes(service.get(), &IService::push);

        service->run();
        QCOMPARE(service->pendingDumps().size(), 2);
        question.callback(true);
        QTRY_COMPARE(pushes.count(), 1);
        // Every upload the answer started has ended by now.
        QVERIFY(TestSupport::settlePoolWork());
        QCOMPARE(pushes.count(), 1);
        QCOMPARE(server->requestCount(), 1);
        QCOMPARE(server->requests().first().parts.first().body, archived);
        QCOMPARE(files(), QStringList());
    }

    void failedUploadKeepsTheDump()
    {
        writeFile(dumpPath(QStringLiteral("crash-2359-31122026.dmp")), "dump", QDateTime::currentDateTime());
        server->answerError(500, QJsonObject{{"message", "storage full"}});
        QSignalSpy pushes(service.get(), &IService::push);
        service->run();
        question.callback(true);
        QTRY_COMPARE(pushes.count(), 1);
        QCOMPARE(pushes.first().at(0).value<PushType>(), PushType::Error);
        QCOMPARE(pushes.first().at(1).toString(), QStringLiteral("Внутрення ошибка сервера"));
        // Offered again next time: the dump and its archive stay.
        QCOMPARE(files(), (QStringList{"crash-2359-31122026.dmp", "crash-2359-31122026.zip"}));
    }

    void noDeletesWithoutSending()
    {
        writeFile(dumpPath(QStringLiteral("crash-0101-01012026.dmp")), "a", QDateTime::currentDateTime());
        writeFile(dumpPath(QStringLiteral("crash-0102-01012026.zip")), "b", QDateTime::currentDateTime());
        writeFile(dumpPath(QStringLiteral("notes.txt")), "c", QDateTime::currentDateTime());
        service->run();
        QCOMPARE(question.count, 1);
        question.callback(false);
        // An upload the answer had started would have ended by now.
        QVERIFY(TestSupport::settlePoolWork());
        QCOMPARE(server->requestCount(), 0);
        QCOMPARE(files(), QStringList{"notes.txt"});
    }

    void fullDumpFollowsTheTerminalRecord()
    {
        QVERIFY(!CrashDumpService::isFullDump);
        TermianlConfig terminal;
        terminal.is_full_dump = true;
        env->terminalConfig.set(terminal);
        QVERIFY(CrashDumpService::isFullDump);
        terminal.is_full_dump = false;
        env->terminalConfig.set(terminal);
        QVERIFY(!CrashDumpService::isFullDump);
    }
};

int main(int argc, char *argv[])
{
    if (argc >= 5 && qstrcmp(argv[1], kChildSwitch) == 0)
        return crashChild(argv[2], argv[3], argv[4]);
    QCoreApplication app(argc, argv);
    TestCrashDumpService test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_crashdumpservice.moc"
