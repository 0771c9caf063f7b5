#pragma once

#include "queries/ShiftFigures.h"
#include "services/printing/AbstractPrintableDocument.h"

#include <QList>
#include <QMap>
#include <QVariantList>
#include <QString>

namespace Printing {

// The X report of a shift: an interim summary gathered from the local
// database (receipts, revenue by department, delivery, income and returns by
// payment kind, bonuses, cash movements, the cash the shift opened with), not
// asked of a register.
class XReportDocument : public AbstractPrintableDocument
{
public:
    XReportDocument(const QString &shiftUuid, AppEnv *env);

    // One statement of the gathering with its bound values, in order.
    struct Statement
    {
        QString sql;
        QVariantList values;
    };
    enum Step {
        ShiftNumber,
        Figures,
        RevenueByDepartment,
        DeliveryRevenue,
        Income,
        Bonuses,
        Returns,
        OpeningCash
    };
    // The statements the report runs for a shift, indexed by Step.
    static QList<Statement> statements(const QString &shiftUuid);

    // Gathers and lays out on the global pool; the document stays alive until
    // the future has finished. No shift row fails it with PrintingException
    // DocumentDataCorrupted, a failing statement with its DBException.
    QFuture<void> init() override;

private:
    void gather();
    void layOut();

    QString m_shiftUuid;
    AppEnv *m_env;
    int m_shiftNumber = -1;
    QString m_author;
    QString m_reportTime;
    // The receipt count, the cash movements and the revenue, as the shift page shows them.
    ShiftFigures m_figures;
    QMap<QString, int> m_revenueByDepartment;
    int m_deliveryRevenue = 0;
    QMap<QString, int> m_incomeByKind;
    int m_openingCash = 0;
    int m_bonusesPaid = 0;
    int m_bonusesAccrued = 0;
    QMap<QString, int> m_returnsByKind;
};

} // namespace Printing
