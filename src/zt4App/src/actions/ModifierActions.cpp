#include "ModifierActions.h"

#include "GuiSteps.h"
#include "Pages.h"
#include "core/exceptions/TextException.h"
#include "env/AppEnv.h"
#include "pages/menupage/MenuPage.h"
#include "pages/menupage/models/RecipeChangeViewModel.h"
#include "queries/MenuLogic.h"
#include "services/logic/LogicService.h"

#include <QJsonArray>
#include <QPointer>

RecipeChangeViewModel *ModifierChooser::of(MenuPage *page)
{
    return page ? qobject_cast<RecipeChangeViewModel *>(page->property("recipeChangeViewModel").value<QObject *>())
                : nullptr;
}

bool ModifierChooser::reloadFor(RecipeChangeViewModel *chooser, int menuId, int recipeId, const QString &groups,
                                const QString &itemUuid)
{
    // The chooser loads nothing for these, so no reset would ever come.
    if (menuId == 0 || recipeId == 0)
        return false;
    const bool wasOn = chooser->isEnabled();
    chooser->filterByMenuId(menuId, recipeId, groups, itemUuid);
    // A chooser switched off only notes the request: load it now, so that the
    // reset waited for carries this line and not what the chooser showed before.
    if (!wasOn)
        static_cast<AbstractViewModel<RecipeChangeRow> *>(chooser)->templateUpdate();
    return true;
}

QString ModifierChooser::groupsOf(LogicService *logic, int menuId)
{
    const Menu menu = logic->menu(menuId).menu().result();
    return logic->menu(menuId).groupsRecipeChange(menu.category_id).result();
}

ChangeRecipeChangeAction::ChangeRecipeChangeAction(const QJsonObject &args, AppCore *core, const AppEnv *env,
                                                   const Pages &pages, const PageServices &services, QObject *root)
    : IEditOrderAction(env->order.value().uuid, core, env, services, root),
      m_itemUuid(args.value(QStringLiteral("uuid")).toString()),
      m_menuId(args.value(QStringLiteral("menuId")).toInt()),
      m_recipeId(args.value(QStringLiteral("recipeId")).toInt()),
      m_menuPage(pages.menuPage)
{
    m_menuPageItem = findItem(root, QStringLiteral("menupage"));
    m_modifDialog = findItem(m_menuPageItem, QStringLiteral("menupage.modif_dialog"));
    if (m_modifDialog) {
        connect(m_modifDialog, SIGNAL(rejected()), this, SLOT(reject()));
        connect(m_modifDialog, SIGNAL(accepted()), this, SLOT(modifClicked()));
    }
    if (RecipeChangeViewModel *chooser = ModifierChooser::of(m_menuPage))
        connect(chooser, &QAbstractItemModel::modelReset, this, &ChangeRecipeChangeAction::chooserReset);
}

VoidFuture ChangeRecipeChangeAction::run()
{
    const VoidFuture answer = m_done.start();
    LogicService *queries = logic;
    const int menuId = m_menuId;
    // The look-ups run on the pool thread that passed the check.
    QFuture<QString> groups = rightAndCheck().then([queries, menuId]() { return ModifierChooser::groupsOf(queries, menuId); });
    const Completion finished = m_done;
    settleValue<QString>(
        groups,
        [this](const QString &list) {
            onGui(this, [this, list]() {
                RecipeChangeViewModel *chooser = ModifierChooser::of(m_menuPage);
                if (!chooser || !m_modifDialog) {
                    fail(std::make_exception_ptr(
                        TextException(tr("Внутренная ошибка приложения"), tr("Нет списка модификаторов"))));
                    return;
                }
                m_step = Step::Loading;
                if (!ModifierChooser::reloadFor(chooser, m_menuId, m_recipeId, list, m_itemUuid))
                    fail(std::make_exception_ptr(
                        TextException(tr("Невозможно изменить модификаторы"), tr("У позиции нет техкарты"))));
            });
        },
        [this](std::exception_ptr error) { fail(error); }, [finished]() { finished.finish(); });
    return answer;
}

void ChangeRecipeChangeAction::chooserReset()
{
    // Only the reload this action asked for opens the dialog, once.
    if (m_step != Step::Loading)
        return;
    m_step = Step::Dialog;
    invokeQueued(m_modifDialog, "open");
}

void ChangeRecipeChangeAction::modifClicked()
{
    if (m_step != Step::Dialog || sender() != m_modifDialog)
        return;
    m_step = Step::Busy;
    const QJsonObject request{{QStringLiteral("receiptItemUuid"), m_itemUuid},
                              {QStringLiteral("modItems"), ModifierChooser::of(m_menuPage)->toJson()}};
    const Completion finished = m_done;
    QObject *mainRoot = root;
    settleChain<FlowResult>(
        dispatch(QStringLiteral("change_receipt_item_recipe"), request), [finished]() { finished.finish(); },
        [mainRoot, finished](std::exception_ptr error) {
            const Failure failure = describe(error);
            if (!failure.declined)
                showNotice(mainRoot, failure.title, failure.text, true);
            finished.finish();
        },
        [finished]() { finished.finish(); });
}

void ChangeRecipeChangeAction::reject()
{
    if (m_step != Step::Dialog || sender() != m_modifDialog)
        return;
    m_step = Step::Done;
    invokeQueued(m_modifDialog, "close");
    m_done.finish();
}

void ChangeRecipeChangeAction::fail(const std::exception_ptr &error)
{
    showFailure(error);
    m_done.finish();
}

RepietItemAction::RepietItemAction(const QJsonObject &args, AppCore *core, const AppEnv *env, const Pages &pages,
                                   const PageServices &services, QObject *root)
    : IEditOrderAction(env->order.value().uuid, core, env, services, root),
      m_itemUuid(args.value(QStringLiteral("itemUuid")).toString()),
      m_quantity(args.value(QStringLiteral("quantity")).toDouble()),
      m_recipeId(args.value(QStringLiteral("recipeId")).toInt()),
      m_menuId(args.value(QStringLiteral("menuId")).toInt()),
      m_isMod(args.value(QStringLiteral("isMod")).toBool()),
      m_isBulk(args.value(QStringLiteral("isBulk")).toBool()),
      m_menuPage(pages.menuPage)
{
    m_infoDialog = findItem(root, QStringLiteral("menupage.receipt_item_info_dialog"));
    if (RecipeChangeViewModel *chooser = ModifierChooser::of(m_menuPage))
        connect(chooser, &QAbstractItemModel::modelReset, this, &RepietItemAction::chooserReset);
}

VoidFuture RepietItemAction::run()
{
    const VoidFuture answer = m_done.start();
    const Completion finished = m_done;
    // The right comes first: a user who may not edit the order learns why at once.
    settleChain<void>(
        askRight(QStringLiteral("edit_order")),
        [this]() {
            onGui(this, [this]() {
                if (m_isMod)
                    readModifiers();
                else
                    add(QJsonObject());
            });
        },
        [this](std::exception_ptr error) { fail(error); }, [finished]() { finished.finish(); });
    return answer;
}

void RepietItemAction::readModifiers()
{
    LogicService *queries = logic;
    const int menuId = m_menuId;
    // The look-ups run on the pool; the GUI thread does not wait for them.
    QFuture<QString> groups = QtFuture::makeReadyFuture().then(QtFuture::Launch::Async, [queries, menuId]() {
        return ModifierChooser::groupsOf(queries, menuId);
    });
    const Completion finished = m_done;
    settleValue<QString>(
        groups,
        [this](const QString &list) {
            onGui(this, [this, list]() {
                RecipeChangeViewModel *chooser = ModifierChooser::of(m_menuPage);
                if (!chooser) {
                    fail(std::make_exception_ptr(
                        TextException(tr("Внутренная ошибка приложения"), tr("Нет списка модификаторов"))));
                    return;
                }
                m_waitingForChooser = true;
                // Without a recipe the dish has no modifiers to repeat.
                if (!ModifierChooser::reloadFor(chooser, m_menuId, m_recipeId, list, m_itemUuid)) {
                    m_waitingForChooser = false;
                    add(QJsonObject{{QStringLiteral("modItems"), QJsonArray()}});
                }
            });
        },
        [this](std::exception_ptr error) { fail(error); }, [finished]() { finished.finish(); });
}

void RepietItemAction::chooserReset()
{
    if (!m_waitingForChooser)
        return;
    m_waitingForChooser = false;
    add(ModifierChooser::of(m_menuPage)->toJson());
}

void RepietItemAction::add(const QJsonObject &modItems)
{
    const QJsonObject request{{QStringLiteral("id"), m_menuId},
                              {QStringLiteral("isMod"), m_isMod},
                              {QStringLiteral("qty"), m_isBulk ? m_quantity : 1.0},
                              {QStringLiteral("recipeId"), m_recipeId},
                              {QStringLiteral("modItems"), modItems}};
    QPointer<QObject> dialog(m_infoDialog);
    QFuture<FlowResult> added = checkEditOrder(orderUuid)
                                    .then(GuiSteps::guiContext(), [this, dialog, request]() {
                                        invokeQueued(dialog.data(), "disableDialog");
                                        return dispatch(QStringLiteral("create_receipt_item"), request);
                                    })
                                    .unwrap();
    const Completion finished = m_done;
    QObject *mainRoot = root;
    // Every end unlocks the line's card.
    settleChain<FlowResult>(
        added,
        [dialog, finished]() {
            invokeQueued(dialog.data(), "enableDialog");
            finished.finish();
        },
        [dialog, mainRoot, finished](std::exception_ptr error) {
            invokeQueued(dialog.data(), "enableDialog");
            const Failure failure = describe(error);
            if (!failure.declined)
                showNotice(mainRoot, failure.title, failure.text, true);
            finished.finish();
        },
        [dialog, finished]() {
            invokeQueued(dialog.data(), "enableDialog");
            finished.finish();
        });
}

void RepietItemAction::fail(const std::exception_ptr &error)
{
    invokeQueued(m_infoDialog, "enableDialog");
    showFailure(error);
    m_done.finish();
}
