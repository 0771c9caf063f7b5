// The demo's EGAIS integrator on 127.0.0.1 (:8898 by default): accepts every
// operation with the demo token and serves the slip pages its closes name;
// its marking API lists the demo point's bottled and draught beer.
// scripts/run.sh starts it and stops it by its pid.
#include "IntegratorStandin.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Demo EGAIS integrator on 127.0.0.1"));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1."), QStringLiteral("port"),
                                        QStringLiteral("8898"));
    const QCommandLineOption tokenOption(QStringLiteral("token"), QStringLiteral("The token it accepts."),
                                         QStringLiteral("token"), QStringLiteral("demo-token"));
    parser.addOptions({portOption, tokenOption});
    parser.process(app);
    IntegratorStandin integrator(parser.value(tokenOption));
    integrator.setDishes(IntegratorStandin::demoDishes());
    integrator.setDrafts(IntegratorStandin::demoDrafts());
    QObject::connect(integrator.server(), &StandinHttpServer::requestReceived, [](const HttpCoreRequest &request) {
        std::printf("zt4IntegratorSim: %s %s\n", request.method.constData(), qPrintable(request.path));
        std::fflush(stdout);
    });
    if (!integrator.listen(parser.value(portOption).toUShort())) {
        std::fprintf(stderr, "zt4IntegratorSim: the port is taken\n");
        return 1;
    }
    std::printf("zt4IntegratorSim: %s\n", qPrintable(integrator.baseUrl()));
    std::fflush(stdout);
    return app.exec();
}
