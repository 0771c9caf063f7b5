// The back office of the demonstration run on 127.0.0.1: every terminal counts
// as registered (code 1003), gets a token, and every other request is taken
// with an empty answer. Each request is printed on one line.
#include "BackofficeStandin.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Back-office stand-in for the terminal"));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1."),
                                        QStringLiteral("port"), QStringLiteral("8095"));
    parser.addOption(portOption);
    parser.process(app);

    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    if (!ok || port == 0 || port > 65535) {
        QTextStream(stderr) << "zt4BackofficeSim: bad port " << parser.value(portOption) << '\n';
        return 2;
    }

    BackofficeStandin standin;
    standin.answer(200, QJsonObject(), false);
    standin.answerCode(BackofficeStandin::registrationPath, 1003);
    standin.answerToken(QStringLiteral("demo-access"), 24 * 3600);
    QObject::connect(&standin, &BackofficeStandin::requestReceived, [](const StandinRequest &request) {
        QTextStream(stdout) << request.method << ' ' << request.path << Qt::endl;
    });
    if (!standin.listen(quint16(port))) {
        QTextStream(stderr) << "zt4BackofficeSim: cannot listen on 127.0.0.1:" << port << '\n';
        return 1;
    }
    QTextStream(stdout) << "back office on 127.0.0.1:" << standin.port() << Qt::endl;
    return app.exec();
}
