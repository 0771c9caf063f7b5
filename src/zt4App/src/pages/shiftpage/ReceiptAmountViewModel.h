#pragma once

#include "pages/shiftpage/models/SerialLoad.h"
#include "queries/ShiftFigures.h"

#include <QObject>
#include <QString>

class AppEnv;

// The revenue (payments of paid sales less those of returns), the receipt
// count and the open orders of one shift, for the shift page's summary: the
// shift's figures as the X report reads them. The shift picked last
// stays the one loaded: a write of receipt items reloads it, not the general
// shift, and it loads while no general shift is open. Until the first load
// every figure is 0.
class ReceiptAmountViewModel : public QObject
{
    Q_OBJECT
public:
    explicit ReceiptAmountViewModel(const AppEnv *env, QObject *parent = nullptr);
    ~ReceiptAmountViewModel() override;

    // An empty uuid keeps the shift picked before; then the figures reload.
    void filterByShift(const QString &shiftUuid);
    // Kopecks; negative when the returns exceed the paid sales.
    int replenishReceiptAmount() const;
    int count() const;
    int orderCount() const;
    bool isLoading() const { return m_load.isLoading(); }

Q_SIGNALS:
    // A load ended with new figures.
    void changed();

public Q_SLOTS:
    // Loads the picked shift, or the general shift while none is picked.
    void update();

private:
    ShiftFigures m_figures;
    const AppEnv *m_env;
    SerialLoad m_load;
    QString m_shiftUuid;
};
