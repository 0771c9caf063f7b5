#pragma once

#include "SerialLoad.h"
#include "queries/ShiftFigures.h"

#include <QObject>
#include <QString>

class AppEnv;

// The cash put into and taken out of the drawer during one shift, for the
// shift page's summary. Like the receipt figures, it keeps to the shift
// picked last and loads it while no general shift is open.
class ShiftTransactionStatsViewModel : public QObject
{
    Q_OBJECT
public:
    explicit ShiftTransactionStatsViewModel(const AppEnv *env, QObject *parent = nullptr);
    ~ShiftTransactionStatsViewModel() override;

    // An empty uuid keeps the shift picked before; then the totals reload.
    void filterByShift(const QString &shiftUuid);
    // Kopecks, as stored: withdrawals are positive.
    int replenishAmount() const;
    int expenseAmount() const;
    bool isLoading() const { return m_load.isLoading(); }

Q_SIGNALS:
    void changed();

public Q_SLOTS:
    void update();

private:
    const AppEnv *m_env;
    ShiftFigures m_figures;
    SerialLoad m_load;
    QString m_shiftUuid;
};
