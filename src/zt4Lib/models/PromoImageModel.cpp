#include "PromoImageModel.h"

#include "core/Logger.h"
#include "db/AsyncSQLQuery.h"

#include "records/PromoImage.h"

#include <QJsonArray>

PromoImageModel::PromoImageModel(QObject *parent)
    : QObject(parent)
{
}

VoidFuture PromoImageModel::update()
{
    ZT_SCOPE("PromoImageModel::update");
    // Every image meant for the order screen goes out; the displays apply
    // the active flag, the period and the schedule themselves.
    // Handed out on the GUI thread, where the model lives and dies: a read
    // still on the pool when the environment goes emits nothing.
    const QFuture<QList<PromoImage>> rows =
        AsyncSQLQuery::select<PromoImage>(QStringLiteral("SELECT * FROM `promo_image` WHERE is_order_screen = 1"));
    return AsyncSQLQuery::applyOnGuiThread(this, rows, [](PromoImageModel *model, const QList<PromoImage> &images) {
        QJsonArray list;
        for (const PromoImage &image : images) {
            if (image.isValid())
                list.append(image.toJson());
        }
        Q_EMIT model->updated(QJsonObject{{QStringLiteral("promo_images"), list}});
    });
}
