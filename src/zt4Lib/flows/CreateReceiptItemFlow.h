#pragma once

#include "IFlow.h"
#include "records/Keg.h"
#include "records/Menu.h"
#include "records/Nomenclature.h"
#include "records/Receipt.h"
#include "records/ReceiptItem.h"
#include "records/ReceiptItemRecipeChange.h"

#include <QJsonArray>
#include <QList>
#include <QString>

// Adds one line of a menu item to the current order: finds or creates the
// order's receipt for the item's legal entity and taxation, builds the line
// with its recipe and modifier lines, lets the engine apply the discounts in
// force, stores and queues it; pours a draught drink from its keg and tells
// the integrator about alcohol. Answers [false, the new line's uuid].
class CreateReceiptItemFlow : public IFlow
{
public:
    CreateReceiptItemFlow(AppEnv *env, const AppServices &services, const QJsonObject &args);

    QFuture<FlowResult> run() override;

private:
    FlowResult work();
    // The new receipt, stored and queued.
    Receipt createReceipt(const QString &taxation, int legalEntityId);
    // Builds, recalculates, stores and queues the line and its modifier lines;
    // answers the line as stored.
    ReceiptItem createItem(const QString &receiptUuid, const Menu &menu, const Nomenclature &nomenclature);
    // The modifier lines of the chosen options; raises the line's price and
    // total by their share.
    QList<ReceiptItemRecipeChange> onModifier(ReceiptItem &item);
    // Pours the line's quantity from the keg.
    void useKeg(Keg keg, const QString &itemUuid, int legalEntityId);

    int m_menuId;
    double m_qty;
    int m_recipeId;
    bool m_isMod;
    QJsonArray m_modItems;
    QString m_markcode;
    QString m_kegUuid;
    QString m_rrStatus;
    QString m_rrDescription;
    QString m_orderUuid;
    qint64 m_now = 0;
};
