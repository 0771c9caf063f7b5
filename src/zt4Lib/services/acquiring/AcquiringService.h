#pragma once

#include "AcquiringRecieptDataGetter.h"
#include "AcquiringSettings.h"
#include "IAcquiringService.h"
#include "entities/AcquiringFactory.h"

#include <QJSValue>
#include <QList>
#include <QMetaObject>
#include <QMutex>
#include <QPromise>

#include <memory>

class AppEnv;
class LogicService;
class ScanService;

// The card and QR acquiring service: the device registry, payments and
// refunds with their prompts on the payment page, the operator's answers and
// the device actions of the settings page.
class AcquiringService : public IAcquiringService
{
    Q_OBJECT
    Q_PROPERTY(AcquiringSettings *settings READ settings NOTIFY settingsChanged FINAL)
    Q_PROPERTY(AcquiringFactory *factory READ factory NOTIFY factoryChanged FINAL)
public:
    static constexpr int loadAttempts = 5;
    static constexpr int loadRetryMs = 10;

    AcquiringService(AppEnv *env, ScanService *scanService, LogicService *logicService, QObject *parent = nullptr);
    ~AcquiringService() override;

    AcquiringSettings *settings() { return &m_settings; }
    AcquiringFactory *factory() { return &m_factory; }

    QFuture<QJsonObject> purchase(int paymentTypeId, int legalEntityId, int amount,
                                  const QString &receiptUuid) override;
    QFuture<QJsonObject> refund(int paymentTypeId, int legalEntityId, int amount, const QString &systemUuid,
                                const QString &returnReceiptUuid) override;
    // Asks a card terminal for the answer of its last operation; the QR and
    // corporate services name no amount, so nothing is taken from them.
    QFuture<QString> lastPurchase(int paymentTypeId, int legalEntityId, int amount) override;
    QFuture<QList<LastOperation>> lastOperations() override;
    QList<int> getAcquringPaymentTypes() override;
    int count() const override;
    IAcquiringDevice *at(int row) const override;
    void scanEnabled() override;
    void scanDisabled() override;

    // One operation waiting for the device's or the operator's answer.
    struct Pending;

public Q_SLOTS:
    void run() override;
    void stop() override {}
    void callBack(QString code) override;
    void runActions(QString uuid, QString type, QJSValue cb);
    void edit(QString uuid, QJSValue cb);
    void add();
    void save(QJSValue cb);
    void remove(QString uuid, QJSValue cb);

Q_SIGNALS:
    void settingsChanged();
    void factoryChanged();
    void pushMessage(QString action, int amount, QString body);
    void closeDialog();
    void pushCodeInput();
    void print(QString slip);

private:
    enum class Waits { Device, Code };

    // Whether the operator may close the waiting card payment as taken without the terminal.
    bool skipAllowed();
    // Opens the one pending request; null while another operation still waits.
    std::shared_ptr<Pending> open(Waits waits, int amount, const QString &action);
    // Takes the promise of that operation's request out, if it is still the open one.
    std::shared_ptr<QPromise<QJsonObject>> close(const std::shared_ptr<Pending> &pending, bool byOperator);
    // Starts a device operation on the device's thread and answers its future.
    QFuture<AcquiringResponse> onDevice(const HeldAcquiringDevice &device,
                                        std::function<QFuture<AcquiringResponse>(IAcquiringDevice *)> start);
    // The answer and failure steps of a card or QR operation.
    void answerSteps(const std::shared_ptr<Pending> &pending, const HeldAcquiringDevice &device,
                     QFuture<AcquiringResponse> answer, bool qr);
    // The device approved after the operator's "skip" or "cancel": logged, and a purchase refunded.
    void lateApproval(const std::shared_ptr<Pending> &pending, const HeldAcquiringDevice &device,
                      const AcquiringResponse &answer, bool qr);
    void refundLate(const std::shared_ptr<Pending> &pending, const HeldAcquiringDevice &device, const QString &reference,
                    bool qr);
    static QString lateChargeText(const QString &money, const QString &reference, bool refunded);
    // Closes a Sber connection left open for a late answer; other types hold none.
    void annulLater(const HeldAcquiringDevice &device);
    // A card approval counts only as the approval of the amount asked.
    static bool approvesAmount(const AcquiringResponse &answer, int amount);
    void wrongAmount(const std::shared_ptr<Pending> &pending, const AcquiringResponse &answer);
    QFuture<QJsonObject> cardOperation(const HeldAcquiringDevice &device, int amount, bool purchase);
    QFuture<QJsonObject> qrPurchase(const HeldAcquiringDevice &device, int amount, const QString &receiptUuid);
    QFuture<QJsonObject> corporatePurchase(const HeldAcquiringDevice &device, int amount, const QString &receiptUuid);
    static QFuture<QJsonObject> busy();

    AppEnv *m_env;
    ScanService *m_scanService;
    LogicService *m_logicService;
    AcquiringRecieptDataGetter m_cartBuilder;
    AcquiringFactory m_factory;
    QMetaObject::Connection m_followsTerminal;
    AcquiringSettings m_settings;
    std::shared_ptr<Pending> m_pending;
    QMutex m_requestLock;
    QList<QMetaObject::Connection> m_scanConnections;
};
