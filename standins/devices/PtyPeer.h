#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

// The far end of a serial line: the master side of a raw pseudo-terminal
// pair whose slave path is the port the terminal opens. The slave stays open
// here too, so the terminal may close and reopen its port without the line
// hanging up. Everything runs on the thread that made the peer.
class PtyPeer : public QObject
{
    Q_OBJECT
public:
    explicit PtyPeer(QObject *parent = nullptr);
    ~PtyPeer() override;

    // A raw pair whose slave number no serial-port lock file names: the kernel hands a freed
    // number out again at once, while the lock of the process that used it last may still stand,
    // and the terminal's open of the port would then fail.
    static bool openRawPair(int &master, int &slave, QString &slavePath);

    bool isValid() const { return m_master >= 0; }
    // The port name the terminal opens (the slave's path, or the stable link).
    QString portPath() const;
    QString slavePath() const { return m_slavePath; }
    // A stable name for the port: a symbolic link to the slave's path.
    bool linkTo(const QString &linkPath);

    // Bytes towards the terminal, written at once as one chunk.
    void write(const QByteArray &bytes);
    // Everything the terminal has sent so far.
    QByteArray received() const { return m_received; }
    QByteArray takeReceived();
    // Runs the event loop until at least `count` bytes have come in all.
    bool waitForReceived(int count, int timeoutMs = 30000);

    // The line speed the terminal set on its port (termios is the line's own).
    int baudRate() const;

    // The line goes: master and slave closed, as when an adapter is pulled.
    void vanish();

Q_SIGNALS:
    void bytesReceived(const QByteArray &bytes);

protected:
    // What the terminal sent, chunk by chunk; devices answer from here.
    virtual void handleBytes(const QByteArray &bytes) { Q_UNUSED(bytes); }

private:
    void readMaster();

    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
    QString m_link;
    QByteArray m_received;
    QSocketNotifier *m_notifier = nullptr;
};
