#pragma once

#include "FiscalTasks.h"
#include "IFiscalKktService.h"
#include "services/kkt/base/IDevice.h"
#include "services/kkt/base/IKktAnswereParser.h"

#include <QSharedPointer>

#include <memory>

class AppEnv;
class CodeCheckService;
class LogicService;
class ReceiptFiscalModel;

namespace Kkt {
class AbstractService;
class SellTask;
}


// Turns a receipt into a fiscal document on the register of its legal entity
// and stores what the register answered as the receipt's `receipt_fiscal` row.
// The future finishes once the row is stored and fails with the first failure
// on the way: loading, the marking codes, the register or the store.
//
// Each sale and return is journalled as sent before the register gets it. A
// task of the receipt left "sent" (a kill, a full disk, a lost answer) is
// settled from the register's last document before anything is registered
// again; when the register cannot tell, the cashier is asked, and an
// unanswered question registers nothing.
class FiscalKktService : public IFiscalKktService
{
    Q_OBJECT
public:
    // Everything is borrowed and must outlive the service.
    FiscalKktService(AppEnv *env, Kkt::AbstractService *kktService, CodeCheckService *codeCheckService,
                     LogicService *logicService, QObject *parent = nullptr);

public Q_SLOTS:
    void run() override;
    void stop() override;
    // args: "type" (true prints on paper), "phone", "email", "change" (kopecks).
    VoidFuture standardSell(const Receipt &receipt, const QJsonObject &args) override;
    // args: "isCorrection", "phone", "email"; a return is always printed.
    VoidFuture standardSellReturn(const Receipt &receipt, const Receipt &baseReceipt,
                                  const QJsonObject &args) override;
    VoidFuture settleUnfinished(const QStringList &receiptUuids) override;

public:
    static QString uncheckedText(const QString &kktName);
    // Names the register's last document where it was read, and whose it is where that is known;
    // mayBeOthers: on a register the point shares, another terminal's record of it may yet come.
    static QString uncheckedQuestion(qint64 total, const IKktAnswereParser::SellAnswer &last = {},
                                     const QString &holder = {}, bool mayBeOthers = false);
    // Whether another terminal's record of the document may still be on its way at `now`
    // (epoch seconds): a document of unknown time may always be.
    static bool recordMayBeOnItsWay(const IKktAnswereParser::SellAnswer &last, qint64 now, int exchangeIntervalMs);
    // "Yes" to a document another receipt holds: it is never bound to a second one.
    static QString heldText(int documentNumber, const QString &holder);
    // The request of a register family for its last fiscal document, and the reader of its answer
    // (null for a family whose answer nobody reads).
    static QSharedPointer<Kkt::ITask> lastDocumentRequest(Kkt::IDevice::DeviceType family);
    // The register family's read of one document of its fiscal storage, by number.
    static QSharedPointer<Kkt::ITask> documentRequest(Kkt::IDevice::DeviceType family, int number);
    static std::shared_ptr<const IKktAnswereParser> answerReader(Kkt::IDevice::DeviceType family);

private:
    // The register a receipt goes to, as far as its answers need it: taken when
    // the task is sent, since the register may leave the registry while it works.
    struct Register
    {
        QString uuid;
        QString name;
        std::shared_ptr<const IKktAnswereParser> parser;
    };

    VoidFuture fiscalise(const Receipt &receipt, const Receipt &baseReceipt, const QJsonObject &args,
                         bool isReturn);
    VoidFuture registerOnce(const QSharedPointer<Kkt::SellTask> &task, const Register &target, int legalEntityId,
                            const QString &type);
    // Every task in turn.
    VoidFuture settleEach(QList<FiscalTask> tasks);
    // The tasks of the type in turn, until one proves registered: answers whether one did.
    QFuture<bool> settleEach(const QString &type, QList<FiscalTask> tasks);
    // Answers whether the task's document stands (its record is stored then).
    // Fails when the register cannot tell and the cashier is not asked.
    QFuture<bool> settle(const FiscalTask &task, bool askCashier);
    // The register's last document, where it was read; whose it is, where another receipt holds
    // it; whether another terminal's record of it may yet come.
    struct LastDocument
    {
        IKktAnswereParser::SellAnswer document;
        QString holder;
        bool mayBeOthers = false;
    };
    QFuture<bool> unknown(const FiscalTask &task, bool askCashier, const LastDocument &seen);
    QFuture<bool> askCashierAbout(const FiscalTask &task, const QString &text);

    AppEnv *m_env;
    Kkt::AbstractService *m_kktService;
    CodeCheckService *m_codeCheckService;
    LogicService *m_logicService;
    ReceiptFiscalModel *m_receiptFiscalModel;
};
