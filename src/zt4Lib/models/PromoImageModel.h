#pragma once

#include "core/Futures.h"

#include <QJsonObject>
#include <QObject>

// The source of the advertising images for the customer displays. It keeps
// nothing: each update reads the images marked for the order screen and
// hands them out through updated.
class PromoImageModel : public QObject
{
    Q_OBJECT
public:
    explicit PromoImageModel(QObject *parent = nullptr);

public Q_SLOTS:
    // Emits updated once, on the GUI thread, and then finishes; a failed read
    // ends the future with its exception and emits nothing, a model gone by
    // then cancels it.
    VoidFuture update();

Q_SIGNALS:
    // {"promo_images": [image, ...]} in the order the table gives them.
    void updated(const QJsonObject &images);
};
