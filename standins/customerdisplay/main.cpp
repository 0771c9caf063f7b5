// The demo's customer display: zt4CustomerDisplaySim [--address A] [--port N] [--mode accept|refuse|drop]
// Prints one line per message it receives: its path and a short account of its content.
#include "CustomerDisplayStandin.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>

#include <cstdio>

namespace {

QString describe(const CustomerDisplayStandin::Message &message)
{
    const QString path = message.path();
    const QJsonObject content = message.content();
    if (path == QLatin1String("order")) {
        if (content.isEmpty())
            return QStringLiteral("order: none");
        QStringList lines;
        for (const QJsonValue &line : content.value(QLatin1String("receipt_items")).toArray()) {
            const QJsonObject item = line.toObject();
            lines << QStringLiteral("%1 x%2 = %3")
                         .arg(item.value(QLatin1String("menu_name")).toString())
                         .arg(item.value(QLatin1String("quantity")).toDouble())
                         .arg(item.value(QLatin1String("total")).toDouble() / 100.0, 0, 'f', 2);
        }
        const QJsonObject order = content.value(QLatin1String("order")).toObject();
        return QStringLiteral("order: %1; to pay %2")
            .arg(lines.join(QStringLiteral("; ")))
            .arg(order.value(QLatin1String("to_payment")).toDouble() / 100.0, 0, 'f', 2);
    }
    if (path == QLatin1String("app_logo"))
        return QStringLiteral("app_logo: %1 characters").arg(content.value(QLatin1String("logo")).toString().size());
    if (path == QLatin1String("promo_image"))
        return QStringLiteral("promo_image: %1 images").arg(content.value(QLatin1String("promo_images")).toArray().size());
    return QString::fromUtf8(message.data.left(200));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A customer display application on a loopback address."));
    parser.addHelpOption();
    const QCommandLineOption address(QStringLiteral("address"), QStringLiteral("Loopback address to listen on."),
                                     QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port."), QStringLiteral("port"),
                                  QString::number(CustomerDisplayStandin::kPort));
    const QCommandLineOption mode(QStringLiteral("mode"), QStringLiteral("accept, refuse or drop connections."),
                                  QStringLiteral("mode"), QStringLiteral("accept"));
    parser.addOption(address);
    parser.addOption(port);
    parser.addOption(mode);
    parser.process(app);

    const QHostAddress host(parser.value(address));
    if (!host.isLoopback()) {
        std::fprintf(stderr, "zt4CustomerDisplaySim: %s is not a loopback address\n", qPrintable(parser.value(address)));
        return 1;
    }
    const QString modeName = parser.value(mode);
    CustomerDisplayStandin::Mode chosen = CustomerDisplayStandin::Mode::Accept;
    if (modeName == QLatin1String("refuse"))
        chosen = CustomerDisplayStandin::Mode::Refuse;
    else if (modeName == QLatin1String("drop"))
        chosen = CustomerDisplayStandin::Mode::Drop;
    else if (modeName != QLatin1String("accept")) {
        std::fprintf(stderr, "zt4CustomerDisplaySim: unknown mode %s\n", qPrintable(modeName));
        return 1;
    }

    CustomerDisplayStandin standin(chosen);
    if (!standin.listen(host, quint16(parser.value(port).toUInt()))) {
        std::fprintf(stderr, "zt4CustomerDisplaySim: cannot listen on %s:%s\n", qPrintable(parser.value(address)),
                     qPrintable(parser.value(port)));
        return 1;
    }
    QObject::connect(&standin, &CustomerDisplayStandin::connectionAccepted, [] {
        std::printf("zt4CustomerDisplaySim: a terminal connected\n");
        std::fflush(stdout);
    });
    QObject::connect(&standin, &CustomerDisplayStandin::messageReceived,
                     [](const CustomerDisplayStandin::Message &message) {
        std::printf("zt4CustomerDisplaySim: %s\n", qPrintable(describe(message)));
        std::fflush(stdout);
    });
    std::printf("zt4CustomerDisplaySim: a customer display on ws://%s:%u (%s)\n", qPrintable(parser.value(address)),
                standin.port(), qPrintable(modeName));
    std::fflush(stdout);
    return app.exec();
}
