#include "IntegratorStandin.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QUuid>

IntegratorStandin::IntegratorStandin(const QString &token, QObject *parent)
    : QObject(parent), m_token(token)
{
    // Every route is answered here: the paths carry the order and item ids.
    m_server.setGuard([this](const HttpCoreRequest &request) -> std::optional<HttpCoreAnswer> {
        return answer(request);
    });
}

bool IntegratorStandin::listen(quint16 port)
{
    return m_server.listen(port);
}

void IntegratorStandin::script(Operation operation, const QList<HttpCoreAnswer> &answers)
{
    m_scripts.insert(operation, answers);
}

IntegratorStandin::Operation IntegratorStandin::operationOf(const HttpCoreRequest &request)
{
    static const QRegularExpression item(QStringLiteral("^/api/integration/egais/v2/orders/[^/]*/items/[^/]*$"));
    static const QRegularExpression close(QStringLiteral("^/api/integration/egais/v2/orders/[^/]*/close$"));
    static const QRegularExpression order(QStringLiteral("^/api/integration/egais/v2/orders/[^/]*$"));
    static const QRegularExpression giveBack(QStringLiteral("^/api/integration/egais/v2/receipts/[^/]*/return$"));
    const QString &path = request.path;
    if (item.match(path).hasMatch()) {
        if (request.method == "POST")
            return AddItem;
        if (request.method == "PUT")
            return ChangeItem;
        if (request.method == "DELETE")
            return DeleteItem;
    } else if (close.match(path).hasMatch() && request.method == "POST") {
        return CloseOrder;
    } else if (order.match(path).hasMatch() && request.method == "DELETE") {
        return DeleteOrder;
    } else if (giveBack.match(path).hasMatch() && request.method == "PUT") {
        return ReturnOrder;
    } else if (path.startsWith(slipPrefix) && request.method == "GET") {
        return Slip;
    } else if (path == dishesPath && request.method == "GET") {
        return Dishes;
    } else if (path == draftsPath && request.method == "GET") {
        return Drafts;
    }
    return Unknown;
}

HttpCoreAnswer IntegratorStandin::refusal(int status, const QString &message)
{
    const QJsonObject body{{QStringLiteral("code"), status}, {QStringLiteral("message"), message}};
    return HttpCoreAnswer::text(status, QJsonDocument(body).toJson(QJsonDocument::Indented));
}

QByteArray IntegratorStandin::slipPage(const QString &identity)
{
    return QStringLiteral("<html><body><p>ЕГАИС: чек %1 принят</p></body></html>").arg(identity).toUtf8();
}

HttpCoreAnswer IntegratorStandin::answer(const HttpCoreRequest &request)
{
    const Operation operation = operationOf(request);
    if (operation == Slip)
        return HttpCoreAnswer::text(200, slipPage(request.path.mid(slipPrefix.size())));
    if (operation == Unknown)
        return refusal(404, QStringLiteral("no such route"));
    if (request.header("X-Dxbx-Api-Key") != m_token.toUtf8())
        return refusal(401, QStringLiteral("invalid api key"));
    auto script = m_scripts.find(operation);
    if (script != m_scripts.end() && !script->isEmpty())
        return script->size() > 1 ? script->takeFirst() : script->first();
    if (operation == Dishes || operation == Drafts)
        return HttpCoreAnswer::text(200, QJsonDocument(operation == Dishes ? m_dishes : m_drafts)
                                             .toJson(QJsonDocument::Compact));
    if (operation == CloseOrder) {
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        const QString identity = body.value(QStringLiteral("receipt")).toObject().value(QStringLiteral("identity")).toString();
        const QString url = m_slipUrl.isEmpty() ? baseUrl() + slipPrefix + identity : m_slipUrl;
        return HttpCoreAnswer::json(200, {{QStringLiteral("url"), url}, {QStringLiteral("identity"), identity}});
    }
    return HttpCoreAnswer::json(200, {});
}

QList<HttpCoreRequest> IntegratorStandin::requests(Operation operation) const
{
    QList<HttpCoreRequest> picked;
    for (const HttpCoreRequest &request : m_server.requests()) {
        if (operationOf(request) == operation)
            picked << request;
    }
    return picked;
}

QStringList IntegratorStandin::calls() const
{
    QStringList calls;
    for (const HttpCoreRequest &request : m_server.requests()) {
        const Operation operation = operationOf(request);
        if (operation != Slip && operation != Unknown && operation != Dishes && operation != Drafts)
            calls << QString::fromLatin1(request.method) + QLatin1Char(' ') + request.path;
    }
    return calls;
}

namespace {

// The demo back office's readable uuids (standins/backoffice/DemoPoint.cpp).
QString demoUuid(char kind, int n)
{
    return QStringLiteral("%1%2-0000-4000-8000-%3")
        .arg(QLatin1Char(kind))
        .arg(n, 7, 10, QLatin1Char('0'))
        .arg(n, 12, 10, QLatin1Char('0'));
}

} // namespace

QJsonArray IntegratorStandin::demoDishes()
{
    return {
        QJsonObject{{"id", demoUuid('n', 18)}, {"name", "Пиво светлое бутылочное"}, {"gtin", "04607001770018"}},
        QJsonObject{{"id", demoUuid('n', 13)}, {"name", "Пиво светлое разливное"}, {"gtin", "04607001770131"}},
    };
}

QJsonArray IntegratorStandin::demoDrafts()
{
    const QJsonObject keg{{"publicId", demoUuid('g', 1)}, {"gtin", "04607001770131"}};
    const QJsonArray taps{QJsonObject{{"publicId", "1"}, {"name", "Кран 1"}, {"keg", keg}},
                          QJsonObject{{"publicId", "2"}, {"name", "Кран 2"}}};
    return {QJsonObject{{"dish", QJsonObject{{"code", "13"}, {"name", "Пиво светлое разливное"}}}, {"taps", taps}}};
}
