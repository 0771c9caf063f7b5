#include "support/BuildPaths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Starts the real terminal on a point.db it cannot use: the start must end with
// code 1 and the error box's text on the standard error stream, never wait for
// someone to press a box nobody sees.
class TestStartFailure : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void failingStartExitsWithItsText_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::newRow("offscreen") << QStringLiteral("offscreen");
        // The run command's own fallback when there is no display.
        if (!QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty())
            QTest::newRow("under Xvfb, as the run command starts it") << QStringLiteral("xvfb");
    }
    void failingStartExitsWithItsText()
    {
        QFETCH(QString, screen);

        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString folder = home.path() + QStringLiteral("/data/Zentor/Zentor Terminal V4");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QDir(home.path()).mkpath(QStringLiteral("run")));
        {
            QFile file(folder + QStringLiteral("/point.db"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray("this is not a database\n").repeated(400));
        }

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home.path() + QStringLiteral("/cache"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path() + QStringLiteral("/run"));
        env.insert(QStringLiteral("ZT4_MESSAGES"), QStringLiteral("stderr"));

        QProcess app;
        if (screen == QLatin1String("xvfb")) {
            env.remove(QStringLiteral("QT_QPA_PLATFORM"));
            env.remove(QStringLiteral("DISPLAY"));
            app.setProcessEnvironment(env);
            // The authority file in our own folder: xvfb-run then removes no
            // folder of its own at exit, a removal that can fail on a busy
            // machine and answer 5 for the terminal's own code.
            app.start(QStringLiteral("xvfb-run"),
                      {QStringLiteral("-a"), QStringLiteral("-f"), home.path() + QStringLiteral("/Xauthority"),
                       QStringLiteral("-s"), QStringLiteral("-screen 0 1280x800x24"), BuildPaths::appBinary()});
        } else {
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            app.setProcessEnvironment(env);
            app.start(BuildPaths::appBinary(), {});
        }
        QVERIFY(app.waitForStarted());
        const bool finished = app.waitForFinished(60000);
        if (!finished) {
            app.kill();
            app.waitForFinished();
        }
        QVERIFY2(finished, "the start waited for someone");
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 1);
        const QString err = QString::fromUtf8(app.readAllStandardError() + app.readAllStandardOutput());
        QVERIFY2(err.contains(QStringLiteral("Ошибка: Неудалось привести базу данных в актуальное состояние")),
                 qPrintable(err.right(2000)));
    }
};

QTEST_GUILESS_MAIN(TestStartFailure)
#include "tst_startfailure.moc"
