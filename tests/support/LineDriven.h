#pragma once

// A terminal as a program of its own beside a test's, driven a line at a time: each command one
// line of compact JSON on its standard input, each answer one line on its standard output. Both
// ends are here: commands() in the child, Program in the test.
#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSocketNotifier>
#include <QTest>

#include <cstdio>
#include <functional>
#include <memory>
#include <unistd.h>

namespace LineDriven {

// In the child: one line of answer.
inline void say(const QJsonObject &line)
{
    std::printf("%s\n", QJsonDocument(line).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
}

// In the child: each command read is handed to `take` on the application's thread; the
// application quits when the input ends. Keep what it answers for as long as commands come.
[[nodiscard]] inline std::unique_ptr<QSocketNotifier> commands(std::function<void(const QJsonObject &)> take)
{
    auto input = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
    auto pending = std::make_shared<QByteArray>();
    QSocketNotifier *notifier = input.get();
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier, pending, take = std::move(take)] {
        char chunk[4096];
        const ssize_t read = ::read(STDIN_FILENO, chunk, sizeof(chunk));
        if (read <= 0) {
            notifier->setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        pending->append(chunk, read);
        for (qsizetype end = pending->indexOf('\n'); end >= 0; end = pending->indexOf('\n')) {
            const QJsonObject command = QJsonDocument::fromJson(pending->left(end)).object();
            pending->remove(0, end + 1);
            take(command);
        }
    });
    return input;
}

// In the test: the child program, ended by closing its input (killed if it does not end in 30 s).
class Program
{
public:
    ~Program() { stop(); }

    bool start(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment,
               const QString &log)
    {
        m_process.setProcessEnvironment(environment);
        m_process.setStandardErrorFile(log);
        m_process.start(program, arguments);
        return m_process.waitForStarted(30000);
    }
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel();
        if (!QTest::qWaitFor([this] { return m_process.state() == QProcess::NotRunning; }, 30000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    // One command, its one line of answer (empty after `ms`, 30 s by default); the test's event loop
    // runs meanwhile.
    QJsonObject ask(const QJsonObject &command, int ms = 30000)
    {
        m_process.write(QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n');
        if (!QTest::qWaitFor([this] { return m_process.canReadLine(); }, ms))
            return {};
        return QJsonDocument::fromJson(m_process.readLine()).object();
    }

private:
    QProcess m_process;
};

} // namespace LineDriven
