// The demo's acquiring devices on 127.0.0.1: a Sber terminal on :8888, a
// SmartSale terminal on :27015 (both approve after 2 s, with a slip) and the
// Yandex Pay QR and corporate-order services on :8890 (a QR payment is paid
// 2 s after it is created). scripts/run.sh starts it and stops it by its pid.
#include "SberTerminalStandin.h"
#include "SmartSaleTerminalStandin.h"
#include "YandexStandin.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>
#include <QUuid>

#include <cstdio>

namespace {

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Demo card terminals and Yandex payment services on 127.0.0.1"));
    parser.addHelpOption();
    const QCommandLineOption sberOption(QStringLiteral("sber-port"), QStringLiteral("Sber terminal port."),
                                        QStringLiteral("port"), QStringLiteral("8888"));
    const QCommandLineOption smartSaleOption(QStringLiteral("smartsale-port"), QStringLiteral("SmartSale terminal port."),
                                             QStringLiteral("port"), QStringLiteral("27015"));
    const QCommandLineOption yandexOption(QStringLiteral("yandex-port"), QStringLiteral("Yandex services port."),
                                          QStringLiteral("port"), QStringLiteral("8890"));
    parser.addOptions({sberOption, smartSaleOption, yandexOption});
    parser.process(app);
    const auto port = [&parser](const QCommandLineOption &option) { return quint16(parser.value(option).toUShort()); };

    SberTerminalStandin sber;
    sber.setResponder(SberTerminalStandin::approving(2000));
    SmartSaleTerminalStandin smartSale;
    smartSale.setResponder(SmartSaleTerminalStandin::approving(2000));

    // Sale token -> when it was created, or 0 once cancelled.
    QHash<QString, qint64> operations;
    YandexStandin yandex;
    yandex.setHandler([&operations](const YandexRequest &request) -> YandexAnswer {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        if (request.path == QLatin1String("/api/v1/s1/operation/create")) {
            const QString token = newId();
            operations.insert(token, now);
            return YandexAnswer::json(json({{"code", 1}, {"sale_token", token}}));
        }
        if (request.path == QLatin1String("/api/v1/s1/operation/result")) {
            const QString token = QUrlQuery(request.query).queryItemValue(QStringLiteral("sale_token"));
            const qint64 created = operations.value(token, -1);
            if (created < 0 || created == 0)
                return YandexAnswer::json(json({{"status", 1}, {"result", false}}));
            if (now - created < 2000)
                return YandexAnswer::json(json({{"status", 0}}));
            return YandexAnswer::json(json({{"status", 1}, {"result", true}}));
        }
        if (request.path == QLatin1String("/api/v1/s1/operation/cancel")) {
            for (auto it = operations.begin(); it != operations.end(); ++it)
                it.value() = 0;
            return YandexAnswer::json("{}");
        }
        if (request.path == QLatin1String("/api/v1/s1/operation/return"))
            return YandexAnswer::json(json({{"code", 1}, {"sale_token", newId()}}));
        if (request.path == QLatin1String("/v1/payment/pay"))
            return YandexAnswer::json(json({{"status", "completed"}, {"order_id", newId()}}));
        if (request.path == QLatin1String("/eats/v1/corp-orders/v1/payment/cancel"))
            return YandexAnswer::json("{}");
        return {404, {}};
    });

    if (!sber.listen(port(sberOption)) || !smartSale.listenTcp(port(smartSaleOption)) || !yandex.listen(port(yandexOption))) {
        std::fprintf(stderr, "zt4AcquiringSim: a port is taken\n");
        return 1;
    }
    std::printf("zt4AcquiringSim: Sber 127.0.0.1:%u, SmartSale 127.0.0.1:%u, Yandex %s\n", sber.port(),
                smartSale.port(), qPrintable(yandex.baseUrl()));
    std::fflush(stdout);
    return app.exec();
}
