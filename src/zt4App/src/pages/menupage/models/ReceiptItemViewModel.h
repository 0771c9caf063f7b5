#pragma once

#include "pages/menupage/models/ReceiptItemRow.h"
#include "viewmodel/AbstractViewModel.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class AppEnv;

// The lines of the current order for the menu and payment pages. Equal plain
// items of one menu item and recipe fold into one line with summed quantity,
// totals and kitchen counters; weighed, modified, marked and special items
// keep a line each. Follows the current order's uuid and every write of
// receipt items; emits updateInfo() after each applied reload, on which the
// item dialog reads its line again with toJson(). A line a flow shows before
// its commit is on disk joins the rows read, marked storing, until a read
// holds it or the flow drops it.
class ReceiptItemViewModel : public AbstractViewModel<ReceiptItemRow>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the application environment")
public:
    enum Roles {
        IdRole = Qt::UserRole + 1,
        UuidRole,
        MenuIdRole,
        ReceiptUuidRole,
        RecipeIdRole,
        RecipePriceRole,
        MenuPriceRole,
        MinimumPriceRole,
        PriceRole,
        QuantityRole,
        TotalRole,
        TotalItemsRole,
        DiscountReceiptRole,
        DiscountRole,
        DiscountBaseSumRole,
        DiscountBasePercentRole,
        TotalDiscountReceiptRole,
        CommentRole,
        MarkcodeRole,
        RrStatusRole,
        RrDescriptionRole,
        LmchzStatusRole,
        LmchzDescriptionRole,
        OismStatusRole,
        OismDescriptionRole,
        InWorkRole,
        CreatedAtRole,
        UpdatedAtRole,
        DeletedAtRole,
        CountReadyItemsRole,
        CountPreparingItemsRole,
        CountPendingItemsRole,
        IsFreePriceRole,
        NameRole,
        ImageRole,
        IconNameRole,
        IconColorRole,
        IsBulkRole,
        MeasurementRole,
        DescriptionRole,
        AllergensRole,
        FatRole,
        CompositionRole,
        ProteinRole,
        CarbohydrateRole,
        KilocaloriesRole,
        LegalEntityIdRole,
        CountRole,
        TotalByMenuIdRole,
        OrderUuidRole,
        IsModRole,
        IsHaveModRole,
        RecipeNameRole,
        SaleSpecificationRole,
        IsIndividualItemRole,
        IsMarkRole,
        IsKegRole,
        IsStrongAlcoholRole,
        IsLightAlcoholRole,
        EgaisStatusRole,
        EgaisDescriptionRole,
        StatusRole,
        IsHorecaRole,
        IsStoppedRole,
        StoringRole,
    };

    explicit ReceiptItemViewModel(const AppEnv *env);
    ~ReceiptItemViewModel() override;

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Shows the lines of another order; the same uuid changes nothing.
    void filterByOrderUuid(const QString &uuid);
    QString orderUuid() const { return m_orderUuid; }

    // The value a role answers for a line.
    static QVariant roleValue(const ReceiptItemRow &row, int role);

    // The menu and the payment page share the lines: they follow the rows while either is
    // shown, whatever order a page switch tells them in (a push shows the new page first).
    void setShownBy(const QObject *page, bool shown);

Q_SIGNALS:
    void updateInfo();

public Q_SLOTS:
    // The line whose representing item has this uuid, under the role names
    // the item dialog reads; an empty object when no line has it.
    QJsonObject toJson(QString uuid);

    void templateUpdate() override;

protected:
    void rowsApplied() override;
    QList<ReceiptItemRow> shownRows(QList<ReceiptItemRow> fresh) override;
    // A reload keeps each line that stands, with its delegate: a reset remade every line's
    // delegate on the GUI thread after each dish added (10-20 ms under load), and the next
    // tap's line waited behind it. A line is its order and, folded, its dish and recipe, or
    // else its item, so a line shown before its commit is the same line once read.
    QString rowKey(const ReceiptItemRow &row) const override;
    bool sameRow(const ReceiptItemRow &held, const ReceiptItemRow &fresh) const override { return held == fresh; }

private:
    void followCurrentOrder();
    // The rows read with the lines not yet among them that a flow has shown before their commit.
    QList<ReceiptItemRow> withPending(QList<ReceiptItemRow> shown) const;
    // Shows the pending lines anew over the rows last read.
    void showPending();

    const AppEnv *m_env = nullptr;
    QSet<const QObject *> m_shownBy;
    QString m_orderUuid;
    // The order whose lines the rows hold.
    QString m_shownOrderUuid;
    // The reload in flight: the stores it holds, its order.
    quint64 m_startSequence = 0;
    QString m_startOrderUuid;
    // The rows as last read, with the stores they hold and their order.
    QList<ReceiptItemRow> m_readRows;
    quint64 m_readSequence = 0;
    QString m_readOrderUuid;
};
