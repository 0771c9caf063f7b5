#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>

// The menu page's removal-cause dialog as one question of one action. The
// dialog is shared by several actions, so it is heard only while this question
// waits on it, and only its first answer counts: a second tap or another
// action's answer never reaches the asker. One question waits on a dialog at a
// time: one that asks while another waits takes the dialog over, and the one
// before is answered as dismissed, so one tap answers one action. Lives on the
// GUI thread.
class CauseQuestion : public QObject
{
    Q_OBJECT
public:
    explicit CauseQuestion(QObject *dialog, QObject *parent = nullptr);
    ~CauseQuestion() override;

    bool hasDialog() const { return m_dialog != nullptr; }
    // What an action ends with when the page has no cause dialog to ask.
    static std::exception_ptr missingDialog();
    // Starts listening, then opens the dialog; from any thread.
    void ask();
    // Closes the dialog (queued); closing a closed one changes nothing.
    void close();

Q_SIGNALS:
    void causeClicked(const QString &cause);
    void rejected();

private Q_SLOTS:
    void onCause(const QString &cause);
    void onRejected();

private:
    void listen();
    void stopListening();
    // Another question took the dialog over.
    void supersede();

    // The page may go before the action: the dialog is not touched once gone.
    QPointer<QObject> m_dialog;
    QMetaObject::Connection m_cause;
    QMetaObject::Connection m_reject;
};
