#include "DocsInBoxMarkingService.h"

#include "core/Logger.h"
#include "core/exceptions/TextException.h"
#include "db/AsyncSQLQuery.h"
#include "db/SqlTransaction.h"
#include "env/AppEnv.h"
#include "records/Nomenclature.h"
#include "records/ReceiptItem.h"

#include <QDateTime>

namespace {

const QString kProduct = QStringLiteral("SELECT gtin FROM docs_in_box_marking WHERE id = ? LIMIT 1");

} // namespace

DocsInBoxMarkingService::DocsInBoxMarkingService(AppEnv *env, QObject *parent) : IService(parent), m_env(env) {}

void DocsInBoxMarkingService::insertGtin(const Nomenclature &nomenclature, ReceiptItem &item)
{
    if (!m_enabled)
        return;
    ZT_SCOPE("DocsInBoxMarkingService::insertGtin");
    QSqlQuery product = AsyncSQLQuery::execHere(kProduct, {nomenclature.uuid});
    if (!product.next())
        throw TextException(tr("Товар не найден"), tr("Необходимо добавить товар"));
    const QString gtin = product.value(0).toString();
    if (gtin.isEmpty())
        throw TextException(tr("Идентификатор товара не найден"), tr("Необходимо отсканировать товар"));

    item.set_markcode(gtin);
    item.set_updated_at(QDateTime::currentSecsSinceEpoch());
    // The code and its queue row are stored together or not at all.
    SqlTransaction::together([this, &item] {
        m_env->receiptItemModel.insert(item).waitForFinished();
        m_env->syncModel.insert(&item).waitForFinished();
    }).waitForFinished();
}
