#pragma once

#include "IEditOrderAction.h"
#include "pages/menupage/models/RecipeRow.h"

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
    void addKegClicked(const QString &kegUuid, double quantity);
    void textScanned(const QByteArray &array = QByteArray());
    void runRecipeChange();

private:
    enum class Step { Starting, Recipe, Weight, Chooser, Modifiers, Scan, ScanBusy, Keg, Busy, Done };

    // The road after the check; called on the GUI thread.
    void runSimple();
    // Marked goods: a code scanned from the package, or none after the skip.
    void runMarking();
    // Page scanning back on and the scanner let go; every ending of the marking road.
    void endMarking();
    // Draught beer: a keg on a tap and a volume.
    void runKeg();
    void kegsOff();
    // A code or a skip that could not be added: shown, and the dialog waits again.
    void scanRefused(const std::exception_ptr &error, bool inDialog);
    // The marking road's end, with the failure to show if any.
    void scanEnded(const std::exception_ptr &error);
    void recipesLoaded(const QList<RecipeRow> &rows);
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
    QObject *m_scanDialog = nullptr;
    QObject *m_kegDialog = nullptr;
    QMetaObject::Connection m_scanner;
    // The scan dialog was closed while a code or the skip was being handled.
    bool m_lateCancel = false;
    MenuPage *m_menuPage = nullptr;
    int m_recipeId = 0;
    // The dish's recipes as its own request read them.
    QList<RecipeRow> m_recipes;
    bool m_integratorMarking = false;
    // Touched on the GUI thread only.
    Step m_step = Step::Starting;
};
