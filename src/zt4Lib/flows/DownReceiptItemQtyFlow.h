#pragma once

#include "IFlow.h"
#include "records/KegAction.h"
#include "records/ReceiptItem.h"

#include <QList>
#include <QString>

// Lowers the quantity of a dish in the current order or removes it: a plain
// piece dish loses some of its one-unit lines, any other line is removed
// whole or left alone. Removed lines keep their rows with a deletion time;
// lines already in the kitchen go only with a cause. Gives a removed pour back
// to its keg, recalculates the order's discounts, stores and queues every
// change, removes an emptied receipt and tells the integrator about alcohol.
// Answers [].
class DownReceiptItemQtyFlow : public IFlow
{
public:
    DownReceiptItemQtyFlow(AppEnv *env, const AppServices &services, const QJsonObject &args);

    QFuture<FlowResult> run() override;

    // The order's lines with every changed line put in the place of the line
    // with its uuid (all of them, in their order, when several share it).
    static QList<ReceiptItem> updateList(const QList<ReceiptItem> &lines, const QList<ReceiptItem> &changed);

private:
    FlowResult work();
    // Gives the volume of the line's live pour back to its keg, whose key the
    // caller holds.
    void giveBackPour(KegAction action);

    QString m_uuid;
    QString m_cause;
    double m_qty;
    int m_menuId;
};
