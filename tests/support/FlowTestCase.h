#pragma once

#include "app/AppCore.h"
#include "services/useraccess/UserAccessService.h"
#include "support/DbTestSupport.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QJSEngine>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

// What the flow tests share: every test function starts a whole core on a
// freshly migrated point database in a home of its own, dispatches flows by
// name as the screen does and looks at the stored rows and the change queue.
// A test class derives from it and QObject, and calls renew() in init() and
// drop() in cleanup().
class FlowTestCase
{
protected:
    static inline const QString kShift = QStringLiteral("5e1f0000-0000-4000-8000-000000000001");
    static constexpr int kUserId = 7;

    FlowTestCase() { TestSupport::enterTestMode(); }

    bool renew()
    {
        drop();
        m_home = std::make_unique<QTemporaryDir>(DbTestSupport::temporaryDirTemplate());
        if (!m_home->isValid())
            return false;
        DbTestSupport::useTemporaryHome(*m_home);
        // Wrong PINs of an earlier test close no tries of this one.
        QSettings().remove(QStringLiteral("pin"));
        m_core = std::make_unique<AppCore>();
        // Flows run for a user who holds every right, in an open service menu,
        // unless a test says otherwise: what the rights refuse is tested apart.
        allowEverything();
        m_js = std::make_unique<QJSEngine>();
        m_js->globalObject().setProperty(QStringLiteral("answers"), m_js->newArray());
        m_callback = m_js->evaluate(
            QStringLiteral("(function() { answers.push(Array.prototype.slice.call(arguments)); })"));
        return db().isOpen() && m_callback.isCallable();
    }

    void drop()
    {
        if (m_core)
            TestSupport::settlePoolWork();
        m_callback = QJSValue();
        m_js.reset();
        m_core.reset();
        QThreadPool::globalInstance()->waitForDone();
        m_home.reset();
    }

    AppCore &core() { return *m_core; }
    AppEnv &env() { return *m_core->env(); }
    QSqlDatabase db() const { return m_core->services().dbService->connection(); }

    // Dispatches a flow with a callback, as the screen does, and answers the
    // arguments the callback got; an empty list when none came in time.
    QVariantList dispatch(const QString &name, const QJsonObject &args = {})
    {
        QJSValue answers = m_js->globalObject().property(QStringLiteral("answers"));
        const int before = answers.property(QStringLiteral("length")).toInt();
        m_core->dispatch(name, args, m_callback);
        if (!QTest::qWaitFor([&] { return answers.property(QStringLiteral("length")).toInt() > before; }, 30000))
            return {};
        return answers.property(quint32(before)).toVariant().toList();
    }

    // A result list as texts, false and true spelt out, to compare with a table's row.
    static QStringList answerTexts(const QVariantList &values)
    {
        QStringList list;
        for (const QVariant &value : values)
            list << (value.typeId() == QMetaType::Bool ? QString::fromLatin1(value.toBool() ? "true" : "false")
                                                       : value.toString());
        return list;
    }

    // Writes one row; the columns and values come from the map.
    bool insert(const QString &table, const QVariantMap &row) const
    {
        QStringList marks;
        for (qsizetype i = 0; i < row.size(); ++i)
            marks << QStringLiteral("?");
        return exec(QStringLiteral("INSERT INTO `%1` (%2) VALUES (%3)")
                        .arg(table, row.keys().join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                    row.values());
    }

    bool exec(const QString &sql, const QVariantList &values = {}) const
    {
        QString error;
        const bool ok = DbTestSupport::exec(db(), sql, values, &error);
        if (!ok)
            qWarning("%s: %s", qPrintable(sql), qPrintable(error));
        return ok;
    }

    QVariant scalar(const QString &sql, const QVariantList &values = {}) const
    {
        return DbTestSupport::scalar(db(), sql, values);
    }

    QStringList rows(const QString &sql) const { return DbTestSupport::rows(db(), sql); }

    // Beer journalled as spilled from the keg before the test ("spilled-before-"
    // and the keg's uuid), so that the keg's used volume, which its live sales
    // and spills add up to, comes to what the test means with its other rows.
    bool addSpilledBefore(const QString &keg, double quantity)
    {
        return insert(QStringLiteral("keg_action"), {{QStringLiteral("uuid"), QStringLiteral("spilled-before-") + keg},
                                                     {QStringLiteral("keg_uuid"), keg},
                                                     {QStringLiteral("quantity"), quantity},
                                                     {QStringLiteral("type"), QStringLiteral("spill")},
                                                     {QStringLiteral("created_at"), 1690000000},
                                                     {QStringLiteral("updated_at"), 1690000000}});
    }

    // The bodies queued for one table, oldest first.
    QList<QJsonObject> queued(const QString &table) const
    {
        QList<QJsonObject> bodies;
        QSqlQuery query(db());
        query.prepare(QStringLiteral("SELECT body FROM sync WHERE name = ? ORDER BY rowid"));
        query.addBindValue(table);
        if (query.exec()) {
            while (query.next())
                bodies << QJsonDocument::fromJson(query.value(0).toByteArray()).object();
        }
        return bodies;
    }

    qlonglong queuedCount() const { return scalar(QStringLiteral("SELECT COUNT(*) FROM sync")).toLongLong(); }

    // The user logged in on the terminal, with every right unless told otherwise.
    void logIn(int id = kUserId, const QString &firstname = QStringLiteral("Анна"), const QString &access = allRights())
    {
        User user;
        user.id = id;
        user.firstname = firstname;
        user.access = access;
        // The environment takes a user again only with a newer update time.
        user.updated_at = ++m_userVersion;
        env().user.set(user);
    }

    static QString allRights() { return QString(20, QLatin1Char('a')); }

    // Nobody has signed in, yet every right is held and the service menu is open.
    void allowEverything()
    {
        User user;
        user.access = allRights();
        user.updated_at = ++m_userVersion;
        env().user.set(user);
        m_core->services().userAccessService->setServiceMenuOpen(true);
    }

    // An open general shift, stored and held by the environment; fiscal
    // unless told otherwise, as the shift page opens it.
    bool openShift(const QString &uuid = kShift, bool fiscal = true)
    {
        Shift shift;
        shift.uuid = uuid;
        shift.type = Shift::GENERAL_TYPE;
        shift.number = 1;
        shift.is_fiscal = fiscal;
        shift.created_at = QDateTime::currentSecsSinceEpoch() - 3600;
        env().generalShift.set(shift);
        return insert(QStringLiteral("shift"), {{QStringLiteral("uuid"), uuid},
                                                {QStringLiteral("type"), shift.type},
                                                {QStringLiteral("number"), 1},
                                                {QStringLiteral("is_fiscal"), fiscal},
                                                {QStringLiteral("created_at"), shift.created_at}});
    }

    // A live order of a shift.
    bool addOrder(const QString &uuid, int number, const QString &shift = kShift, const QVariantMap &more = {})
    {
        QVariantMap row = more;
        row.insert(QStringLiteral("uuid"), uuid);
        row.insert(QStringLiteral("number"), number);
        row.insert(QStringLiteral("shift_uuid"), shift);
        if (!row.contains(QStringLiteral("created_at")))
            row.insert(QStringLiteral("created_at"), 1700000000 + number);
        if (!row.contains(QStringLiteral("updated_at")))
            row.insert(QStringLiteral("updated_at"), 1700000000 + number);
        return insert(QStringLiteral("order"), row);
    }

private:
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<AppCore> m_core;
    std::unique_ptr<QJSEngine> m_js;
    QJSValue m_callback;
    qint64 m_userVersion = 0;
};
