#pragma once

#include "IEditOrderAction.h"

#include <QByteArray>

class MenuPage;

// Adds a dish to the current order: the right and the edit check, then the
// road the dish needs (recipe, weight, modifiers) through the menu page's
// dialogs, then one "create_receipt_item". The shared dialogs and the
// modifier chooser are heard only while this action waits on them.
class CreateReceiptItemAction : public IEditOrderAction
{
    Q_OBJECT
public:
    CreateReceiptItemAction(const QJsonObject &args, AppCore *core, const AppEnv *env, const Pages &pages,
                            const PageServices &services, QObject *root);

    VoidFuture run() override;

private Q_SLOTS:
    void createReceiptItem(int recipeId);
    void reject();
    void modifAccepted();
    void bulkAddClicked(double count);
    void runRecipeChange();

private:
    enum class Step { Starting, Recipe, Weight, Chooser, Modifiers, Busy, Done };

    // The road after the check; called on the GUI thread.
    void runSimple();
    void recipesLoaded();
    void chooseRecipe(int recipeId);
    // Reads the dish's modifier groups off the GUI thread, then filters the chooser.
    void filterModifiers();
    void dispatchItem(const QJsonObject &request);
    // Shows a failure and ends the action.
    void fail(const std::exception_ptr &error);
    QObject *dialogOf(Step step) const;

    int m_menuId = 0;
    QString m_measurement;
    bool m_isBulk = false;
    bool m_isMod = false;
    int m_paymentObject = 0;
    QString m_saleSpecification;
    double m_qty = 0;
    Completion m_done;
    QObject *m_menuPageItem = nullptr;
    QObject *m_modifDialog = nullptr;
    QObject *m_bulkDialog = nullptr;
    QObject *m_recipeDialog = nullptr;
    MenuPage *m_menuPage = nullptr;
    int m_recipeId = 0;
    bool m_integratorMarking = false;
    // Touched on the GUI thread only.
    Step m_step = Step::Starting;
};
