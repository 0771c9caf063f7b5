#pragma once

#include "IEditOrderAction.h"

class MenuPage;
class RecipeChangeViewModel;

// Changes the modifiers of a receipt line: the right and the edit check, the
// chooser filled with the line's present choices, the modifier dialog, then
// one "change_receipt_item_recipe". The shared dialog and chooser are heard
// only while this action waits on them.
class ChangeRecipeChangeAction : public IEditOrderAction
{
    Q_OBJECT
public:
    ChangeRecipeChangeAction(const QJsonObject &args, AppCore *core, const AppEnv *env, const Pages &pages,
                             const PageServices &services, QObject *root);

    VoidFuture run() override;

private Q_SLOTS:
    void modifClicked();
    void reject();
    void chooserReset();

private:
    enum class Step { Starting, Loading, Dialog, Busy, Done };
    void fail(const std::exception_ptr &error);

    QString m_itemUuid;
    int m_menuId = 0;
    int m_recipeId = 0;
    MenuPage *m_menuPage = nullptr;
    QObject *m_menuPageItem = nullptr;
    QObject *m_modifDialog = nullptr;
    Completion m_done;
    // Touched on the GUI thread only.
    Step m_step = Step::Starting;
};

// Adds the same dish again: one piece, or the same weight, with the line's own
// modifiers as the chooser reads them back for that line.
class RepietItemAction : public IEditOrderAction
{
    Q_OBJECT
public:
    RepietItemAction(const QJsonObject &args, AppCore *core, const AppEnv *env, const Pages &pages,
                     const PageServices &services, QObject *root);

    VoidFuture run() override;

private Q_SLOTS:
    void chooserReset();

private:
    void readModifiers();
    void add(const QJsonObject &modItems);
    void fail(const std::exception_ptr &error);

    QString m_itemUuid;
    double m_quantity = 0;
    int m_recipeId = 0;
    int m_menuId = 0;
    bool m_isMod = false;
    bool m_isBulk = false;
    MenuPage *m_menuPage = nullptr;
    QObject *m_infoDialog = nullptr;
    Completion m_done;
    // GUI thread only: the chooser's next reset is this action's.
    bool m_waitingForChooser = false;
};

// Filters the chooser for a line and makes sure a reload follows, also while
// the chooser is switched off; the caller waits for its next model reset.
namespace ModifierChooser {
RecipeChangeViewModel *of(MenuPage *page);
// Whether a reload was started: without a dish or a recipe none is.
bool reloadFor(RecipeChangeViewModel *chooser, int menuId, int recipeId, const QString &groups,
               const QString &itemUuid);
// The modifier groups of a dish, read in place on a pool thread.
QString groupsOf(LogicService *logic, int menuId);
} // namespace ModifierChooser
