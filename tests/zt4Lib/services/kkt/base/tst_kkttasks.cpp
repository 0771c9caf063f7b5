#include "services/kkt/base/AcceptKmListTask.h"
#include "services/kkt/base/CancelCheckKmTask.h"
#include "services/kkt/base/CashInTask.h"
#include "services/kkt/base/CashOutTask.h"
#include "services/kkt/base/CheckKmTask.h"
#include "services/kkt/base/ClearKmBufferTask.h"
#include "services/kkt/base/CloseShiftTask.h"
#include "services/kkt/base/CustomTask.h"
#include "services/kkt/base/OpenCashDrawTask.h"
#include "services/kkt/base/OpenShiftTask.h"
#include "services/kkt/base/PrintTask.h"
#include "services/kkt/base/SyncDataTimeTask.h"
#include "services/kkt/base/XReportTask.h"
#include "services/printing/documents/PrintTestDocument.h"

#include <QJsonObject>
#include <QSharedPointer>
#include <QTest>

using TaskPtr = QSharedPointer<Kkt::ITask>;
Q_DECLARE_METATYPE(TaskPtr)

class TestKktTasks : public QObject
{
    Q_OBJECT
private:
    static User cashier(const QString &firstname, const QString &lastname, const QString &inn)
    {
        User user;
        user.firstname = firstname;
        user.lastname = lastname;
        user.inn = inn;
        return user;
    }

    template<typename T>
    static void compareOperator(const TaskPtr &task, const QString &name, const QString &inn)
    {
        const auto *typed = dynamic_cast<const T *>(task.data());
        QVERIFY(typed);
        QCOMPARE(typed->operatorName, name);
        QCOMPARE(typed->operatorInn, inn);
    }

private Q_SLOTS:
    // Every task class carries the type number the register builders switch
    // on, the journal's name and the journal flag; only the custom task is
    // left out of the journal.
    void typeNameAndJournal_data()
    {
        QTest::addColumn<TaskPtr>("task");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("journal");

        const User user = cashier(QStringLiteral("Анна"), QStringLiteral("Иванова"), QStringLiteral("7701234567"));
        QTest::newRow("open shift") << TaskPtr(new Kkt::OpenShiftTask(user)) << 0 << "OpenShift" << true;
        QTest::newRow("close shift") << TaskPtr(new Kkt::CloseShiftTask(user)) << 1 << "CloseShift" << true;
        QTest::newRow("cash in") << TaskPtr(new Kkt::CashInTask(user, 50000)) << 2 << "CashIn" << true;
        QTest::newRow("cash out") << TaskPtr(new Kkt::CashOutTask(user, 120)) << 3 << "CashOut" << true;
        QTest::newRow("x report") << TaskPtr(new Kkt::XReportTask(user)) << 4 << "XReport" << true;
        QTest::newRow("date and time") << TaskPtr(new Kkt::SyncDataTimeTask) << 5 << "SyncDataTime" << true;
        QTest::newRow("cash drawer") << TaskPtr(new Kkt::OpenCashDrawTask) << 6 << "OpenCashDraw" << true;
        QTest::newRow("print") << TaskPtr(new Kkt::PrintTask({}, 576, Kkt::PrintTask::AsImage)) << 7 << "Print" << true;
        QTest::newRow("check code") << TaskPtr(new Kkt::CheckKmTask("0104", Kkt::ITask::PieceSold)) << 10 << "CheckKm" << true;
        QTest::newRow("accept codes") << TaskPtr(new Kkt::AcceptKmListTask({"01", "02"}, Kkt::ITask::PieceSold)) << 11 << "AcceptKmList" << true;
        QTest::newRow("clear codes") << TaskPtr(new Kkt::ClearKmBufferTask) << 12 << "ClearKmBuffer" << true;
        QTest::newRow("cancel check") << TaskPtr(new Kkt::CancelCheckKmTask) << 13 << "CancelCheckKm" << true;
        QTest::newRow("custom unnamed") << TaskPtr(new Kkt::CustomTask(QString(), QJsonObject{})) << 14 << "Custom" << false;
        QTest::newRow("custom named") << TaskPtr(new Kkt::CustomTask(QStringLiteral("LongDeviceStatus"), QJsonObject{})) << 14
                                      << "LongDeviceStatus" << false;
    }
    void typeNameAndJournal()
    {
        QFETCH(TaskPtr, task);
        QFETCH(int, type);
        QFETCH(QString, name);
        QFETCH(bool, journal);
        QCOMPARE(task->type, type);
        QCOMPARE(task->getNameTask(), name);
        QCOMPARE(task->isJournal, journal);
    }

    // The cashier is the user's last name and tax number exactly as stored:
    // no first name joined in, nothing trimmed, empty values kept empty.
    void operatorFromUser_data()
    {
        QTest::addColumn<QString>("firstname");
        QTest::addColumn<QString>("lastname");
        QTest::addColumn<QString>("inn");
        QTest::newRow("full") << "Анна" << "Иванова" << "7701234567";
        QTest::newRow("no last name") << "Анна" << "" << "7701234567";
        QTest::newRow("no inn") << "Анна" << "Иванова" << "";
        QTest::newRow("spaces kept") << " Анна " << " Иванова " << " 77 ";
    }
    void operatorFromUser()
    {
        QFETCH(QString, firstname);
        QFETCH(QString, lastname);
        QFETCH(QString, inn);
        const User user = cashier(firstname, lastname, inn);
        compareOperator<Kkt::OpenShiftTask>(TaskPtr(new Kkt::OpenShiftTask(user)), lastname, inn);
        compareOperator<Kkt::CloseShiftTask>(TaskPtr(new Kkt::CloseShiftTask(user)), lastname, inn);
        compareOperator<Kkt::XReportTask>(TaskPtr(new Kkt::XReportTask(user)), lastname, inn);
        compareOperator<Kkt::CashInTask>(TaskPtr(new Kkt::CashInTask(user, 1)), lastname, inn);
        compareOperator<Kkt::CashOutTask>(TaskPtr(new Kkt::CashOutTask(user, 1)), lastname, inn);
    }

    // One task object may sit in several queues; the last holder frees it
    // and its print document with it.
    void sharedTaskOwnsItsDocument()
    {
        QWeakPointer<Printing::AbstractPrintableDocument> watch;
        {
            auto document = QSharedPointer<Printing::AbstractPrintableDocument>(new Printing::PrintTestDocument(nullptr));
            watch = document;
            TaskPtr first(new Kkt::PrintTask(document, 256, Kkt::PrintTask::AsPrimitives));
            document.reset();
            TaskPtr second = first;
            first.reset();
            QVERIFY(!watch.isNull());
            QCOMPARE(second.staticCast<Kkt::PrintTask>()->width, 256);
        }
        QVERIFY(watch.isNull());
    }
};

QTEST_GUILESS_MAIN(TestKktTasks)
#include "tst_kkttasks.moc"
