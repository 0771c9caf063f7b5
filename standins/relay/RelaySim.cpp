// The demo's remote-support relay on 127.0.0.1 (:8899 by default): opens a
// room for the demo token, plays the support engineer's viewer once the
// terminal's two sockets are in, and keeps the last screen picture as a file.
// scripts/run.sh starts it and stops it by its pid.
#include "RelayStandin.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

void say(const QString &text)
{
    std::printf("zt4RelaySim: %s\n", qPrintable(text));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Demo remote-support relay on 127.0.0.1"));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port of the room requests on 127.0.0.1."),
                                        QStringLiteral("port"), QStringLiteral("8899"));
    const QCommandLineOption tokenOption(QStringLiteral("token"), QStringLiteral("The bearer token it accepts."),
                                         QStringLiteral("token"), QStringLiteral("demo-relay-token"));
    const QCommandLineOption frameOption(QStringLiteral("frame"), QStringLiteral("File that keeps the last picture."),
                                         QStringLiteral("file"), QStringLiteral("relay-last-frame.jpg"));
    const QCommandLineOption noViewerOption(QStringLiteral("no-viewer"),
                                            QStringLiteral("Never announce a viewer joining the room."));
    parser.addOptions({portOption, tokenOption, frameOption, noViewerOption});
    parser.process(app);

    RelayStandin relay(parser.value(tokenOption));
    const QString frameFile = QFileInfo(parser.value(frameOption)).absoluteFilePath();
    QDir().mkpath(QFileInfo(frameFile).absolutePath());
    relay.setFrameFile(frameFile);
    const bool viewer = !parser.isSet(noViewerOption);

    QObject::connect(&relay, &RelayStandin::roomOpened, [](const QString &code) { say(QStringLiteral("room %1").arg(code)); });
    QObject::connect(&relay, &RelayStandin::senderConnected, [&relay, viewer](RelayStandin::Channel channel) {
        say(channel == RelayStandin::Video ? QStringLiteral("the terminal's video is in")
                                           : QStringLiteral("the terminal's events are in"));
        // Both sockets in: the viewer joins, as a support engineer's would.
        if (viewer && relay.isConnected(RelayStandin::Video) && relay.isConnected(RelayStandin::Events)) {
            relay.sendNotice(1501);
            relay.sendNotice(1504);
            say(QStringLiteral("viewer joined (1501, 1504)"));
        }
    });
    QObject::connect(&relay, &RelayStandin::senderDisconnected, [](RelayStandin::Channel channel) {
        say(channel == RelayStandin::Video ? QStringLiteral("the terminal's video left")
                                           : QStringLiteral("the terminal's events left"));
    });
    QObject::connect(&relay, &RelayStandin::frameReceived, [frameFile](int count) {
        if (count == 1 || count % 100 == 0)
            say(QStringLiteral("%1 JPEG frames, the last in %2").arg(count).arg(frameFile));
    });
    QObject::connect(relay.server(), &StandinHttpServer::requestReceived, [](const HttpCoreRequest &request) {
        say(QStringLiteral("%1 %2").arg(QString::fromLatin1(request.method), request.path));
    });
    if (!relay.listen(parser.value(portOption).toUShort())) {
        std::fprintf(stderr, "zt4RelaySim: the port is taken\n");
        return 1;
    }
    say(relay.baseUrl());
    return app.exec();
}
