#include "AcquiringService.h"

#include "AcquiringException.h"
#include "AcquiringOperation.h"
#include "core/GuiSteps.h"
#include "core/Logger.h"
#include "core/MoneyFormatter.h"
#include "core/PoolWork.h"
#include "core/exceptions/DBException.h"
#include "env/AppEnv.h"
#include "services/kkt/Repeater.h"
#include "services/scanner/ScanService.h"
#include "services/device/TerminalUser.h"

#include <QDateTime>
#include <QJSEngine>
#include <QRegularExpression>
#include <QMutexLocker>

struct AcquiringService::Pending
{
    Waits waits = Waits::Device;
    int amount = 0;
    QString action;
    std::shared_ptr<QPromise<QJsonObject>> promise = std::make_shared<QPromise<QJsonObject>>();
    // Set once the operator answered "cancel" or "skip": a device approval after it is money taken.
    bool closedByOperator = false;
    // Who asked for the operation and for which order, for the log of an approval after the operator's answer.
    QString user;
    QString orderUuid;
    // A card or QR purchase, which its device can give back by a refund.
    bool purchase = false;
};

namespace {

const QString TYPE_SBER = QStringLiteral("sber");

// Epoch seconds of the operation as its slip prints it ("dd.MM.yyyy hh:mm[:ss]", or with a two-digit
// year), in the point's local time; 0 when the slip names none.
qint64 slipTime(const QString &slip)
{
    static const QRegularExpression stamp(
        QStringLiteral("\\b(\\d{2})\\.(\\d{2})\\.(\\d{4}|\\d{2})\\s+(\\d{2}):(\\d{2})(?::(\\d{2}))?\\b"));
    const QRegularExpressionMatch found = stamp.match(slip);
    if (!found.hasMatch())
        return 0;
    const int year = found.captured(3).toInt();
    const QDateTime at(QDate(found.captured(3).size() == 2 ? 2000 + year : year, found.captured(2).toInt(), found.captured(1).toInt()),
                       QTime(found.captured(4).toInt(), found.captured(5).toInt(), found.captured(6).toInt()), Qt::LocalTime);
    return at.isValid() ? at.toSecsSinceEpoch() : 0;
}
const QString TYPE_SMARTSALE = QStringLiteral("smartsale");
const QString TYPE_YAPAY = QStringLiteral("yapay");
const QString TYPE_YALUNCH = QStringLiteral("yalunch");
const QString CANCEL = QStringLiteral("cancel");
const QString SKIP = QStringLiteral("skip");

void log(const QString &text, const char *function, int line, int level)
{
    Logger::debugInfo(text, ZT_FILE, function, line, level);
}

QString failureText(const AppException &e)
{
    return QStringLiteral("\"%1\" \"%2\"").arg(e.message(), e.description());
}

QJsonObject systemUuid(const QString &text)
{
    return {{QStringLiteral("systemUuid"), text}};
}

void callJs(QJSValue cb, const QJSValueList &args)
{
    if (cb.isCallable())
        cb.call(args);
}

} // namespace

AcquiringService::AcquiringService(AppEnv *env, ScanService *scanService, LogicService *logicService, QObject *parent)
    : IAcquiringService(parent)
    , m_env(env)
    , m_scanService(scanService)
    , m_logicService(logicService)
    , m_cartBuilder(env->legalEntityModel, logicService)
    , m_factory(&env->syncModel)
    , m_settings(&env->legalEntityModel, &env->paymentTypeModel, env)
{
    connect(&m_factory, &AcquiringFactory::error, this,
            [this](const QString &message) { Q_EMIT push(PushType::Attention, message, false); });
}

AcquiringService::~AcquiringService()
{
    scanDisabled();
}

void AcquiringService::run()
{
    ZT_SCOPE("AcquiringService::run");
    m_factory.setTerminalUserId(m_env->terminalConfig.value().user_id);
    // A first start learns the terminal's id after this load: the devices load again with it.
    if (!m_followsTerminal)
        m_followsTerminal = TerminalUser::follow(
            m_env, this, [this] { return m_factory.terminalUserId(); }, [this] { run(); });
    QPointer<AcquiringService> guard(this);
    Repeater::repeat<void, DBException>([guard]() -> QFuture<void> {
        if (!guard)
            return QtFuture::makeReadyFuture();
        return guard->m_factory.update();
    }, loadAttempts, loadRetryMs)
        .onFailed([guard](const AppException &e) {
            log(failureText(e), "AcquiringService::run", __LINE__, Logger::Critical);
            const QString text =
                QCoreApplication::translate("AcquiringService", "Неудалось прочитать настройки эквайринга: %1").arg(e.message());
            // No continuation context: one whose object is gone asserts in Qt 6.4; the guard is read on its thread.
            if (QCoreApplication *app = QCoreApplication::instance()) {
                QMetaObject::invokeMethod(app, [guard, text] {
                    if (guard)
                        Q_EMIT guard->push(PushType::Error, text, false);
                });
            }
        });
}

QList<int> AcquiringService::getAcquringPaymentTypes()
{
    QList<int> ids;
    for (IAcquiringDevice *device : m_factory.devices())
        ids.append(device->payment_type_id);
    return ids;
}

int AcquiringService::count() const
{
    return m_factory.rowCount();
}

IAcquiringDevice *AcquiringService::at(int row) const
{
    return m_factory.at(row);
}

void AcquiringService::scanEnabled()
{
    if (!m_scanService)
        return;
    m_scanConnections << connect(m_scanService, &ScanService::textScanned, this,
                                 [this](const QByteArray &text) { callBack(QString::fromUtf8(text)); });
}

void AcquiringService::scanDisabled()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_scanConnections))
        disconnect(connection);
    m_scanConnections.clear();
}

// --- The pending code request -------------------------------------------------

std::shared_ptr<AcquiringService::Pending> AcquiringService::open(Waits waits, int amount, const QString &action)
{
    auto pending = std::make_shared<Pending>();
    pending->waits = waits;
    pending->amount = amount;
    pending->action = action;
    const User user = m_env->user.value();
    pending->user = QStringLiteral("%1 %2 (id %3)").arg(user.firstname, user.lastname).arg(user.id);
    pending->orderUuid = m_env->order.value().uuid;
    QMutexLocker lock(&m_requestLock);
    if (m_pending)
        return nullptr;
    pending->promise->start();
    m_pending = pending;
    return pending;
}

std::shared_ptr<QPromise<QJsonObject>> AcquiringService::close(const std::shared_ptr<Pending> &pending, bool byOperator)
{
    QMutexLocker lock(&m_requestLock);
    if (!pending || m_pending != pending)
        return nullptr;
    m_pending.reset();
    pending->closedByOperator = byOperator;
    return pending->promise;
}

void AcquiringService::callBack(QString code)
{
    code.remove(QLatin1Char('\r'));
    if (code == SKIP && !skipAllowed())
        return;
    std::shared_ptr<QPromise<QJsonObject>> promise;
    {
        QMutexLocker lock(&m_requestLock);
        if (!m_pending)
            return;
        // A scanned or typed text never completes a card or QR payment: only the customer's code request takes one.
        if (m_pending->waits == Waits::Device && code != CANCEL && code != SKIP) {
            log(QStringLiteral("text ignored while the device waits: %1").arg(code), "AcquiringService::callBack",
                __LINE__, Logger::Warning);
            return;
        }
        promise = m_pending->promise;
        m_pending->closedByOperator = true;
        m_pending.reset();
    }
    promise->addResult(QJsonObject{{QStringLiteral("code"), code}});
    promise->finish();
    Q_EMIT closeDialog();
}

bool AcquiringService::skipAllowed()
{
    int amount = 0;
    {
        QMutexLocker lock(&m_requestLock);
        if (!m_pending)
            return false;
        amount = m_pending->amount;
    }
    // A card payment taken without the terminal is money the terminal never saw.
    if (!allowedTo(QStringLiteral("order_dangerous_operation"), QJSValue(), "callBack"))
        return false;
    const User user = m_env->user.value();
    log(QStringLiteral("card payment continued without the terminal: user %1 %2 (id %3), order %4, amount %5")
            .arg(user.firstname, user.lastname)
            .arg(user.id)
            .arg(m_env->order.value().uuid, QString::number(amount / 100.0, 'f', 2)),
        "AcquiringService::callBack", __LINE__, Logger::Warning);
    return true;
}

QFuture<QJsonObject> AcquiringService::busy()
{
    return GuiSteps::failed<QJsonObject>(AcquiringException(TerminalBusy));
}

// --- Device steps ---------------------------------------------------------------

QFuture<AcquiringResponse> AcquiringService::onDevice(const HeldAcquiringDevice &device,
                                                      std::function<QFuture<AcquiringResponse>(IAcquiringDevice *)> start)
{
    if (QThread::currentThread() == device->thread())
        return start(device.get());
    auto promise = std::make_shared<QPromise<AcquiringResponse>>();
    promise->start();
    QFuture<AcquiringResponse> answer = promise->future();
    // The device lives on its own thread; the hold keeps it until the answer.
    const bool queued = QMetaObject::invokeMethod(device.get(), [device, start, promise] {
        // The device's answer may be ended by a thread of its own.
        PoolWork::attach(start(device.get()), [device, promise](QFuture<AcquiringResponse> done) {
            try {
                promise->addResult(done.result());
            } catch (const QException &e) {
                promise->setException(e);
            } catch (...) {
                promise->setException(AcquiringException(OperationCancelled));
            }
            promise->finish();
        });
    });
    if (!queued) {
        promise->setException(AcquiringException(OperationCancelled));
        promise->finish();
    }
    return answer;
}

void AcquiringService::answerSteps(const std::shared_ptr<Pending> &pending, const HeldAcquiringDevice &device,
                                   QFuture<AcquiringResponse> answer, bool qr)
{
    // Built on the payment's pool thread while the device's thread may end the answer: on a stand-in.
    PoolWork::over(answer, [this, pending, device, qr](QFuture<AcquiringResponse> asked) {
        return asked
            .then([this, pending, device, qr](const AcquiringResponse &response) {
                Q_EMIT closeDialog();
                const auto promise = close(pending, false);
                if (!promise) {
                    if (!pending->closedByOperator)
                        return;
                    if (response.getResult())
                        lateApproval(pending, device, response, qr);
                    else
                        annulLater(device);
                    return;
                }
                if (response.getResult() && !qr && !approvesAmount(response, pending->amount)) {
                    wrongAmount(pending, response);
                    promise->setException(AcquiringException(AmountMismatch));
                } else if (response.getResult()) {
                    if (!qr && !response.getPrintLines().isEmpty())
                        Q_EMIT print(response.getPrintLines());
                    promise->addResult(QJsonObject{
                        {QStringLiteral("code"), qr ? response.getOperationUuid() : response.getTransactionId()}});
                } else {
                    promise->setException(AcquiringException(PaymentFailed));
                }
                promise->finish();
            })
            .onFailed([this, pending, device](const AppException &e) {
                log(failureText(e), "AcquiringService::answerSteps", __LINE__, Logger::Warning);
                Q_EMIT closeDialog();
                if (const auto promise = close(pending, false)) {
                    promise->setException(AcquiringException(OperationCancelled));
                    promise->finish();
                } else if (pending->closedByOperator) {
                    annulLater(device);
                }
            });
    });
}

void AcquiringService::annulLater(const HeldAcquiringDevice &device)
{
    // The Sber connection held open for the answer of an operation the operator left is closed now.
    if (device->type == TYPE_SBER)
        QMetaObject::invokeMethod(device.get(), [device] { device->annul(); });
}

bool AcquiringService::approvesAmount(const AcquiringResponse &answer, int amount)
{
    return answer.hasTransactionSum() && answer.transactionKopecks() == amount;
}

void AcquiringService::wrongAmount(const std::shared_ptr<Pending> &pending, const AcquiringResponse &answer)
{
    const QString asked = QString::number(pending->amount / 100.0, 'f', 2);
    const QString approved =
        answer.hasTransactionSum() ? QString::number(answer.getTransactionSum(), 'f', 2) : QString();
    const QString reference = answer.getTransactionId();
    log(QStringLiteral("%1 of %2 approved by the terminal for %3, transaction %4: refused")
            .arg(pending->action, asked, approved.isEmpty() ? QStringLiteral("no amount") : approved, reference),
        "AcquiringService::wrongAmount", __LINE__, Logger::Critical);
    // The slip is the terminal's record of what it did: the cashier settles it from there.
    if (!answer.getPrintLines().isEmpty())
        Q_EMIT print(answer.getPrintLines());
    const QString text =
        approved.isEmpty()
            ? tr("Терминал не назвал одобренную сумму (ожидалось %1 руб.), транзакция %2. Операция не принята, "
                 "проверьте её на терминале")
                  .arg(asked, reference)
            : tr("Терминал одобрил %1 руб. вместо %2 руб., транзакция %3. Операция не принята, проверьте её на "
                 "терминале")
                  .arg(approved, asked, reference);
    Q_EMIT push(PushType::Error, text, true);
}

void AcquiringService::lateApproval(const std::shared_ptr<Pending> &pending, const HeldAcquiringDevice &device,
                                    const AcquiringResponse &answer, bool qr)
{
    const QString reference = qr ? answer.getOperationUuid() : answer.getTransactionId();
    const QString amount = QString::number(pending->amount / 100.0, 'f', 2);
    log(QStringLiteral("%1 of %2 approved after the operator's answer, transaction %3, user %4, order %5")
            .arg(pending->action, amount, reference, pending->user, pending->orderUuid),
        "AcquiringService::lateApproval", __LINE__, Logger::Critical);
    if (!qr && !answer.getPrintLines().isEmpty())
        Q_EMIT print(answer.getPrintLines());
    // A charge approved after the operator went on without it, or cancelled it, stands behind no
    // payment: it is given back on the device that took it.
    if (pending->purchase) {
        refundLate(pending, device, reference, qr);
        return;
    }
    annulLater(device);
    Q_EMIT push(PushType::Error,
                tr("Терминал провёл операцию \"%1\" на %2 руб. после отмены, транзакция %3. Проверьте оплату")
                    .arg(pending->action, amount, reference),
                true);
}

void AcquiringService::refundLate(const std::shared_ptr<Pending> &pending, const HeldAcquiringDevice &device,
                                  const QString &reference, bool qr)
{
    const int amount = pending->amount;
    const QString money = MoneyFormatter().formatMoney(amount);
    const QString about = QStringLiteral("charge of %1 approved after the operator's answer, transaction %2, user %3, order %4")
                              .arg(QString::number(amount / 100.0, 'f', 2), reference, pending->user, pending->orderUuid);
    QPointer<AcquiringService> guard(this);
    // The refund's answer may be ended by another thread than this one: chained on a stand-in.
    PoolWork::over(onDevice(device, [amount, reference](IAcquiringDevice *d) { return d->refund(amount, reference, {}); }),
                   [guard, device, about, money, reference, amount, qr](QFuture<AcquiringResponse> refunding) {
        return refunding
            .then([guard, device, about, money, reference, amount, qr](const AcquiringResponse &refund) {
                // A card terminal names the sum it gave back; the QR service answers the refund of its operation.
                const bool done = refund.getResult() && (qr || approvesAmount(refund, amount));
                log((done ? QStringLiteral("%1: refunded, refund %2") : QStringLiteral("%1: the refund was refused, refund %2"))
                        .arg(about, refund.getTransactionId()),
                    "AcquiringService::refundLate", __LINE__, done ? Logger::Warning : Logger::Critical);
                if (!guard)
                    return;
                guard->annulLater(device);
                if (!refund.getPrintLines().isEmpty())
                    Q_EMIT guard->print(refund.getPrintLines());
                Q_EMIT guard->push(done ? PushType::Attention : PushType::Error, lateChargeText(money, reference, done), true);
            })
            .onFailed([guard, device, about, money, reference](const AppException &e) {
                log(QStringLiteral("%1: the refund failed: %2").arg(about, failureText(e)), "AcquiringService::refundLate",
                    __LINE__, Logger::Critical);
                if (!guard)
                    return;
                guard->annulLater(device);
                Q_EMIT guard->push(PushType::Error, lateChargeText(money, reference, false), true);
            });
    });
}

QString AcquiringService::lateChargeText(const QString &money, const QString &reference, bool refunded)
{
    return refunded ? tr("Терминал провёл оплату на %1 ₽ после ответа кассира, транзакция %2. Оплата возвращена")
                          .arg(money, reference)
                    : tr("Терминал провёл оплату на %1 ₽ после ответа кассира, транзакция %2. Вернуть её не удалось: "
                         "верните оплату на терминале")
                          .arg(money, reference);
}

QFuture<QJsonObject> AcquiringService::cardOperation(const HeldAcquiringDevice &device, int amount, bool purchase)
{
    const QString action = purchase ? tr("Идет оплата") : tr("Идет возврат");
    Q_EMIT pushMessage(action, amount,
                       purchase ? tr("Дождитесь пока клиент оплатит") : tr("Дождитесь пока клиент произведет возврат"));
    const auto pending = open(Waits::Device, amount, action);
    if (!pending)
        return busy();
    pending->purchase = purchase;
    answerSteps(pending, device,
                onDevice(device,
                         [amount, purchase](IAcquiringDevice *d) {
                             return purchase ? d->purchase(amount, {}) : d->refund(amount, QString(), {});
                         }),
                false);
    const bool sber = device->type == TYPE_SBER;
    // Asked on a pool thread; the GUI or the device's thread ends the answer: chained on a stand-in.
    return PoolWork::over(pending->promise->future(), [device, sber](QFuture<QJsonObject> answered) {
        return answered.then([device, sber](const QJsonObject &answer) {
            const QString code = answer.value(QLatin1String("code")).toString();
            // The card terminals take no cancel of a running operation: after the operator's answer
            // its connection stays open for the terminal's own answer, and is closed then.
            if (sber && code != CANCEL && code != SKIP)
                QMetaObject::invokeMethod(device.get(), [device] { device->annul(); });
            if (code == CANCEL)
                throw AcquiringException(OperationCancelled);
            return systemUuid(code == SKIP ? QString() : code);
        });
    });
}

QFuture<QJsonObject> AcquiringService::qrPurchase(const HeldAcquiringDevice &device, int amount,
                                                  const QString &receiptUuid)
{
    const QString action = tr("Идет оплата");
    Q_EMIT pushMessage(action, amount, tr("Дождитесь пока клиент оплатит"));
    const auto pending = open(Waits::Device, amount, action);
    if (!pending)
        return busy();
    pending->purchase = true;
    QList<AcquiringItem> cart;
    try {
        cart = m_cartBuilder.getCart(amount, receiptUuid, QString());
    } catch (const QException &e) {
        if (const auto promise = close(pending, false)) {
            promise->setException(e);
            promise->finish();
        }
        Q_EMIT closeDialog();
        return pending->promise->future();
    }
    answerSteps(pending, device,
                onDevice(device, [amount, cart](IAcquiringDevice *d) { return d->purchase(amount, cart); }), true);
    // Asked on a pool thread; the GUI or the device's thread ends the answer: chained on a stand-in.
    return PoolWork::over(pending->promise->future(), [device](QFuture<QJsonObject> answered) {
        return answered.then([device](const QJsonObject &answer) {
            const QString code = answer.value(QLatin1String("code")).toString();
            if (code == CANCEL || code == SKIP)
                QMetaObject::invokeMethod(device.get(), [device] { device->cancel(); });
            if (code == CANCEL)
                throw AcquiringException(OperationCancelled);
            return systemUuid(code == SKIP ? QString() : code);
        });
    });
}

QFuture<QJsonObject> AcquiringService::corporatePurchase(const HeldAcquiringDevice &device, int amount,
                                                         const QString &receiptUuid)
{
    const auto pending = open(Waits::Code, amount, tr("Идет оплата"));
    if (!pending)
        return busy();
    Q_EMIT pushCodeInput();
    QPointer<AcquiringService> guard(this);
    // The cart is read off the GUI thread, where the operator's code arrives.
    // Asked on a pool thread while the GUI thread may end the code's answer: on a stand-in, unwrapped the safe way.
    return PoolWork::over(pending->promise->future(), [this, device, amount, receiptUuid](QFuture<QJsonObject> coded) {
        return PoolWork::unwrap(coded.then(QtFuture::Launch::Async,
                                           [this, device, amount, receiptUuid](const QJsonObject &answer) {
                                               const QString code = answer.value(QLatin1String("code")).toString();
                                               if (code == CANCEL)
                                                   throw AcquiringException(OperationCancelled);
                                               const QList<AcquiringItem> cart =
                                                   m_cartBuilder.getCart(amount, receiptUuid, code);
                                               return onDevice(device, [amount, cart](IAcquiringDevice *d) {
                                                   return d->purchase(amount, cart);
                                               });
                                           }))
            .then([this](const AcquiringResponse &response) {
                Q_EMIT closeDialog();
                if (!response.getResult())
                    throw AcquiringException(PaymentFailed);
                return systemUuid(response.getOperationUuid());
            });
    });
}

QFuture<QJsonObject> AcquiringService::purchase(int paymentTypeId, int legalEntityId, int amount,
                                                const QString &receiptUuid)
{
    const HeldAcquiringDevice device = m_factory.holdByPaymentTypeAndLegalEntityId(paymentTypeId, legalEntityId);
    if (!device)
        return QtFuture::makeReadyFuture(QJsonObject());
    const QString type = device->type;
    if (type == TYPE_SBER || type == TYPE_SMARTSALE)
        return cardOperation(device, amount, true);
    if (type == TYPE_YAPAY)
        return qrPurchase(device, amount, receiptUuid);
    if (type == TYPE_YALUNCH)
        return corporatePurchase(device, amount, receiptUuid);
    return QtFuture::makeReadyFuture(QJsonObject());
}

QFuture<QJsonObject> AcquiringService::refund(int paymentTypeId, int legalEntityId, int amount,
                                              const QString &systemUuidText, const QString &returnReceiptUuid)
{
    const HeldAcquiringDevice device = m_factory.holdByPaymentTypeAndLegalEntityId(paymentTypeId, legalEntityId);
    if (!device)
        return QtFuture::makeReadyFuture(QJsonObject());
    const QString type = device->type;
    // Card refunds go by the terminal's own search of the payment: the system uuid is not passed.
    if (type == TYPE_SBER || type == TYPE_SMARTSALE)
        return cardOperation(device, amount, false);
    if (type == TYPE_YAPAY) {
        // Asked on a pool thread over work other threads end: on a stand-in, unwrapped the safe way.
        return PoolWork::over(m_cartBuilder.getReturnCart(amount, returnReceiptUuid),
                              [this, device, amount, systemUuidText](QFuture<QList<AcquiringItem>> reading) {
                                  return PoolWork::unwrap(reading.then([this, device, amount, systemUuidText](
                                                                           const QList<AcquiringItem> &cart) {
                                             return onDevice(device, [amount, systemUuidText, cart](IAcquiringDevice *d) {
                                                 return d->refund(amount, systemUuidText, cart);
                                             });
                                         }))
                                      .then([](const AcquiringResponse &response) {
                                          if (!response.getResult())
                                              throw AcquiringException(PaymentFailed);
                                          return QJsonObject();
                                      });
                              });
    }
    if (type == TYPE_YALUNCH) {
        return PoolWork::over(
            onDevice(device, [amount, systemUuidText](IAcquiringDevice *d) { return d->refund(amount, systemUuidText, {}); }),
            [](QFuture<AcquiringResponse> refunding) {
                return refunding.then([](const AcquiringResponse &response) {
                    if (!response.getResult())
                        throw AcquiringException(TerminalNotConnected);
                    return QJsonObject();
                });
            });
    }
    return QtFuture::makeReadyFuture(QJsonObject());
}

QFuture<QString> AcquiringService::lastPurchase(int paymentTypeId, int legalEntityId, int amount)
{
    const HeldAcquiringDevice device = m_factory.holdByPaymentTypeAndLegalEntityId(paymentTypeId, legalEntityId);
    if (!device || (device->type != TYPE_SBER && device->type != TYPE_SMARTSALE))
        return QtFuture::makeReadyFuture(QString());
    // Asked on a pool thread while the device's thread ends the answer: chained on a stand-in.
    return PoolWork::over(onDevice(device, [](IAcquiringDevice *d) { return d->result(); }),
                          [amount](QFuture<AcquiringResponse> asked) {
        return asked
            .then([amount](const AcquiringResponse &last) {
                // Only an approved charge of exactly this amount is that charge.
                const bool purchase =
                    last.getTaskName().isEmpty() || last.getTaskName() == AcquiringOperation::PURCHASE;
                if (!last.getResult() || !purchase || !approvesAmount(last, amount))
                    return QString();
                return last.getTransactionId();
            })
            // Dropped unanswered (the terminal stopped under it), it names no charge.
            .onCanceled([] { return QString(); })
            .onFailed([](const AppException &e) {
                log(failureText(e), "AcquiringService::lastPurchase", __LINE__, Logger::Warning);
                return QString();
            });
    });
}

QFuture<QList<IAcquiringService::LastOperation>> AcquiringService::lastOperations()
{
    // Only the card terminals keep a last operation to tell.
    QList<QFuture<LastOperation>> asked;
    for (const HeldAcquiringDevice &device : m_factory.holdAll()) {
        if (!device || (device->type != TYPE_SBER && device->type != TYPE_SMARTSALE))
            continue;
        const QString name = device->name;
        asked << onDevice(device, [](IAcquiringDevice *d) { return d->result(); })
                     .then([name](const AcquiringResponse &last) {
                         LastOperation seen;
                         if (!last.getResult() || last.getTransactionId().isEmpty())
                             return seen;
                         seen.terminal = name;
                         seen.operation = last.getTaskName().isEmpty() ? AcquiringOperation::PURCHASE : last.getTaskName();
                         seen.transactionId = last.getTransactionId();
                         seen.amount = last.transactionKopecks();
                         seen.time = slipTime(last.getPrintLines());
                         return seen;
                     })
                     .onCanceled([] { return LastOperation(); })
                     .onFailed([name](const AppException &e) {
                         log(QStringLiteral("%1 not asked for its last operation: %2").arg(name, failureText(e)),
                             "AcquiringService::lastOperations", __LINE__, Logger::Warning);
                         return LastOperation();
                     });
    }
    if (asked.isEmpty())
        return QtFuture::makeReadyFuture(QList<LastOperation>());
    return QtFuture::whenAll(asked.begin(), asked.end()).then([](const QList<QFuture<LastOperation>> &answers) {
        QList<LastOperation> seen;
        for (const QFuture<LastOperation> &answer : answers) {
            const LastOperation operation = answer.result();
            if (!operation.transactionId.isEmpty())
                seen << operation;
        }
        return seen;
    });
}

// --- Settings page --------------------------------------------------------------

void AcquiringService::runActions(QString uuid, QString type, QJSValue cb)
{
    if (!allowedTo(QStringLiteral("interaction_with_devices"), cb, "runActions"))
        return;
    IAcquiringDevice *found = m_factory.byUuid(uuid);
    if (!found) {
        callJs(cb, {QJSValue(tr("Эквайринг не найден"))});
        return;
    }
    if (!(found->actions() & IAcquiringDevice::CompareAction) || type != QLatin1String("compare"))
        return;
    const HeldAcquiringDevice device(found);
    QFuture<AcquiringResponse> compared = onDevice(device, [](IAcquiringDevice *d) { return d->compare(); });
    GuiSteps::then<void>(this, compared, [this, cb](QFuture<AcquiringResponse> done) {
        try {
            const AcquiringResponse response = done.result();
            if (!response.getResult()) {
                callJs(cb, {QJSValue(tr("Ошибка")), QJSValue(tr("Не удалось провести сверку итогов"))});
                return;
            }
            if (!response.getPrintLines().isEmpty())
                Q_EMIT print(response.getPrintLines());
            callJs(cb, {QJSValue(false), QJSValue(tr("Сверка выполнена успешно"))});
        } catch (const AcquiringException &e) {
            log(failureText(e), "AcquiringService::runActions", __LINE__, Logger::Warning);
            callJs(cb, {QJSValue(e.message()), QJSValue(e.description())});
        } catch (...) {
        }
    });
}

void AcquiringService::remove(QString uuid, QJSValue cb)
{
    if (!allowedTo(QStringLiteral("interaction_with_devices"), cb, "remove"))
        return;
    GuiSteps::then<void>(this, m_factory.remove(uuid), [cb](QFuture<void> done) {
        try {
            done.waitForFinished();
            callJs(cb, {QJSValue(false)});
        } catch (const AppException &e) {
            log(failureText(e), "AcquiringService::remove", __LINE__, Logger::Warning);
            callJs(cb, {QJSValue(e.message()), QJSValue(e.description())});
        }
    });
}

void AcquiringService::add()
{
    m_settings.load(m_factory.devices());
}

void AcquiringService::edit(QString uuid, QJSValue cb)
{
    const IAcquiringDevice *device = m_factory.byUuid(uuid);
    if (!device) {
        callJs(cb, {QJSValue(tr("Устройство не найдено"))});
        return;
    }
    m_settings.load(device, m_factory.devices());
    callJs(cb, {});
}

void AcquiringService::save(QJSValue cb)
{
    if (!allowedTo(QStringLiteral("interaction_with_devices"), cb, "save"))
        return;
    // An invalid form answers nothing: its items show what to fix.
    if (!m_settings.validate(m_factory.devices()))
        return;
    GuiSteps::then<void>(this, m_factory.upsert(m_settings.toJson()), [cb](QFuture<void> done) {
        try {
            done.waitForFinished();
            callJs(cb, {});
        } catch (const AppException &e) {
            callJs(cb, {QJSValue(e.message()), QJSValue(e.description())});
        }
    });
}
