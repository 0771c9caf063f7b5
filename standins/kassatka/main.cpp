// The demo's simulated Kassatka register: zt4KassatkaSim --port N
#include "KassatkaStandin.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1."), QStringLiteral("port"),
                                  QStringLiteral("18780"));
    parser.addOption(port);
    parser.process(app);

    KassatkaStandin standin;
    if (!standin.listen(quint16(parser.value(port).toUInt()))) {
        std::fprintf(stderr, "zt4KassatkaSim: cannot listen on 127.0.0.1:%s\n", qPrintable(parser.value(port)));
        return 1;
    }
    std::printf("zt4KassatkaSim: a Kassatka register on %s\n", qPrintable(standin.baseUrl()));
    std::fflush(stdout);
    return app.exec();
}
