#pragma once

#include <QJsonArray>
#include <QString>

// One heading of the shift summary ("В заведении", "Наличные",
// "Безналичные") with its total and its lines, each line a JSON object of
// exactly "name", "src" (an icon, or empty) and "total" (kopecks).
struct PaymentCategory
{
    QString title;
    int total = 0;
    QJsonArray lines;
};
