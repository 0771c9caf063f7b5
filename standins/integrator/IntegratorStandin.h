#pragma once

#include "StandinHttpServer.h"

#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QObject>
#include <QString>

// The integrator's EGAIS API on 127.0.0.1: the item, close, delete and return
// paths of an order, each request recorded with its method, path, headers and
// body. A request without the expected "X-Dxbx-Api-Key" gets 401. By default
// every operation is accepted with 200; a close answers a "url" of the slip
// page it serves itself. Tests script the answers per operation.
// Its marking API answers the two GETs with the seeded dish and draught lists
// (empty arrays until seeded), unless a script says otherwise.
class IntegratorStandin : public QObject
{
    Q_OBJECT
public:
    enum Operation { AddItem, ChangeItem, DeleteItem, CloseOrder, DeleteOrder, ReturnOrder, Slip, Dishes, Drafts,
                     Unknown };

    static inline const QString prefix = QStringLiteral("/api/integration/egais/v2");
    static inline const QString slipPrefix = QStringLiteral("/slip/");
    static inline const QString dishesPath = QStringLiteral("/api/integration/marking/v1/dishes");
    static inline const QString draftsPath = QStringLiteral("/api/integration/marking/v1/dishes/beer/draft");

    explicit IntegratorStandin(const QString &token, QObject *parent = nullptr);

    bool listen(quint16 port = 0);
    quint16 port() const { return m_server.port(); }
    QString baseUrl() const { return m_server.baseUrl(); }
    StandinHttpServer *server() { return &m_server; }

    // Answers of one operation, in turn, the last repeating; replaces earlier ones.
    void script(Operation operation, const QList<HttpCoreAnswer> &answers);
    // The "url" the next accepted closes answer instead of their own slip page.
    void setSlipUrl(const QString &url) { m_slipUrl = url; }
    // The lists the marking GETs answer with 200 while no script stands.
    void setDishes(const QJsonArray &dishes) { m_dishes = dishes; }
    void setDrafts(const QJsonArray &drafts) { m_drafts = drafts; }
    // The demo point's lists: its bottled beer by nomenclature uuid, and the
    // draught beer (nomenclature 13) with keg 1 on tap 1 and tap 2 empty.
    static QJsonArray demoDishes();
    static QJsonArray demoDrafts();

    // The requests of one operation, in arrival order (slip pages included as Slip).
    QList<HttpCoreRequest> requests(Operation operation) const;
    // Every EGAIS request as "METHOD path", in arrival order.
    QStringList calls() const;

    static Operation operationOf(const HttpCoreRequest &request);
    // A refusal with the integrator's JSON error body, indented as it sends it.
    static HttpCoreAnswer refusal(int status, const QString &message);
    // The text of a slip page.
    static QByteArray slipPage(const QString &identity);

private:
    HttpCoreAnswer answer(const HttpCoreRequest &request);

    StandinHttpServer m_server;
    QString m_token;
    QString m_slipUrl;
    QHash<int, QList<HttpCoreAnswer>> m_scripts;
    QJsonArray m_dishes;
    QJsonArray m_drafts;
};
