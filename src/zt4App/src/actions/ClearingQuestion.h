#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

// A page's status dialog asking whether to clear an order before it is removed, as
// one question of one action. The dialog is shared, so it is heard only while this
// question waits on it, and only its first answer counts. Lives on the GUI thread.
class ClearingQuestion : public QObject
{
    Q_OBJECT
public:
    explicit ClearingQuestion(QObject *dialog, QObject *parent = nullptr);
    ~ClearingQuestion() override;

    bool hasDialog() const { return m_dialog != nullptr; }
    QObject *dialog() const { return m_dialog; }
    // Fills the dialog in, starts listening and opens it; on the GUI thread.
    void ask();
    // Stops listening; an answer after it reaches no one.
    void stop();

Q_SIGNALS:
    void accepted();
    void rejected();

private Q_SLOTS:
    void onAccepted();
    void onRejected();

private:
    QPointer<QObject> m_dialog;
    QMetaObject::Connection m_accepted;
    QMetaObject::Connection m_rejected;
};
