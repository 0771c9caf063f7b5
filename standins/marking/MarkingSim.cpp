// The demo's marking services on 127.0.0.1: the operator's main address on
// :8895 listing two CDN hosts (:8896, :8897) and a local marking module on
// :5995. scripts/run.sh starts it, points the operator addresses at it and
// stops it by its pid.
#include "LocalModuleStandin.h"
#include "MarkingOperatorStandin.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Demo marking operator and local marking module on 127.0.0.1"));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("The operator's main port; its two CDN hosts take the next two."),
                                        QStringLiteral("port"), QStringLiteral("8895"));
    const QCommandLineOption modulePortOption(QStringLiteral("module-port"), QStringLiteral("The local module's port."),
                                              QStringLiteral("port"), QStringLiteral("5995"));
    const QCommandLineOption apiKeyOption(QStringLiteral("api-key"), QStringLiteral("The operator's API key."),
                                          QStringLiteral("key"), QStringLiteral("demo-api-key"));
    const QCommandLineOption loginOption(QStringLiteral("login"), QStringLiteral("The module's login."),
                                         QStringLiteral("login"), QStringLiteral("admin"));
    const QCommandLineOption passwordOption(QStringLiteral("password"), QStringLiteral("The module's password."),
                                            QStringLiteral("password"), QStringLiteral("admin"));
    parser.addOptions({portOption, modulePortOption, apiKeyOption, loginOption, passwordOption});
    parser.process(app);
    MarkingOperatorStandin markingOperator(parser.value(apiKeyOption));
    LocalModuleStandin module(parser.value(loginOption), parser.value(passwordOption));
    const quint16 mainPort = parser.value(portOption).toUShort();
    if (!markingOperator.listen(2, mainPort, quint16(mainPort + 1)) ||
        !module.listen(parser.value(modulePortOption).toUShort())) {
        std::fprintf(stderr, "zt4MarkingSim: a port is taken\n");
        return 1;
    }
    std::printf("zt4MarkingSim: operator %s, hosts %s %s, module 127.0.0.1:%u\n",
                qPrintable(markingOperator.baseUrl()), qPrintable(markingOperator.hostUrl(0)),
                qPrintable(markingOperator.hostUrl(1)), module.port());
    std::fflush(stdout);
    return app.exec();
}
