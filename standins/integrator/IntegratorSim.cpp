// The demo's EGAIS integrator on 127.0.0.1 (:8898 by default): accepts every
// operation with the demo token and serves the slip pages its closes name.
// scripts/run.sh starts it and stops it by its pid.
#include "IntegratorStandin.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const auto option = [&args](const QString &name, const QString &fallback) {
        const qsizetype at = args.indexOf(name);
        return at >= 0 && at + 1 < args.size() ? args.at(at + 1) : fallback;
    };
    IntegratorStandin integrator(option(QStringLiteral("--token"), QStringLiteral("demo-token")));
    QObject::connect(integrator.server(), &StandinHttpServer::requestReceived, [](const HttpCoreRequest &request) {
        std::printf("zt4IntegratorSim: %s %s\n", request.method.constData(), qPrintable(request.path));
        std::fflush(stdout);
    });
    if (!integrator.listen(option(QStringLiteral("--port"), QStringLiteral("8898")).toUShort())) {
        std::fprintf(stderr, "zt4IntegratorSim: the port is taken\n");
        return 1;
    }
    std::printf("zt4IntegratorSim: %s\n", qPrintable(integrator.baseUrl()));
    std::fflush(stdout);
    return app.exec();
}
