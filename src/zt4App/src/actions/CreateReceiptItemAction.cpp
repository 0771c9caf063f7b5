#include "CreateReceiptItemAction.h"

#include "Pages.h"
#include "core/exceptions/TextException.h"
#include "env/AppEnv.h"
#include "pages/menupage/MenuPage.h"
#include "pages/menupage/models/RecipeChangeViewModel.h"
#include "pages/menupage/models/RecipeViewModel.h"
#include "queries/MenuLogic.h"
#include "services/logic/LogicService.h"

namespace {
const QString kKegAlcohol = QStringLiteral("keg_alcohol");
const QString kKegNonAlcohol = QStringLiteral("keg_non_alcohol");
const QString kStrongAlcohol = QStringLiteral("strong_alcohol");

template<typename T>
T *pageObject(MenuPage *page, const char *property)
{
    return page ? qobject_cast<T *>(page->property(property).value<QObject *>()) : nullptr;
}

RecipeViewModel *recipes(MenuPage *page)
{
    return pageObject<RecipeViewModel>(page, "recipeViewModel");
}

RecipeChangeViewModel *chooser(MenuPage *page)
{
    return pageObject<RecipeChangeViewModel>(page, "recipeChangeViewModel");
}

QObject *weighing(MenuPage *page)
{
    return pageObject<QObject>(page, "bulkDialog");
}

TextException missing(const QString &what)
{
    return TextException(QObject::tr("Внутренная ошибка приложения"), what);
}
} // namespace

CreateReceiptItemAction::CreateReceiptItemAction(const QJsonObject &args, AppCore *core, const AppEnv *env,
                                                 const Pages &pages, const PageServices &services, QObject *root)
    : IEditOrderAction(env->order.value().uuid, core, env, services, root),
      m_menuId(args.value(QStringLiteral("menu_id")).toInt()),
      m_measurement(args.value(QStringLiteral("measurement")).toString()),
      m_isBulk(args.value(QStringLiteral("is_bulk")).toBool()),
      m_isMod(args.value(QStringLiteral("is_mod")).toBool()),
      m_paymentObject(args.value(QStringLiteral("payment_object")).toInt()),
      m_saleSpecification(args.value(QStringLiteral("sale_specification")).toString())
{
    m_menuPage = pages.menuPage;
    m_menuPageItem = findItem(root, QStringLiteral("menupage"));
    m_modifDialog = findItem(m_menuPageItem, QStringLiteral("menupage.modif_dialog"));
    m_bulkDialog = findItem(m_menuPageItem, QStringLiteral("menupage.bulk_dialog"));
    m_recipeDialog = findItem(m_menuPageItem, QStringLiteral("menupage.recipe_dialog"));
    // Every slot checks that this action waits on the sender, since the dialogs
    // and the chooser are shared with other actions.
    if (m_modifDialog) {
        connect(m_modifDialog, SIGNAL(rejected()), this, SLOT(reject()));
        connect(m_modifDialog, SIGNAL(accepted()), this, SLOT(modifAccepted()));
    }
    if (m_recipeDialog) {
        connect(m_recipeDialog, SIGNAL(clicked(int)), this, SLOT(createReceiptItem(int)));
        connect(m_recipeDialog, SIGNAL(rejected()), this, SLOT(reject()));
    }
    if (m_bulkDialog) {
        connect(m_bulkDialog, SIGNAL(addClicked(double)), this, SLOT(bulkAddClicked(double)));
        connect(m_bulkDialog, SIGNAL(rejected()), this, SLOT(reject()));
    }
    if (RecipeChangeViewModel *modifiers = chooser(m_menuPage))
        connect(modifiers, &QAbstractItemModel::modelReset, this, &CreateReceiptItemAction::runRecipeChange);
}

VoidFuture CreateReceiptItemAction::run()
{
    const VoidFuture answer = m_done.start();
    LogicService *queries = logic;
    const AppEnv *environment = env;
    const int menuId = m_menuId;
    // The road is chosen on the pool thread that finished the check, where the
    // menu item may be read in place; the road itself runs on the GUI thread.
    QFuture<void> routed = rightAndCheck().then([this, queries, environment, menuId]() {
        const Menu menu = queries->menu(menuId).menu().result();
        const bool integratorMarking = environment->docsInBoxConfig.value().isEnabledMarking(menu.legal_entity_id);
        if (m_saleSpecification == kKegAlcohol || m_saleSpecification == kKegNonAlcohol)
            throw TextException(tr("Невозможно добавить позицию"),
                                tr("Продажа разливного пива на этом терминале пока недоступна"));
        const bool marked = m_paymentObject == 31
                            || (m_paymentObject == 33 && m_saleSpecification != kStrongAlcohol && !integratorMarking);
        // Marked goods are never added without their code.
        if (marked)
            throw TextException(tr("Невозможно добавить позицию"),
                                tr("Маркированный товар на этом терминале пока не продаётся"));
        onGui(this, [this, integratorMarking]() {
            m_integratorMarking = integratorMarking;
            runSimple();
        });
    });
    const Completion end = m_done;
    settleChain<void>(
        routed, []() {}, [this](std::exception_ptr error) { fail(error); }, [end]() { end.finish(); });
    return answer;
}

void CreateReceiptItemAction::runSimple()
{
    RecipeViewModel *list = recipes(m_menuPage);
    if (!list) {
        fail(std::make_exception_ptr(missing(tr("Нет списка техкарт"))));
        return;
    }
    settleChain<void>(
        list->update(m_menuId), [this]() { onGui(this, [this]() { recipesLoaded(); }); },
        [this](std::exception_ptr error) { fail(error); },
        [this]() { fail(std::make_exception_ptr(missing(tr("Список техкарт не загружен")))); });
}

void CreateReceiptItemAction::recipesLoaded()
{
    RecipeViewModel *list = recipes(m_menuPage);
    const int count = list->rowCount();
    if (count > 1) {
        m_step = Step::Recipe;
        invokeQueued(m_recipeDialog, "open");
        return;
    }
    chooseRecipe(count == 1 ? list->at(0).id : 0);
}

void CreateReceiptItemAction::createReceiptItem(int recipeId)
{
    // A second tap on the recipe list, or another action's use of it, is not ours.
    if (m_step != Step::Recipe)
        return;
    m_step = Step::Busy;
    chooseRecipe(recipeId);
}

void CreateReceiptItemAction::chooseRecipe(int recipeId)
{
    m_step = Step::Busy;
    m_recipeId = recipeId;
    const QJsonObject request{{QStringLiteral("id"), m_menuId},         {QStringLiteral("recipeId"), recipeId},
                              {QStringLiteral("qty"), 1},               {QStringLiteral("measurement"), m_measurement},
                              {QStringLiteral("isMod"), m_isMod},       {QStringLiteral("isBulk"), m_isBulk}};
    if (RecipeViewModel *list = recipes(m_menuPage); list && list->rowCount() > 1)
        invokeQueued(m_recipeDialog, "close");
    if (m_isMod && !m_isBulk && recipeId != 0) {
        filterModifiers();
    } else if (!m_isMod && !m_isBulk) {
        dispatchItem(request);
    } else {
        QObject *binding = weighing(m_menuPage);
        if (!binding || !m_bulkDialog) {
            fail(std::make_exception_ptr(missing(tr("Нет окна взвешивания"))));
            return;
        }
        QMetaObject::invokeMethod(binding, "startWeighing", Qt::DirectConnection, Q_ARG(int, m_menuId));
        m_bulkDialog->setProperty("weight", 1);
        m_bulkDialog->setProperty("currency", m_measurement);
        m_step = Step::Weight;
        invokeQueued(m_bulkDialog, "open");
    }
}

void CreateReceiptItemAction::bulkAddClicked(double count)
{
    if (m_step != Step::Weight)
        return;
    m_step = Step::Busy;
    invokeQueued(m_bulkDialog, "close");
    m_qty = count;
    if (m_isMod && m_recipeId != 0) {
        // The chooser's answer decides: its dialog when it has rows, else the weighed dish at once.
        filterModifiers();
        return;
    }
    dispatchItem({{QStringLiteral("id"), m_menuId},
                  {QStringLiteral("recipeId"), m_recipeId},
                  {QStringLiteral("qty"), count},
                  {QStringLiteral("isMod"), m_isMod}});
}

void CreateReceiptItemAction::filterModifiers()
{
    LogicService *queries = logic;
    const int menuId = m_menuId;
    // Two small reads on the pool; the GUI thread does not wait for them.
    QFuture<QString> groups = queries->menu(menuId).menu().then([queries, menuId](const Menu &menu) {
        return queries->menu(menuId).groupsRecipeChange(menu.category_id).result();
    });
    settleChain<QString>(
        groups,
        [this, groups]() {
            const QString list = groups.result();
            onGui(this, [this, list]() {
                RecipeChangeViewModel *modifiers = chooser(m_menuPage);
                if (!modifiers) {
                    fail(std::make_exception_ptr(missing(tr("Нет списка модификаторов"))));
                    return;
                }
                m_step = Step::Chooser;
                modifiers->filterByMenuId(m_menuId, m_recipeId, list, QString());
            });
        },
        [this](std::exception_ptr error) { fail(error); },
        [this]() { fail(std::make_exception_ptr(missing(tr("Модификаторы не загружены")))); });
}

void CreateReceiptItemAction::runRecipeChange()
{
    // Only the reset that follows this action's own filter request, once.
    if (m_step != Step::Chooser)
        return;
    if (chooser(m_menuPage)->rowCount() > 0) {
        m_step = Step::Modifiers;
        invokeQueued(m_modifDialog, "open");
        return;
    }
    m_step = Step::Busy;
    dispatchItem({{QStringLiteral("id"), m_menuId},
                  {QStringLiteral("recipeId"), m_recipeId},
                  {QStringLiteral("qty"), m_qty == 0 ? 1.0 : m_qty},
                  {QStringLiteral("measurement"), m_measurement},
                  {QStringLiteral("isMod"), false},
                  {QStringLiteral("isBulk"), m_isBulk}});
}

void CreateReceiptItemAction::modifAccepted()
{
    if (m_step != Step::Modifiers)
        return;
    m_step = Step::Busy;
    const QJsonObject modItems = chooser(m_menuPage)->toJson();
    dispatchItem({{QStringLiteral("id"), m_menuId},
                  {QStringLiteral("recipeId"), m_recipeId},
                  {QStringLiteral("qty"), m_qty == 0 ? 1.0 : m_qty},
                  {QStringLiteral("modItems"), modItems},
                  {QStringLiteral("isMod"), m_isMod}});
}

QObject *CreateReceiptItemAction::dialogOf(Step step) const
{
    switch (step) {
    case Step::Recipe:
        return m_recipeDialog;
    case Step::Weight:
        return m_bulkDialog;
    case Step::Modifiers:
        return m_modifDialog;
    default:
        return nullptr;
    }
}

void CreateReceiptItemAction::reject()
{
    // A cancel counts only from the dialog this action waits on; a late one
    // while a request runs is ignored, so the request's answer ends the action.
    QObject *waitedOn = dialogOf(m_step);
    if (!waitedOn || sender() != waitedOn)
        return;
    m_step = Step::Done;
    if (m_modifDialog && m_modifDialog->property("opened").toBool())
        invokeQueued(m_modifDialog, "close");
    if (m_recipeDialog && m_recipeDialog->property("opened").toBool())
        invokeQueued(m_recipeDialog, "close");
    m_done.finish();
}

void CreateReceiptItemAction::dispatchItem(const QJsonObject &request)
{
    const Completion end = m_done;
    settleChain<FlowResult>(
        dispatch(QStringLiteral("create_receipt_item"), request), [end]() { end.finish(); },
        [this](std::exception_ptr error) { fail(error); }, [end]() { end.finish(); });
}

void CreateReceiptItemAction::fail(const std::exception_ptr &error)
{
    showFailure(error);
    m_done.finish();
}
