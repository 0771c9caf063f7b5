#pragma once

// A back office's database exchange for tests, on a StandinHttpServer that
// runs on a thread of its own (so a test may block its thread on an exchange,
// as quitting does). It applies the rows of each request body in array order
// by their key ("uuid", else "id"), a partial row merged over the stored one,
// by the demo back office's rules: a row older than the stored one changes
// nothing, and a paid receipt is final (PaidReceiptGuard; a refused row and
// its receipt go back as changed). It answers "timestamp" and every asked table's rows changed after
// "updated_after" by its own clock, gzip-packed. Tests script error statuses,
// bodies that are no exchange answer, an answer lost after the rows were
// applied, an answer held until released, a delay, extra tables and the clock. Header only: include it in tests that link the HTTP stand-in core.

#include "BackofficeStore.h"
#include "PaidReceiptGuard.h"
#include "RelayedMessageCheck.h"
#include "StandinHttpServer.h"
#include "TerminalKeyBinding.h"
#include "core/Gzip.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QSemaphore>
#include <QStringList>
#include <QThread>
#include <QUrlQuery>
#include <QUuid>

#include <functional>
#include <memory>

class SyncDbBackOffice
{
public:
    static inline const QString path = QStringLiteral("/terminal/v1/sync-db");

    struct Request
    {
        QJsonObject body;
        QStringList returnOnly;
        qint64 updatedAfter = 0;
        QByteArray authorization;
        // The rows above are the point's; a key the terminal carried is the back office's to bind, apart.
        bool carriedKey = false;
    };

    SyncDbBackOffice()
    {
        m_thread.start();
        m_context.moveToThread(&m_thread);
        onServerThread([this] {
            m_server = std::make_unique<StandinHttpServer>();
            if (m_server->listen())
                m_port = m_server->port();
            m_server->setResponder("POST", path, [this](const HttpCoreRequest &request) { return answer(request); });
        });
    }
    ~SyncDbBackOffice()
    {
        releaseAnswer();
        onServerThread([this] { m_server.reset(); });
        m_thread.quit();
        m_thread.wait();
    }
    SyncDbBackOffice(const SyncDbBackOffice &) = delete;
    SyncDbBackOffice &operator=(const SyncDbBackOffice &) = delete;

    // 0 when it could not listen.
    quint16 port() const { return m_port; }

    // A token of the terminal, as the back office gives one at its login: the key a
    // request under it carries is bound to that terminal and handed on to the point's.
    QString tokenFor(const QString &terminalUuid)
    {
        QMutexLocker lock(&m_mutex);
        const QString token = QStringLiteral("office-%1").arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
        m_terminalOfToken.insert(QByteArrayLiteral("Bearer ") + token.toUtf8(), terminalUuid);
        return token;
    }

    // The owner retires the key bound to the terminal: handed on empty, so the point's terminals stop
    // taking it; what peers heard under it before now may still be passed on. False when none was bound.
    bool retireKey(const QString &terminalUuid)
    {
        QMutexLocker lock(&m_mutex);
        const QString bound = boundKeyLocked(terminalUuid);
        if (terminalUuid.isEmpty() || bound.isEmpty())
            return false;
        const qint64 time = nowLocked();
        m_relayed.retired(terminalUuid, bound, time);
        store(QStringLiteral("config"),
              {{QStringLiteral("key"), TerminalKeyBinding::rowKey(terminalUuid).mid(4)}, {QStringLiteral("value"), QString()}}, time);
        return true;
    }
    // The next `times` requests get this status before anything is applied.
    void failNext(int status, int times = 1)
    {
        QMutexLocker lock(&m_mutex);
        m_failures << QList<int>(times, status);
    }
    // The failures asked for and not given yet are dropped: the office answers again.
    void failNone()
    {
        QMutexLocker lock(&m_mutex);
        m_failures.clear();
    }
    // The next request gets this status and body as they are, before anything is applied.
    void answerNextWith(int status, const QByteArray &body)
    {
        QMutexLocker lock(&m_mutex);
        m_rawAnswers << qMakePair(status, body);
    }
    // The next request is applied and its answer made, but the answer leaves
    // only at releaseAnswer().
    void holdNextAnswer()
    {
        QMutexLocker lock(&m_mutex);
        m_holdNext = true;
    }
    // Whether a held answer waits for releaseAnswer().
    bool holdingAnswer() const
    {
        QMutexLocker lock(&m_mutex);
        return m_holding;
    }
    void releaseAnswer()
    {
        QMutexLocker lock(&m_mutex);
        if (m_holding) {
            m_holding = false;
            m_release.release();
        }
    }
    // The next `times` requests are applied and then get no answer at all.
    void loseAnswerAfterApplying(int times = 1)
    {
        QMutexLocker lock(&m_mutex);
        m_lostAnswers += times;
    }
    // Answers come this much later.
    void setAnswerDelay(int ms)
    {
        QMutexLocker lock(&m_mutex);
        m_delayMs = ms;
    }
    // The back office's clock: the device's now plus this offset, in seconds.
    void setClockOffset(qint64 offset)
    {
        QMutexLocker lock(&m_mutex);
        m_clockOffset = offset;
    }
    // Answers without "timestamp" from now on.
    void omitTimestamp(bool omit = true)
    {
        QMutexLocker lock(&m_mutex);
        m_omitTimestamp = omit;
    }
    // Rows of a table answered on every request, as they are, asked for or not
    // (an empty array is answered as such).
    void answerExtraRows(const QString &table, const QJsonArray &rows)
    {
        QMutexLocker lock(&m_mutex);
        m_extraRows.insert(table, rows);
    }

    // Stores a row as changed now.
    void put(const QString &table, const QJsonObject &row)
    {
        QMutexLocker lock(&m_mutex);
        store(table, row, nowLocked());
    }

    QJsonObject row(const QString &table, const QString &key) const
    {
        QMutexLocker lock(&m_mutex);
        return m_tables.value(table).value(key).row;
    }
    // Every row of a table, in key order.
    QList<QJsonObject> rows(const QString &table) const
    {
        QMutexLocker lock(&m_mutex);
        QList<QJsonObject> all;
        for (const Stored &stored : m_tables.value(table))
            all << stored.row;
        return all;
    }
    int rowCount(const QString &table) const
    {
        QMutexLocker lock(&m_mutex);
        return int(m_tables.value(table).size());
    }
    // How many times a row was applied (also when unchanged).
    int applied(const QString &table, const QString &key) const
    {
        QMutexLocker lock(&m_mutex);
        return m_tables.value(table).value(key).applied;
    }

    // The rows of requests the paid-receipt rule kept out: table, key and why.
    QStringList refusals() const
    {
        QMutexLocker lock(&m_mutex);
        return m_refusals;
    }

    QList<Request> requests() const
    {
        QMutexLocker lock(&m_mutex);
        return m_requests;
    }
    int requestCount() const
    {
        QMutexLocker lock(&m_mutex);
        return int(m_requests.size());
    }

    qint64 now() const
    {
        QMutexLocker lock(&m_mutex);
        return nowLocked();
    }

private:
    struct Stored
    {
        QJsonObject row;
        qint64 changedAt = 0;
        int applied = 0;
    };

    // The key bound to the terminal now; empty when none (or retired).
    QString boundKeyLocked(const QString &terminal) const
    {
        for (const Stored &stored : m_tables.value(QStringLiteral("config"))) {
            if (QStringLiteral("key:") + stored.row.value(QStringLiteral("key")).toString()
                == TerminalKeyBinding::rowKey(terminal))
                return stored.row.value(QStringLiteral("value")).toString();
        }
        return {};
    }
    void onServerThread(const std::function<void()> &work)
    {
        QMetaObject::invokeMethod(&m_context, work, Qt::BlockingQueuedConnection);
    }

    qint64 nowLocked() const { return QDateTime::currentSecsSinceEpoch() + m_clockOffset; }

    static QString keyOf(const QJsonObject &row)
    {
        if (row.contains(QStringLiteral("uuid")))
            return row.value(QStringLiteral("uuid")).toString();
        if (row.contains(QStringLiteral("key")))
            return row.value(QStringLiteral("key")).toString();
        return QString::number(row.value(QStringLiteral("id")).toVariant().toLongLong());
    }

    // A request's rows, as the demo back office writes them.
    void write(const QJsonObject &body, qint64 at, const QString &terminal)
    {
        const auto bare = [](const QString &key) {
            const qsizetype colon = key.indexOf(QLatin1Char(':'));
            return colon < 0 ? key : key.mid(colon + 1);
        };
        const auto stored = [this, bare](const QString &table, const QString &key) {
            return m_tables.value(table).value(bare(key)).row;
        };
        const PaidReceiptGuard guard(PaidReceiptGuard::StoredRows{[this](const QString &table) {
                                                                      QJsonArray all;
                                                                      for (const Stored &row : m_tables.value(table))
                                                                          all.append(row.row);
                                                                      return all;
                                                                  },
                                                                  stored},
                                     body, terminal);
        for (auto table = body.constBegin(); table != body.constEnd(); ++table) {
            for (const QJsonValue &value : table.value().toArray()) {
                const QJsonObject row = value.toObject();
                QString why;
                const PaidReceiptGuard::Verdict verdict = guard.judge(table.key(), row, &why);
                switch (verdict) {
                case PaidReceiptGuard::Verdict::Write: storeNotOlder(table.key(), row, at); break;
                case PaidReceiptGuard::Verdict::WriteWhateverAge: store(table.key(), row, at); break;
                case PaidReceiptGuard::Verdict::Refuse:
                case PaidReceiptGuard::Verdict::Earlier: {
                    if (verdict == PaidReceiptGuard::Verdict::Refuse)
                        m_refusals << table.key() + QLatin1Char(' ') + keyOf(row) + QStringLiteral(": ") + why;
                    touch(table.key(), keyOf(row), at);
                    const QString receipt = guard.receiptKeyOf(table.key(), row);
                    touch(QStringLiteral("receipt"), bare(receipt), at);
                    // Its lines too: a terminal whose answers no longer carry them hears them with it.
                    for (const QString &line : guard.linesOf(receipt))
                        touch(QStringLiteral("receipt_item"), bare(line), at);
                    break;
                }
                }
            }
        }
    }

    // Two versions of one row may arrive in any order: the newer by its own
    // time stays, and counts as changed, so the sender of the older hears it.
    void storeNotOlder(const QString &table, const QJsonObject &row, qint64 at)
    {
        const auto rows = m_tables.find(table);
        if (rows != m_tables.end()) {
            const auto found = rows->find(keyOf(row));
            const QJsonValue received = row.value(QStringLiteral("updated_at"));
            const QJsonValue kept = found == rows->end() ? QJsonValue() : found->row.value(QStringLiteral("updated_at"));
            if (received.isDouble() && kept.isDouble() && received.toInteger() < kept.toInteger()) {
                found->changedAt = at;
                ++found->applied;
                return;
            }
        }
        store(table, row, at);
    }

    void touch(const QString &table, const QString &key, qint64 at)
    {
        auto found = m_tables.find(table);
        if (found == m_tables.end() || !found->contains(key))
            return;
        (*found)[key].changedAt = at;
    }

    void store(const QString &table, const QJsonObject &row, qint64 at)
    {
        Stored &stored = m_tables[table][keyOf(row)];
        for (auto it = row.constBegin(); it != row.constEnd(); ++it)
            stored.row.insert(it.key(), it.value());
        stored.changedAt = at;
        ++stored.applied;
    }

    // On the server's thread.
    HttpCoreAnswer answer(const HttpCoreRequest &request)
    {
        QMutexLocker lock(&m_mutex);
        Request seen;
        seen.body = QJsonDocument::fromJson(request.body).object();
        const QUrlQuery query(request.query);
        seen.returnOnly = query.allQueryItemValues(QStringLiteral("return_only[]"), QUrl::FullyDecoded);
        seen.updatedAfter = query.queryItemValue(QStringLiteral("updated_after")).toLongLong();
        seen.authorization = request.header("Authorization");
        const qsizetype rowsOfConfig = seen.body.value(QStringLiteral("config")).toArray().size();
        const QString terminal = m_terminalOfToken.value(seen.authorization);
        bool keyRefused = false;
        const QJsonArray keys = TerminalKeyBinding::take(&seen.body, terminal, boundKeyLocked(terminal), &keyRefused);
        seen.carriedKey = seen.body.value(QStringLiteral("config")).toArray().size() < rowsOfConfig;
        m_requests << seen;

        if (!m_rawAnswers.isEmpty()) {
            const QPair<int, QByteArray> raw = m_rawAnswers.takeFirst();
            return HttpCoreAnswer::text(raw.first, raw.second, m_delayMs);
        }
        if (!m_failures.isEmpty()) {
            return HttpCoreAnswer::json(m_failures.takeFirst(), {{QStringLiteral("message"), QStringLiteral("сбой")}},
                                        m_delayMs);
        }

        const qint64 time = nowLocked();
        for (const QJsonValue &key : keys)
            store(QStringLiteral("config"), key.toObject(), time);
        // The peers' messages first, each as its sender's exchange, its seal checked with the key bound to that sender.
        QList<RelayedMessageCheck::Refusal> refused;
        const QList<RelayedMessageCheck::Message> relayed =
            m_relayed.take(&seen.body, [this](const QString &uuid) { return boundKeyLocked(uuid); }, &refused);
        for (const RelayedMessageCheck::Refusal &refusal : std::as_const(refused))
            m_refusals << RelayedMessageCheck::member + QLatin1Char(' ') + refusal.key + QStringLiteral(": ") + refusal.reason;
        for (const RelayedMessageCheck::Message &message : relayed)
            write(message.content, time, message.terminal);
        write(seen.body, time, m_terminalOfToken.value(seen.authorization));
        if (m_lostAnswers > 0) {
            --m_lostAnswers;
            return HttpCoreAnswer::never();
        }

        QJsonObject tables;
        for (const QString &name : seen.returnOnly) {
            QJsonArray rows;
            for (const Stored &stored : m_tables.value(name)) {
                if (stored.changedAt > seen.updatedAfter)
                    rows.append(stored.row);
            }
            if (!rows.isEmpty())
                tables.insert(name, rows);
        }
        for (auto extra = m_extraRows.constBegin(); extra != m_extraRows.constEnd(); ++extra) {
            QJsonArray rows = tables.value(extra.key()).toArray();
            for (const QJsonValue &row : extra.value())
                rows.append(row);
            tables.insert(extra.key(), rows);
        }
        QJsonObject body{{QStringLiteral("tables"), tables}};
        if (!m_omitTimestamp)
            body.insert(QStringLiteral("timestamp"), time);
        HttpCoreAnswer packed;
        packed.status = 200;
        packed.delayMs = m_delayMs;
        packed.headers = {{"Content-Type", "application/json"}, {"Content-Encoding", "gzip"}};
        packed.body = Gzip::compress(QJsonDocument(body).toJson(QJsonDocument::Compact));
        if (m_holdNext) {
            // Made now, sent at the release; the server's own thread waits.
            m_holdNext = false;
            m_holding = true;
            lock.unlock();
            m_release.acquire();
        }
        return packed;
    }

    QThread m_thread;
    QObject m_context;
    std::unique_ptr<StandinHttpServer> m_server;
    quint16 m_port = 0;

    mutable QMutex m_mutex;
    QMap<QString, QMap<QString, Stored>> m_tables;
    QMap<QString, QJsonArray> m_extraRows;
    QHash<QByteArray, QString> m_terminalOfToken;
    QList<Request> m_requests;
    QStringList m_refusals;
    RelayedMessageCheck m_relayed;
    QList<int> m_failures;
    QList<QPair<int, QByteArray>> m_rawAnswers;
    bool m_holdNext = false;
    bool m_holding = false;
    QSemaphore m_release;
    int m_lostAnswers = 0;
    int m_delayMs = 0;
    qint64 m_clockOffset = 0;
    bool m_omitTimestamp = false;
};
