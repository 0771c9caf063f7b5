#include "ShiftCloseFollower.h"

#include "ShiftRegisterFanOut.h"

#include "core/CrashPoint.h"
#include "core/Logger.h"
#include "core/PoolWork.h"
#include "core/exceptions/AppException.h"
#include "db/AsyncSQLQuery.h"
#include "env/AppEnv.h"
#include "services/env/ENVRepo.h"
#include "services/kkt/AbstractService.h"
#include "services/kkt/base/CloseShiftTask.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSqlQuery>
#include <QThreadPool>

const QString ShiftCloseFollower::kMarkKey = QStringLiteral("shift-close-follow");

namespace {

// What was followed of the latest close, as stored.
struct Mark
{
    QString uuid;
    bool confirmed = false;
    bool done = false;
};

Mark readMark()
{
    const QJsonObject json = QJsonDocument::fromJson(ENVRepo::selectENV(ShiftCloseFollower::kMarkKey).toUtf8()).object();
    return {json.value(QStringLiteral("uuid")).toString(), json.value(QStringLiteral("confirmed")).toBool(),
            json.value(QStringLiteral("done")).toBool()};
}

void writeMark(const Mark &mark)
{
    const QJsonObject json{{QStringLiteral("uuid"), mark.uuid},
                           {QStringLiteral("confirmed"), mark.confirmed},
                           {QStringLiteral("done"), mark.done}};
    ENVRepo::insertENV(ShiftCloseFollower::kMarkKey,
                       QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact)));
}

// The point's latest general shift, as a PIN login takes it.
Shift latestGeneral()
{
    QSqlQuery latest = AsyncSQLQuery::execHere(
        QStringLiteral("SELECT * FROM shift WHERE type = ? ORDER BY created_at DESC, number DESC LIMIT 1"),
        {Shift::GENERAL_TYPE});
    Shift shift;
    if (latest.next())
        shift.fromRow(latest);
    return shift;
}

// The registers here that do not report their shift closed (one that cannot
// tell counts as open: it is named rather than forgotten). Waits, so only pool
// work calls it.
QStringList openRegisters(AppEnv *env, Kkt::AbstractService *kkt)
{
    QStringList open;
    for (int row = 0; row < env->legalEntityModel.rowCount(); ++row) {
        const LegalEntity entity = env->legalEntityModel.at(row);
        if (!entity.isValid() || !kkt->kktByLegalEntity(entity.id))
            continue;
        if (kkt->shiftStateNow(entity.id) == QStringLiteral("closed"))
            continue;
        const QString name = kkt->kktNameByLegalEntity(entity.id);
        open << (name.isEmpty() ? entity.name : name);
    }
    return open;
}

// What the pool found for a close that is left to follow.
struct Found
{
    bool confirmed = false;
    QStringList open;
};

} // namespace

ShiftCloseFollower::ShiftCloseFollower(AppEnv *env, Kkt::AbstractService *kkt, QObject *parent)
    : IService(parent), m_env(env), m_kkt(kkt)
{
    // A close that came before the registers were read is followed once they are.
    if (m_kkt)
        connect(m_kkt, &Kkt::AbstractService::registersLoaded, this, [this] {
            if (!m_following && m_nextPending)
                followed();
        });
}

void ShiftCloseFollower::closedHere(const QString &shiftUuid)
{
    writeMark({shiftUuid, true, true});
}

QList<ShiftCloseFollower::OtherRegister> ShiftCloseFollower::registersOfOtherTerminals(int terminalUserId)
{
    QSqlQuery query = AsyncSQLQuery::execHere(
        QStringLiteral("SELECT k.name, ifnull(e.name, ''), k.terminal_user_id FROM kkt k "
                       "LEFT JOIN legal_entity e ON e.id = k.legal_entity_id "
                       "WHERE k.deleted_at IS NULL AND ifnull(k.terminal_user_id, 0) <> 0 "
                       "AND k.terminal_user_id <> ? ORDER BY k.terminal_user_id, e.name, k.name, k.uuid"),
        {terminalUserId});
    QList<OtherRegister> registers;
    while (query.next())
        registers.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toInt()});
    return registers;
}

QString ShiftCloseFollower::otherTerminalsWarning(const QList<OtherRegister> &registers,
                                                  const std::function<QString(int)> &terminalName)
{
    if (registers.isEmpty())
        return {};
    QStringList names;
    for (const OtherRegister &kkt : registers) {
        const QString heard = terminalName ? terminalName(kkt.terminalUserId) : QString();
        const QString terminal =
            heard.isEmpty() ? QCoreApplication::translate("ShiftCloseFollower", "терминал №%1").arg(kkt.terminalUserId)
                            : QCoreApplication::translate("ShiftCloseFollower", "терминал «%1»").arg(heard);
        names << QStringLiteral("%1 (%2)").arg(kkt.legalEntity.isEmpty() ? kkt.name : kkt.legalEntity, terminal);
    }
    return QCoreApplication::translate("ShiftCloseFollower",
                                       "Смена на кассах других терминалов закроется, только когда их терминал получит "
                                       "закрытие: %1. Терминал, который не вернётся, не закроет её: проверьте Z-отчёт этих касс")
        .arg(names.join(QStringLiteral(", ")));
}

void ShiftCloseFollower::heardClose()
{
    follow(m_env->generalShift.value(), false);
}

void ShiftCloseFollower::closeCarried(const Shift &closed)
{
    follow(closed, true);
}

void ShiftCloseFollower::resume()
{
    ZT_SCOPE("resume");
    QPointer<ShiftCloseFollower> guard(this);
    ++m_resuming;
    (void)PoolWork::run(QThreadPool::globalInstance(), [guard] {
        const Shift latest = latestGeneral();
        QMetaObject::invokeMethod(QCoreApplication::instance(), [guard, latest] {
            if (!guard)
                return;
            --guard->m_resuming;
            guard->follow(latest, false);
        });
    });
}

void ShiftCloseFollower::follow(const Shift &closed, bool confirmed)
{
    ZT_SCOPE("follow");
    // A shift closed without its registers (not fiscal) leaves them to the cashier.
    if (closed.uuid.isEmpty() || closed.isOpened() || !closed.is_fiscal)
        return;
    if (!m_kkt)
        return;
    // At start the registers' rows may not be read yet: none would be found, and the close
    // (a Z cut short by a kill among them) would be dropped with every register still open.
    if (m_following || !m_kkt->registersKnown()) {
        m_nextConfirmed = (m_nextPending && m_next.uuid == closed.uuid && m_nextConfirmed) || confirmed;
        m_next = closed;
        m_nextPending = true;
        return;
    }
    if (m_kkt->kktCount() == 0)
        return;
    m_following = true;
    // At start the registers' legal entities may not be listed yet: no register would be found
    // open, and the close would be marked followed with every register still open.
    if (m_env->legalEntityModel.rowCount() == 0) {
        QPointer<ShiftCloseFollower> guard(this);
        m_env->legalEntityModel.update()
            .then(PoolWork::lastingContext(), [guard, closed, confirmed] {
                if (guard)
                    guard->lookAtRegisters(closed, confirmed);
            })
            .onFailed(PoolWork::lastingContext(), [guard, closed, confirmed] {
                if (guard)
                    guard->lookAtRegisters(closed, confirmed);
            });
        return;
    }
    lookAtRegisters(closed, confirmed);
}

void ShiftCloseFollower::lookAtRegisters(const Shift &closed, bool confirmed)
{
    AppEnv *env = m_env;
    Kkt::AbstractService *kkt = m_kkt;
    QPointer<ShiftCloseFollower> guard(this);
    (void)PoolWork::run(QThreadPool::globalInstance(), [env, kkt, closed, confirmed, guard] {
        Found found;
        // Settled, nothing is left to ask of this close: a question on screen goes.
        const auto done = [guard, uuid = closed.uuid](bool settled = true) {
            QMetaObject::invokeMethod(QCoreApplication::instance(), [guard, uuid, settled] {
                if (!guard)
                    return;
                if (settled)
                    guard->withdraw(uuid);
                guard->followed();
            });
        };
        try {
            // An older close (the first exchange of a new terminal carries many) is history:
            // the registers' shift now belongs to a later one.
            const Shift latest = latestGeneral();
            if (latest.uuid != closed.uuid || latest.isOpened())
                return done();
            const Mark mark = readMark();
            const bool same = mark.uuid == closed.uuid;
            if (same && mark.done)
                return done();
            found.confirmed = confirmed || (same && mark.confirmed);
            writeMark({closed.uuid, found.confirmed, false});
            found.open = openRegisters(env, kkt);
            if (found.open.isEmpty()) {
                writeMark({closed.uuid, found.confirmed, true});
                return done();
            }
        } catch (const AppException &e) {
            Logger::debugInfo(QStringLiteral("close of %1 not followed: %2").arg(closed.uuid, e.description()), ZT_FILE,
                              "follow", __LINE__, Logger::Warning);
            return done(false);
        }
        QMetaObject::invokeMethod(QCoreApplication::instance(), [guard, closed, found] {
            if (!guard)
                return;
            // The Z ends this follow only when it is over: a follow looking at the registers
            // meanwhile would find one still open and run a second Z once the first ended.
            if (found.confirmed) {
                guard->closeRegisters(closed);
                return;
            }
            guard->ask(closed, found.open);
            guard->followed();
        });
    });
}

void ShiftCloseFollower::followed()
{
    m_following = false;
    if (!m_nextPending)
        return;
    m_nextPending = false;
    follow(m_next, m_nextConfirmed);
}

void ShiftCloseFollower::ask(const Shift &closed, const QStringList &open)
{
    ZT_SCOPE("ask");
    if (m_asking == closed.uuid)
        return;
    m_asking = closed.uuid;
    ZT_LOG(QStringLiteral("general shift %1 closed elsewhere, unconfirmed; registers still open: %2")
               .arg(closed.uuid, open.join(QStringLiteral(", "))),
           "ask", Logger::Info);
    const QString names = open.join(QStringLiteral(", "));
    QPointer<ShiftCloseFollower> guard(this);
    m_askedTitle = tr("Общая смена закрыта");
    m_askedText = tr("Общая смена №%1 закрыта на другом терминале, а смена кассы не закрыта: %2. Снять Z-отчёт?")
                      .arg(closed.number)
                      .arg(names);
    Q_EMIT request(m_askedTitle, m_askedText,
                   [guard, closed, names](bool yes) {
                       // Withdrawn meanwhile, its answer is no one's.
                       if (!guard || guard->m_asking != closed.uuid)
                           return;
                       guard->m_asking.clear();
                       // The Z is the cashier's to run: the right to close the shift guards it here.
                       if (yes && guard->allowedTo(QStringLiteral("close_shift"), QJSValue(), "ask")) {
                           guard->follow(closed, true);
                           return;
                       }
                       Q_EMIT guard->push(PushType::Attention,
                                          tr("Общая смена №%1 закрыта на другом терминале. Снимите Z-отчёт на кассе: %2")
                                              .arg(closed.number)
                                              .arg(names),
                                          true);
                   });
}

void ShiftCloseFollower::withdraw(const QString &shiftUuid)
{
    if (m_asking.isEmpty() || m_asking != shiftUuid)
        return;
    m_asking.clear();
    ZT_LOG(QStringLiteral("close of %1 settled: its question withdrawn").arg(shiftUuid), "withdraw", Logger::Info);
    Q_EMIT requestWithdrawn(m_askedTitle, m_askedText);
}

void ShiftCloseFollower::closeRegisters(const Shift &closed)
{
    ZT_SCOPE("closeRegisters");
    ZT_LOG(QStringLiteral("general shift %1 closed elsewhere: closing the registers here").arg(closed.uuid),
           "closeRegisters", Logger::Info);
    User user = m_env->user.value();
    if (!user.isValid())
        user = m_env->userModel.byId(closed.user_id);
    AppEnv *env = m_env;
    Kkt::AbstractService *kkt = m_kkt;
    QPointer<ShiftCloseFollower> guard(this);
    (void)PoolWork::run(QThreadPool::globalInstance(), [env, kkt, user, closed, guard] {
        QString left;
        // A kill from here on leaves the mark confirmed and not done: the next start runs the Z again.
        CrashPoint::hit(QStringLiteral("closing:follow"));
        try {
            // A register another terminal drives too may be closed by that terminal's Z already,
            // or may not have told its shift when the registers were looked at: each is asked
            // again and only one still open gets the Z.
            ShiftRegisterFanOut::exec(env, kkt, QSharedPointer<Kkt::ITask>(new Kkt::CloseShiftTask(user)),
                                      tr("Не удалось закрыть смену"), QStringLiteral("closed"), true, true);
        } catch (const AppException &e) {
            left = e.description().trimmed();
        }
        if (left.isEmpty()) {
            try {
                writeMark({closed.uuid, true, true});
            } catch (const AppException &) {
                // Asked again at the next start; the registers refuse a second close.
                Logger::debugInfo(QStringLiteral("close of %1 followed, not marked").arg(closed.uuid), ZT_FILE,
                                  "closeRegisters", __LINE__, Logger::Warning);
            }
        }
        // Told on the service's own thread, where the core relays it.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [guard, closed, left] {
            if (!guard)
                return;
            if (left.isEmpty()) {
                Q_EMIT guard->push(PushType::Information,
                                   tr("Общая смена №%1 закрыта на другом терминале: смены касс этого терминала закрыты")
                                       .arg(closed.number),
                                   true);
            } else {
                ZT_LOG(QStringLiteral("registers left open after the close of %1: %2").arg(closed.uuid, left),
                       "closeRegisters", Logger::Warning);
                Q_EMIT guard->push(PushType::Attention,
                                   tr("Общая смена №%1 закрыта на другом терминале. Снимите Z-отчёт на кассе: %2")
                                       .arg(closed.number)
                                       .arg(left),
                                   true);
            }
            // The Z asked about ran: what it left is told above.
            guard->withdraw(closed.uuid);
            guard->followed();
        });
    });
}
