#pragma once

#include <QFuture>
#include <QObject>
#include <QSet>
#include <QString>

class AppEnv;
class IAcquiringService;
class RestoredCopy;

namespace Kkt {
class AbstractService;
class IDevice;
}

// The registers and the card terminals keep their own documents outside the data folder: a
// device whose last document or operation point.db cannot account for runs ahead of a database
// put back from a copy. Each is asked once a run, when the registers (or the card terminals) are
// known, and a register that could not be asked then on its first contact; a device ahead puts the terminal into the restored state, and what it holds is kept
// for the lasting notice (UnaccountedDocuments) until a record of it arrives.
//
// Only what a device answers is judged: a register's documents past the last one the records
// account for, read back from its fiscal storage by number (number, time and sum; the first
// kDocumentsRead of them, the rest counted), or its last document alone where it reads none back;
// and the card terminals' approved operations. A register the point's terminals share is judged
// only by documents old enough for another terminal's record of them to have come; a document with
// no sum (a shift's report) tells nothing.
//
// GUI thread; the judging runs on the pool.
class DeviceWitness : public QObject
{
    Q_OBJECT
public:
    DeviceWitness(AppEnv *env, Kkt::AbstractService *kktService, RestoredCopy *copy, QObject *parent = nullptr);

    void setAcquiringService(IAcquiringService *service) { m_acquiring = service; }

    // The documents of one register read back by number in one look.
    static constexpr int kDocumentsRead = 20;

public Q_SLOTS:
    // Asks every device not answered yet in this run; finished once each answer is judged.
    QFuture<void> look();
    // A register's first contact: asked again when it could not be asked before.
    void contacted(Kkt::IDevice *device);

Q_SIGNALS:
    // Documents no record accounts for were kept.
    void found();

private:
    void ahead(const QString &witness);

    AppEnv *m_env;
    Kkt::AbstractService *m_kkt;
    RestoredCopy *m_copy;
    IAcquiringService *m_acquiring = nullptr;
    // The registers answered in this run, by uuid; whether the card terminals answered.
    QSet<QString> m_answered;
    QSet<QString> m_asking;
    // The registers a look could not ask: asked on their first contact.
    QSet<QString> m_unreached;
    bool m_cardsAnswered = false;
    bool m_cardsAsking = false;
};
