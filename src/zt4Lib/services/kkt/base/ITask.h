#pragma once

#include <QString>

namespace Kkt {

// The kind of fiscal document a sale task becomes; each register family maps
// it to its own words.
enum class PaymentOperation : int {
    Sell = 0,
    Buy = 1,
    SellReturn = 2,
    BuyReturn = 3,
    SellCorrection = 4,
    BuyCorrection = 5,
    SellReturnCorrection = 6,
    BuyReturnCorrection = 7,
};

// One operation asked of a fiscal register, held by QSharedPointer<ITask>.
// The same object may sit in several registers' queues at once, so nothing
// changes it after it is queued.
class ITask
{
public:
    // The type numbers the register task builders switch on; there is no 9.
    enum TaskType : int {
        OpenShift = 0,
        CloseShift = 1,
        CashIn = 2,
        CashOut = 3,
        XReport = 4,
        SyncDataTime = 5,
        OpenCashDraw = 6,
        Print = 7,
        Sell = 8,
        CheckKm = 10,
        AcceptKmList = 11,
        ClearKmBuffer = 12,
        CancelCheckKm = 13,
        Custom = 14,
    };

    // The planned status of marked goods in a marking check.
    enum EstimatedKmStatus : int {
        PieceSold = 0,
        DryForSale = 1,
        PieceReturn = 2,
        DryReturn = 3,
        PieceForSale = 4,
        DrySold = 5,
        StatusUnchanged = 6,
    };

    virtual ~ITask();

    // The journal's `name` column and the log lines' name of the task.
    virtual QString getNameTask() const = 0;

    const int type;
    // The register device journals the task at its start and end.
    const bool isJournal;

protected:
    ITask(int type, bool isJournal)
        : type(type)
        , isJournal(isJournal)
    {
    }
    ITask(const ITask &) = default;
};

} // namespace Kkt
