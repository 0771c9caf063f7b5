#pragma once

#include "CodeCheckTask.h"
#include "ICodeCheckService.h"
#include "services/kkt/KktKmCheck.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPromise>
#include <QSet>
#include <QString>
#include <QVariantList>

#include <atomic>

class AppEnv;
class IMarkirovkaOfflineService;
class IMarkirovkaOnlineService;
class LogicService;
class ScanService;

namespace Kkt {
class AbstractService;
}

// The single road by which a scanned marking code becomes a receipt item with
// a checked code. It refuses a scan without a selected order, of an unknown
// product, or of a code already sold or being added; otherwise the core adds
// the item, and a marked product's check is queued. The checks run one at a
// time on the pool: online with the operator, through the local module when
// the operator cannot answer, and on the register of the item's legal entity;
// their answers go into the item's statuses and the check log. Before a sale
// the register accepts the codes (acceptKmList); after a change of the
// current order the registers' code buffers are emptied first.
class CodeCheckService : public ICodeCheckService
{
    Q_OBJECT
public:
    // Everything is borrowed and must outlive the service.
    // Without the marking services only acceptKmList is usable (a register test's form).
    CodeCheckService(AppEnv *env, Kkt::AbstractService *kktService, IMarkirovkaOnlineService *onlineService = nullptr,
                     IMarkirovkaOfflineService *offlineService = nullptr, ScanService *scanService = nullptr,
                     LogicService *logicService = nullptr, QObject *parent = nullptr);

    // Scans reach the queue only between these two (the menu page is shown).
    void scanEnabled();
    void scanDisabled();

    // The intake for a dish the caller chose: the code's GTIN is not looked up.
    VoidFuture triggeredByMenuId(int menuId, const QByteArray &markirovka);
    // Queues the check of an item that already carries a code.
    VoidFuture checkReceiptItem(const QString &receiptItemUuid);
    bool isNeedCheckMarkcode(int paymentObjectId) const;

    VoidFuture acceptKmList(int legalEntityId, const QList<QByteArray> &codes) override;

    // Checks waiting or running, the running one first.
    int queuedCount() const { return int(m_queue.size()); }

Q_SIGNALS:
    // Connected directly to the core, which adds the item, completes the
    // promise and deletes it.
    void addReceitItem(QPromise<QVariantList> *p, QJsonObject data);
    // A check has written its result or ended; for whoever waits on the queue.
    void checkFinished(const QString &receiptItemUuid);

public Q_SLOTS:
    void run() override {}
    void stop() override {}

private Q_SLOTS:
    void orderChanged();
    void onScanned(QByteArray markirovka);
    VoidFuture triggered(QByteArray markirovka, bool silence);
    VoidFuture triggered(QByteArray markirovka);

private:
    VoidFuture intake(const QByteArray &markirovka, bool silence, int menuId);
    void enqueue(const CodeCheckTask &task);
    void checkNextMarkcode();
    // The check of one task, on a pool thread.
    void checkCode(const CodeCheckTask &task);
    void writeResult(const CodeCheckTask &task, const CheckCodeReuslt &result);
    // Takes the register-clear flag and empties the buffers when it was set.
    void clearRegistersIfNeeded();

    AppEnv *m_env;
    KktKmCheck m_kktKmCheck;
    Kkt::AbstractService *m_kktService;
    ScanService *m_scanService;
    LogicService *m_logicService;
    IMarkirovkaOnlineService *m_onlineService;
    IMarkirovkaOfflineService *m_offlineService;
    QList<CodeCheckTask> m_queue;
    // Codes whose addition is under way: a second scan of one counts as present.
    QSet<QString> m_adding;
    QString m_lastOrderUuid;
    std::atomic<bool> m_needsClear{false};
    QMetaObject::Connection m_scanConnection;
};
