// The demo's marking services on 127.0.0.1: the operator's main address on
// :8895 listing two CDN hosts (:8896, :8897) and a local marking module on
// :5995. scripts/run.sh starts it, points the operator addresses at it and
// stops it by its pid.
#include "LocalModuleStandin.h"
#include "MarkingOperatorStandin.h"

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
    MarkingOperatorStandin markingOperator(option(QStringLiteral("--api-key"), QStringLiteral("demo-api-key")));
    LocalModuleStandin module(option(QStringLiteral("--login"), QStringLiteral("admin")),
                              option(QStringLiteral("--password"), QStringLiteral("admin")));
    const quint16 mainPort = option(QStringLiteral("--port"), QStringLiteral("8895")).toUShort();
    if (!markingOperator.listen(2, mainPort, quint16(mainPort + 1)) ||
        !module.listen(option(QStringLiteral("--module-port"), QStringLiteral("5995")).toUShort())) {
        std::fprintf(stderr, "zt4MarkingSim: a port is taken\n");
        return 1;
    }
    std::printf("zt4MarkingSim: operator %s, hosts %s %s, module 127.0.0.1:%u\n",
                qPrintable(markingOperator.baseUrl()), qPrintable(markingOperator.hostUrl(0)),
                qPrintable(markingOperator.hostUrl(1)), module.port());
    std::fflush(stdout);
    return app.exec();
}
