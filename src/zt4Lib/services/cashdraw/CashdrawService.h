#pragma once

#include "CashdrawModel.h"
#include "core/IService.h"

#include <QJSValue>

namespace Kkt {
class IFactory;
}
namespace Printing {
class IPrintFactory;
}

// The cash drawers hung on registers and ESC/POS printers, listed for the
// finance page and opened on request. Lives on the GUI thread.
class CashdrawService : public IService
{
    Q_OBJECT
    Q_PROPERTY(CashdrawModel *model READ model NOTIFY modelChanged FINAL)
public:
    CashdrawService(Kkt::IFactory *kktFactory, Printing::IPrintFactory *printFactory, QObject *parent = nullptr);
    ~CashdrawService() override;

    CashdrawModel *model() { return &m_model; }

Q_SIGNALS:
    void modelChanged();

public Q_SLOTS:
    void run() override;
    void stop() override;
    // Answers cb(false) when the drawer opened, cb(true) otherwise; always on the GUI thread.
    void open(int row, QJSValue cb);

private Q_SLOTS:
    void updateModel();

private:
    void openOnKkt(const QString &uuid, const QJSValue &cb);
    void openOnPrinter(const QString &uuid, const QJSValue &cb);

    Kkt::IFactory *m_kktFactory;
    Printing::IPrintFactory *m_printFactory;
    CashdrawModel m_model;
};
