#pragma once

#include "ReturnCommand.h"

#include <QJsonObject>

#include <atomic>

class IDocsInBoxEgaisService;
class IFiscalKktService;

// Registers this run's return receipt on the register as a sale return
// against the receipt being returned, with the client's e-mail and phone,
// tells EGAIS of the return when the sale sold strong alcohol, and marks the
// return receipt fiscal, paid and closed. The register's document is the
// point of no return; a return receipt that already has one is flagged
// without a second. down() takes the flags back; the document stays.
class ReturnFiscalKktCommand : public ReturnCommand
{
public:
    ReturnFiscalKktCommand(AppEnv *env, const AppServices &services, const QJsonObject &args);

    QFuture<FlowResult> up() override;
    QFuture<FlowResult> down() override;
    QString getName() const override { return QStringLiteral("ReturnFiscalKktCommand"); }
    bool passedPointOfNoReturn() const override { return m_passed; }

    static QString noRegisterText();

    // The options handed to the register: "email" and "phone".
    QJsonObject returnOptions() const { return m_options; }

private:
    // Reads what the return needs; a non-empty answer ends up() with it.
    FlowResult prepare();
    QFuture<void> fiscalise();
    void tellEgais();
    void markFiscal();
    FlowResult takeBack();

    IFiscalKktService *m_fiscal;
    IDocsInBoxEgaisService *m_egais;
    Receipt m_base;
    Receipt m_returnReceipt;
    QJsonObject m_options;
    std::atomic<bool> m_passed{false};
};
