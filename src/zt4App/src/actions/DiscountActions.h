#pragma once

#include "IEditOrderAction.h"

#include <QPointer>
#include <QVariantMap>

#include <utility>
#include <vector>

class MenuPage;

// The shape the menu page's discount actions share: the edit check, a dialog
// of the page filled and opened, then on its Apply the right "edit_order" and
// one flow. A success closes the dialog; a failure is shown and leaves it open.
// A refused right keeps the dialog open and the action waiting.
class DiscountAction : public IEditOrderAction
{
    Q_OBJECT
public:
    VoidFuture run() override;

protected:
    using Fill = std::vector<std::pair<QByteArray, QVariant>>;

    DiscountAction(const QString &dialogName, AppCore *core, const AppEnv *env, const Pages &pages,
                   const PageServices &services, QObject *root);

    // Reads what the dialog needs, on the pool thread that passed the check.
    virtual QVariantMap readOffGui() const { return {}; }
    // The dialog's properties in the order they are written, on the GUI thread.
    virtual Fill fill(const QVariantMap &read) const = 0;
    // Asks the right, then dispatches; an Apply while this runs is ignored.
    void apply(const QString &flow, const QJsonObject &request);
    void end(const std::exception_ptr &error);
    // Opened by this action, with no Apply being answered and not ended.
    bool waitingForApply() const { return m_opened && !m_applying && !m_done.isFinished(); }

    QObject *m_menuPageItem = nullptr;
    QObject *m_dialog = nullptr;
    MenuPage *m_menuPage = nullptr;
    Completion m_done;

protected Q_SLOTS:
    void reject();

private:
    void dialogReady(const QVariantMap &read);

    // GUI thread only: this action's Apply is being answered.
    bool m_applying = false;
    bool m_opened = false;
};

// A ready discount of the back office on the whole order.
class ReadyDiscountReceiptAction : public DiscountAction
{
    Q_OBJECT
public:
    ReadyDiscountReceiptAction(const QJsonObject &args, AppCore *core, const AppEnv *env, const Pages &pages,
                               const PageServices &services, QObject *root);

protected:
    Fill fill(const QVariantMap &read) const override;

private Q_SLOTS:
    void discountAccepted(int discountId);
};

// A ready discount of the back office on one receipt item.
class ReadyDiscountItemAction : public DiscountAction
{
    Q_OBJECT
public:
    ReadyDiscountItemAction(const QJsonObject &args, AppCore *core, const AppEnv *env, const Pages &pages,
                            const PageServices &services, QObject *root);

protected:
    QVariantMap readOffGui() const override;
    Fill fill(const QVariantMap &read) const override;

private Q_SLOTS:
    void discountAccepted(int discountId);

private:
    QString m_itemUuid;
};

// A discount the cashier types, in roubles or whole percents, on the whole order.
class FreeDiscountReceiptAction : public DiscountAction
{
    Q_OBJECT
public:
    FreeDiscountReceiptAction(const QJsonObject &args, AppCore *core, const AppEnv *env, const Pages &pages,
                              const PageServices &services, QObject *root);

    // The typed text as the flows take it: whole kopecks, or a whole percent.
    static QJsonObject typed(const QString &cash, bool isPercent);

protected:
    Fill fill(const QVariantMap &read) const override;

private Q_SLOTS:
    void discountAccepted();
};

// A discount the cashier types on one receipt item.
class FreeDiscountItemAction : public DiscountAction
{
    Q_OBJECT
public:
    FreeDiscountItemAction(const QJsonObject &args, AppCore *core, const AppEnv *env, const Pages &pages,
                           const PageServices &services, QObject *root);

protected:
    Fill fill(const QVariantMap &read) const override;

private Q_SLOTS:
    void discountAccepted();

private:
    int m_menuPrice = 0;
    QString m_itemUuid;
};

// A price of the cashier's own for an item whose dish allows it; the dialog
// and the flow keep it at or above the dish's minimum price.
class FreePriceItemAction : public DiscountAction
{
    Q_OBJECT
public:
    FreePriceItemAction(const QJsonObject &args, AppCore *core, const AppEnv *env, const Pages &pages,
                        const PageServices &services, QObject *root);

protected:
    Fill fill(const QVariantMap &read) const override;

private Q_SLOTS:
    void discountAccepted();

private:
    int m_menuPrice = 0;
    int m_minimumPrice = 0;
    QString m_itemUuid;
};

// Takes the order's receipt-level discount off; the page is locked meanwhile.
class CancelDiscountReceiptAction : public IEditOrderAction
{
    Q_OBJECT
public:
    CancelDiscountReceiptAction(const QJsonObject &args, AppCore *core, const AppEnv *env, const Pages &pages,
                                const PageServices &services, QObject *root);

    VoidFuture run() override;

private:
    QObject *m_menuPageItem = nullptr;
    Completion m_done;
};
