#pragma once

#include "IFlow.h"
#include "env/PendingLines.h"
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
    // The line as built, before it is stored: priced, with its modifier lines.
    struct Built
    {
        ReceiptItem item;
        QList<ReceiptItemRecipeChange> modifiers;
    };
    // Tells the screens of the line and of its end; a line told of and never
    // stored is told failed when this goes.
    class Shown
    {
    public:
        explicit Shown(PendingLines *lines) : m_lines(lines) {}
        ~Shown()
        {
            if (!m_uuid.isEmpty() && !m_stored)
                m_lines->failed(m_uuid);
        }
        Shown(const Shown &) = delete;
        Shown &operator=(const Shown &) = delete;
        void announce(const PendingLines::Line &line)
        {
            m_uuid = line.uuid;
            m_lines->announce(line);
        }
        void stored()
        {
            if (m_uuid.isEmpty())
                return;
            m_stored = true;
            m_lines->stored(m_uuid);
        }

    private:
        PendingLines *m_lines;
        QString m_uuid;
        bool m_stored = false;
    };

    FlowResult work();
    // Holds the order (and the keg), asks the guard again and stores the line
    // as built, or builds it there; answers the line as stored.
    ReceiptItem stored(const Menu &menu, const Nomenclature &nomenclature, const QString &refused, Built built);
    // The line as the screens show it before its commit.
    PendingLines::Line pendingLine(const ReceiptItem &item, const Menu &menu, const Nomenclature &nomenclature) const;
    // The new receipt, stored and queued.
    Receipt createReceipt(const QString &taxation, int legalEntityId);
    // Builds the line of the dish and its modifier lines, priced, nothing stored.
    Built buildItem(const QString &receiptUuid, const Menu &menu, const Nomenclature &nomenclature);
    // Recalculates, stores and queues the built line and its modifier lines;
    // answers the line as stored.
    ReceiptItem storeItem(const Built &built, const Menu &menu);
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
