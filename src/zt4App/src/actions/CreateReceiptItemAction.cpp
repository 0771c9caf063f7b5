#include "CreateReceiptItemAction.h"

#include "Pages.h"
#include "core/exceptions/TextException.h"
#include "env/AppEnv.h"
#include "pages/menupage/MenuPage.h"
#include "pages/menupage/models/RecipeChangeViewModel.h"
#include "pages/menupage/models/RecipeViewModel.h"
#include "queries/MenuLogic.h"
#include "services/codecheck/CodeCheckService.h"
#include "services/logic/LogicService.h"
#include "services/scanner/ScanService.h"

#include <algorithm>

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
    m_scanDialog = findItem(m_menuPageItem, QStringLiteral("menupage.required_scan_dialog"));
    m_kegDialog = findItem(m_menuPageItem, QStringLiteral("menupage.select_keg_dialog"));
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
    if (m_scanDialog) {
        connect(m_scanDialog, SIGNAL(skipScanClicked()), this, SLOT(textScanned()));
        connect(m_scanDialog, SIGNAL(rejected()), this, SLOT(reject()));
    }
    if (m_kegDialog) {
        connect(m_kegDialog, SIGNAL(addClicked(QString, double)), this, SLOT(addKegClicked(QString, double)));
        connect(m_kegDialog, SIGNAL(rejected()), this, SLOT(reject()));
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
    // The menu item is read after the check, as its continuation: no thread
    // waits for it. The road itself runs on the GUI thread.
    QFuture<Menu> item = rightAndCheck().then([queries, menuId]() { return queries->menu(menuId).menu(); }).unwrap();
    QFuture<void> routed = item.then([this, environment](const Menu &menu) {
        const bool integratorMarking = environment->docsInBoxConfig.value().isEnabledMarking(menu.legal_entity_id);
        const bool keg = m_saleSpecification == kKegAlcohol || m_saleSpecification == kKegNonAlcohol;
        // Marked goods are never added without their code, unless the waiter skips it.
        const bool marked = m_paymentObject == 31
                            || (m_paymentObject == 33 && m_saleSpecification != kStrongAlcohol && !integratorMarking);
        onGui(this, [this, integratorMarking, keg, marked]() {
            m_integratorMarking = integratorMarking;
            if (keg)
                runKeg();
            else if (marked)
                runMarking();
            else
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
    // The rows of this dish's own request: a quicker tap on another dish may
    // have filled the shared list since.
    settleValue<QList<RecipeRow>>(
        list->load(m_menuId),
        [this](const QList<RecipeRow> &rows) { onGui(this, [this, rows]() { recipesLoaded(rows); }); },
        [this](std::exception_ptr error) { fail(error); },
        [this]() { fail(std::make_exception_ptr(missing(tr("Список техкарт не загружен")))); });
}

void CreateReceiptItemAction::recipesLoaded(const QList<RecipeRow> &rows)
{
    m_recipes = rows;
    if (rows.size() > 1) {
        m_step = Step::Recipe;
        recipes(m_menuPage)->show(rows);
        invokeQueued(m_recipeDialog, "open");
        return;
    }
    chooseRecipe(rows.size() == 1 ? rows.first().id : 0);
}

void CreateReceiptItemAction::createReceiptItem(int recipeId)
{
    // A second tap on the recipe list, or another action's use of it, is not ours;
    // nor a recipe of another dish shown there by a quicker tap.
    if (m_step != Step::Recipe)
        return;
    const bool ours = std::any_of(m_recipes.cbegin(), m_recipes.cend(),
                                  [recipeId](const RecipeRow &row) { return row.id == recipeId; });
    if (!ours)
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
    if (m_recipes.size() > 1)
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
    QFuture<QString> groups = queries->menu(menuId)
                                  .menu()
                                  .then([queries, menuId](const Menu &menu) {
                                      return queries->menu(menuId).groupsRecipeChange(menu.category_id);
                                  })
                                  .unwrap();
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
    if (!chooser(m_menuPage)->holds(m_menuId, m_recipeId)) {
        // A quicker add of another dish took the chooser: its modifiers are not this dish's.
        m_step = Step::Done;
        m_done.finish();
        return;
    }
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
    if (!chooser(m_menuPage)->holds(m_menuId, m_recipeId)) {
        // The dialog was refilled for another add: the choice is that one's.
        m_step = Step::Done;
        m_done.finish();
        return;
    }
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
    case Step::Scan:
    case Step::ScanBusy:
        return m_scanDialog;
    case Step::Keg:
        return m_kegDialog;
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
    if (m_step == Step::ScanBusy) {
        // The code's answer ends the action.
        m_lateCancel = true;
        return;
    }
    if (m_step == Step::Scan)
        endMarking();
    if (m_step == Step::Keg)
        kegsOff();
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

void CreateReceiptItemAction::runMarking()
{
    if (!m_scanDialog || !m_menuPage) {
        fail(std::make_exception_ptr(missing(tr("Нет окна сканирования"))));
        return;
    }
    m_menuPage->scanDisable();
    if (scanService)
        m_scanner = connect(scanService, &ScanService::textScanned, this,
                            [this](const QByteArray &data) { textScanned(data); });
    m_step = Step::Scan;
    invokeQueued(m_scanDialog, "open");
}

void CreateReceiptItemAction::endMarking()
{
    if (m_scanner)
        disconnect(m_scanner);
    m_scanner = {};
    if (m_menuPage)
        m_menuPage->scanEnable();
}

void CreateReceiptItemAction::textScanned(const QByteArray &array)
{
    // A scan or a skip while one is handled, or outside the scan dialog, is not taken.
    if (m_step != Step::Scan)
        return;
    m_step = Step::ScanBusy;
    m_lateCancel = false;
    if (array.isEmpty()) {
        settleChain<FlowResult>(
            dispatch(QStringLiteral("create_receipt_item"), {{QStringLiteral("id"), m_menuId},
                                                             {QStringLiteral("qty"), 1},
                                                             {QStringLiteral("measurement"), m_measurement},
                                                             {QStringLiteral("isMod"), m_isMod},
                                                             {QStringLiteral("isBulk"), m_isBulk}}),
            [this]() { onGui(this, [this]() { scanEnded(nullptr); }); },
            [this](std::exception_ptr error) { onGui(this, [this, error]() { scanRefused(error, false); }); },
            [this]() { onGui(this, [this]() { scanEnded(nullptr); }); });
        return;
    }
    if (!codeCheck) {
        scanEnded(std::make_exception_ptr(missing(tr("Нет проверки кодов маркировки"))));
        return;
    }
    settleChain<void>(
        codeCheck->triggeredByMenuId(m_menuId, array), [this]() { onGui(this, [this]() { scanEnded(nullptr); }); },
        [this](std::exception_ptr error) { onGui(this, [this, error]() { scanRefused(error, true); }); },
        [this]() { onGui(this, [this]() { scanEnded(nullptr); }); });
}

void CreateReceiptItemAction::scanRefused(const std::exception_ptr &error, bool inDialog)
{
    if (m_lateCancel) {
        scanEnded(nullptr);
        return;
    }
    const Failure failure = describe(error);
    bool ours = false;
    try {
        std::rethrow_exception(error);
    } catch (const AppException &) {
        ours = true;
    } catch (...) {
    }
    if (!ours) {
        scanEnded(error);
        return;
    }
    // The waiter sees why and may scan another code, skip again or close the dialog.
    if (inDialog)
        m_scanDialog->setProperty("errorText", failure.title);
    else
        showErrorDialog(failure.title, failure.text);
    m_step = Step::Scan;
}

void CreateReceiptItemAction::scanEnded(const std::exception_ptr &error)
{
    m_step = Step::Done;
    invokeQueued(m_scanDialog, "close");
    endMarking();
    if (error)
        showFailure(error);
    m_done.finish();
}

void CreateReceiptItemAction::runKeg()
{
    TapKegViewModel *kegs = m_menuPage ? m_menuPage->tapKegViewModel() : nullptr;
    if (!kegs || !m_kegDialog) {
        fail(std::make_exception_ptr(missing(tr("Нет окна выбора кеги"))));
        return;
    }
    settleChain<void>(
        kegs->filterByMenuId(m_menuId),
        [this]() {
            onGui(this, [this]() {
                m_step = Step::Keg;
                invokeQueued(m_kegDialog, "open");
            });
        },
        [this](std::exception_ptr error) {
            kegsOff();
            fail(error);
        },
        [this]() {
            kegsOff();
            m_done.finish();
        });
}

void CreateReceiptItemAction::kegsOff()
{
    MenuPage *page = m_menuPage;
    if (page)
        onGui(page, [page]() { page->tapKegViewModel()->setEnabled(false); });
}

void CreateReceiptItemAction::addKegClicked(const QString &kegUuid, double quantity)
{
    if (m_step != Step::Keg)
        return;
    m_step = Step::Busy;
    CodeCheckService *checks = m_integratorMarking ? nullptr : codeCheck;
    const Completion end = m_done;
    settleValue<FlowResult>(
        dispatch(QStringLiteral("create_receipt_item"),
                 {{QStringLiteral("id"), m_menuId}, {QStringLiteral("qty"), quantity}, {QStringLiteral("keg_uuid"), kegUuid}}),
        [this, checks, end](const FlowResult &result) {
            // The integrator checks draught beer of its legal entities itself.
            const QString item = result.value(1).toString();
            if (checks && !item.isEmpty())
                onGui(checks, [checks, item]() { checks->checkReceiptItem(item); });
            kegsOff();
            invokeQueued(m_kegDialog, "close");
            end.finish();
        },
        [this](std::exception_ptr error) {
            kegsOff();
            fail(error);
        },
        [this, end]() {
            kegsOff();
            end.finish();
        });
}
