#pragma once

#include <QObject>

// Write side of the `keg_action` table. No table notification resets it:
// keg views follow the keg and tap stores.
class KegActionModel : public QObject
{
    Q_OBJECT
public:
    explicit KegActionModel(QObject *parent = nullptr);
};
