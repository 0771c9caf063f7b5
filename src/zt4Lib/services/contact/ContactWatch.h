#pragma once

#include <QFuture>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <atomic>
#include <functional>

// When this terminal last heard the point's other writers: a peer terminal over
// the broker (a change message) or the back office (a finished exchange). Out of
// touch once neither was heard for longer than the back-office exchange's period
// and half of it again (an exchange may end later than the one before by its own
// length): an order paid or changed elsewhere meanwhile may not be here yet, and
// paying asks the cashier first. The silence counts from the watch's start until
// something is heard. A peer's heartbeat keeps a terminal in touch but never brings
// it back: it proves the link, not that the rows said meanwhile arrived.
//
// Only what arrives vouches for contact: a peer's change message dropped (proving
// nothing, of a start older than the one heard, of a sender whose key is not here
// yet) puts the terminal out of touch at once, whatever that peer's heartbeats say,
// until a change message of the same sender is taken or the back office's exchange
// ends.
//
// Only a terminal that has heard another terminal of its point, or whose back office carried
// another terminal's key, is ever out of touch: where no other was heard, no order is paid or
// changed elsewhere, however long the back office stays away.
//
// Messages that may be lost (the broker's session gone, a link lost unasked, a gap
// in a peer's messages) put the terminal out of touch at once, until the back
// office's catch-up exchange has finished: rows heard meanwhile do not bring back
// what was lost.
//
// Heard from any thread (heartbeats are read on the broker client's thread);
// the state is told on the watch's own thread, the GUI thread.
class ContactWatch : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool outOfTouch READ outOfTouch NOTIFY outOfTouchChanged FINAL)
    Q_PROPERTY(QString warning READ warning NOTIFY outOfTouchChanged FINAL)
public:
    explicit ContactWatch(QObject *parent = nullptr);
    ~ContactWatch() override;

    // The back-office exchange's period, in milliseconds.
    void setPeriod(int ms);
    int period() const { return m_period.load(); }
    // The silence after which the terminal is out of touch.
    qint64 boundMs() const;

    // Rows heard from a peer terminal: its change message taken; sender: its proven name.
    void heard(const QString &sender = QString());
    // Rows heard from the back office: a finished exchange, which also stands for every change
    // message dropped.
    void officeHeard();
    // A change message dropped; sender: the name it gave, empty when none could be read.
    void dropped(const QString &sender);
    bool dropping() const { return m_dropping.load(); }
    // A peer terminal's heartbeat.
    void heartbeat();
    // Whether another terminal of the point has been heard since the start, or is known.
    bool peerHeard() const { return m_peerHeard.load(); }
    // Any thread: the point has another terminal, as the back office said before (its key is stored).
    void peerKnown() { notePeer(); }
    // Any thread: a peer terminal's proven heartbeat named the open general shift it holds
    // (shiftUuid), or none (empty).
    void heardGeneralShift(const QString &sender, const QString &shiftUuid);
    // Whether another terminal's latest heartbeat, heard within kHeldShiftMs, said it holds an
    // open general shift: where no main terminal is named, this terminal opens no second one.
    bool peerHoldsGeneralShift() const;
    static constexpr qint64 kHeldShiftMs = 120000;
    // GUI thread: messages may have been lost; out of touch until caughtUp().
    void missed();
    // GUI thread: the back office's catch-up after the loss has finished.
    void caughtUp();
    bool missing() const { return m_missing; }

    // What the cashier is about to do: a return gives money back where another terminal may
    // hold a newer state of the receipt, just as a payment takes it.
    enum class Act { Payment, Return };
    // Asks the cashier before an order the other terminals may hold is paid (or returned) while
    // out of touch: true at once in touch, else the cashier's answer. Any thread; the question
    // goes out on the watch's thread.
    QFuture<bool> askBeforePaying(Act act = Act::Payment);
    // The question's text; empty in touch.
    QString question(Act act = Act::Payment) const;

    bool outOfTouch() const { return m_told.load(); }
    // Whole seconds since anything was heard (or since the start).
    qint64 silentSeconds() const;
    // What the cashier reads before paying (or returning) while out of touch; empty in touch.
    QString notice(Act act = Act::Payment) const;
    static QString noticeTitle();
    // What an open payment page says for as long as the terminal is out of touch; empty in touch.
    QString warning() const;

Q_SIGNALS:
    void outOfTouchChanged();
    // A question to the cashier, relayed by the core as the services' questions are.
    void request(const QString &title, const QString &message, std::function<void(bool)> callback);

private:
    static qint64 now();
    // Any thread: a peer terminal spoke; the first word may put a loss told before in force.
    void notePeer();
    void rowsHeard();
    // GUI thread: tells a change of state and sets the timer for the next one.
    void reconsider();

    std::atomic<qint64> m_lastHeard;
    std::atomic<int> m_period;
    std::atomic<bool> m_told{false};
    std::atomic<bool> m_peerHeard{false};
    // The senders whose change messages were dropped since they were last heard; past the bound,
    // one unnamed entry stands for the rest, which only the back office clears.
    mutable QMutex m_droppedMutex;
    QSet<QString> m_dropped;
    std::atomic<bool> m_dropping{false};
    static constexpr qsizetype kDroppedBound = 64;
    // The open general shift each peer's latest heartbeat named, and when it was heard.
    struct HeldShift
    {
        QString uuid;
        qint64 heardAt = 0;
    };
    mutable QMutex m_shiftsMutex;
    QHash<QString, HeldShift> m_heldShifts;
    // GUI thread: messages may be lost and no catch-up has finished since.
    bool m_missing = false;
    // Fires when the silence would reach the bound.
    QTimer m_turn;
};
