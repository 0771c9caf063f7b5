// zt4DeviceSim: the demo's serial devices on pseudo-terminals. Run without a
// command it opens a CAS-M scale streaming its weight and a serial barcode
// scanner, links them as <dir>/scale and <dir>/scanner and waits. Run with
// --weight or --scan it tells the running one what to do and exits.
#include "ScalePeer.h"
#include "SerialScannerPeer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSocketNotifier>
#include <QTextStream>

#include <csignal>
#include <unistd.h>

namespace {

QString defaultDir()
{
    const QString fromEnv = qEnvironmentVariable("ZT4_DEVICE_SIM_DIR");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QDir::temp().filePath(QStringLiteral("zt4-devices-%1").arg(::getuid()));
}

// "\x1D" written out in a shell argument becomes the group separator byte.
QByteArray codeBytes(const QString &text)
{
    QByteArray code = text.toUtf8();
    code.replace("\\x1D", "\x1D");
    code.replace("\\x1d", "\x1D");
    return code;
}

int sendCommand(const QString &dir, const QByteArray &line)
{
    QLocalSocket socket;
    socket.connectToServer(QDir(dir).filePath(QStringLiteral("control")));
    if (!socket.waitForConnected(2000)) {
        QTextStream(stderr) << "zt4DeviceSim is not running in " << dir << "\n";
        return 1;
    }
    socket.write(line + '\n');
    socket.waitForBytesWritten(2000);
    socket.waitForReadyRead(2000);
    const QByteArray answer = socket.readAll().trimmed();
    QTextStream(stdout) << answer << "\n";
    return answer.startsWith("ok") ? 0 : 1;
}

int quitPipe[2] = {-1, -1};

// Only a write is safe in a signal handler; the event loop reads it and quits.
void quitOnSignal(int)
{
    const char byte = 'q';
    [[maybe_unused]] const ssize_t put = ::write(quitPipe[1], &byte, 1);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Simulated serial scale and barcode scanner"));
    parser.addHelpOption();
    const QCommandLineOption dirOption(QStringLiteral("dir"), QStringLiteral("Folder of the links and the control socket."),
                                       QStringLiteral("dir"), defaultDir());
    const QCommandLineOption weightOption(QStringLiteral("weight"), QStringLiteral("Set the scale's weight, kg."),
                                          QStringLiteral("kg"));
    const QCommandLineOption scanOption(QStringLiteral("scan"), QStringLiteral("Scan a code (\\x1D: group separator)."),
                                        QStringLiteral("code"));
    const QCommandLineOption periodOption(QStringLiteral("period"), QStringLiteral("Scale frame period, ms."),
                                          QStringLiteral("ms"), QStringLiteral("200"));
    parser.addOptions({dirOption, weightOption, scanOption, periodOption});
    parser.process(app);
    // Absolute: a local socket named by a relative path would be looked for in the temporary folder.
    const QString dir = QDir(parser.value(dirOption)).absolutePath();

    if (parser.isSet(weightOption))
        return sendCommand(dir, "weight " + parser.value(weightOption).toUtf8());
    if (parser.isSet(scanOption))
        return sendCommand(dir, "scan " + codeBytes(parser.value(scanOption)).toBase64());

    QDir().mkpath(dir);
    CasMPeer scale;
    SerialScannerPeer scanner;
    const QString scalePath = QDir(dir).filePath(QStringLiteral("scale"));
    const QString scannerPath = QDir(dir).filePath(QStringLiteral("scanner"));
    if (!scale.isValid() || !scanner.isValid() || !scale.linkTo(scalePath) || !scanner.linkTo(scannerPath)) {
        QTextStream(stderr) << "zt4DeviceSim: no pseudo-terminal\n";
        return 1;
    }
    scale.setWeight(0.0);
    scale.startStreaming(parser.value(periodOption).toInt());

    QLocalServer server;
    const QString control = QDir(dir).filePath(QStringLiteral("control"));
    QLocalServer::removeServer(control);
    if (!server.listen(control)) {
        QTextStream(stderr) << "zt4DeviceSim: cannot listen on " << control << "\n";
        return 1;
    }
    QObject::connect(&server, &QLocalServer::newConnection, &server, [&] {
        QLocalSocket *client = server.nextPendingConnection();
        QObject::connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        QObject::connect(client, &QLocalSocket::readyRead, client, [&, client] {
            while (client->canReadLine()) {
                const QByteArray line = client->readLine().trimmed();
                const qsizetype space = line.indexOf(' ');
                const QByteArray verb = space < 0 ? line : line.left(space);
                const QByteArray argument = space < 0 ? QByteArray() : line.mid(space + 1);
                if (verb == "weight") {
                    bool ok = false;
                    const double kg = argument.toDouble(&ok);
                    if (ok)
                        scale.setWeight(kg);
                    client->write(ok ? "ok\n" : "error: not a weight\n");
                } else if (verb == "scan") {
                    scanner.scan(QByteArray::fromBase64(argument));
                    client->write("ok\n");
                } else {
                    client->write("error: unknown command\n");
                }
            }
        });
    });

    if (::pipe(quitPipe) == 0) {
        auto *notifier = new QSocketNotifier(quitPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    }
    std::signal(SIGTERM, quitOnSignal);
    std::signal(SIGINT, quitOnSignal);
    QTextStream(stdout) << "ZT4_SERIAL_PORTS=" << scalePath << ":" << scannerPath << Qt::endl;
    const int status = app.exec();
    server.close();
    return status;
}
