#pragma once

#include "PtyPeer.h"

class QTimer;

// A scale at the far end of a pseudo-terminal: it answers with the weight it
// has been given, the way the test chooses.
class ScalePeer : public PtyPeer
{
    Q_OBJECT
public:
    enum class Reply {
        Whole,   // one chunk
        Split,   // the first splitAt() bytes, the rest splitDelayMs() later
        Garbled, // stray bytes first, then the reply
        None,    // silence
    };

    using PtyPeer::PtyPeer;

    void setWeight(double kg) { m_weightKg = kg; }
    double weight() const { return m_weightKg; }
    void setStable(bool stable) { m_stable = stable; }
    bool isStable() const { return m_stable; }
    void setReply(Reply reply) { m_reply = reply; }
    void setSplitAt(int splitAt) { m_splitAt = splitAt; }
    int splitAt() const { return m_splitAt; }
    void setSplitDelayMs(int ms) { m_splitDelayMs = ms; }

    // Requests recognised so far.
    int requests() const { return m_requests; }
    // The reply the scale would send now.
    virtual QByteArray frame() const = 0;
    static QByteArray strayBytes() { return QByteArrayLiteral("\x13\x00\x55\xF8\x7E"); }

protected:
    // Sends frame() as setReply() says.
    void reply();
    void countRequest() { ++m_requests; }

    double m_weightKg = 0.0;
    bool m_stable = true;

private:
    Reply m_reply = Reply::Whole;
    int m_splitAt = 3;
    int m_splitDelayMs = 100;
    int m_requests = 0;
};

// A CAS-M scale: streaming a frame every periodMs, or, passive, answering 05
// with 06 and the go-ahead 11 with a frame.
class CasMPeer : public ScalePeer
{
    Q_OBJECT
public:
    explicit CasMPeer(QObject *parent = nullptr);

    static QByteArray frameOf(double kg, bool stable);
    // A frame carrying the six weight characters as given.
    static QByteArray frameOfText(const QByteArray &weight, bool stable);
    QByteArray frame() const override { return frameOf(m_weightKg, m_stable); }

    void startStreaming(int periodMs);
    void stopStreaming();
    // Passive: whether 05 is acknowledged (a scale may ignore it).
    void setAcknowledge(bool acknowledge) { m_acknowledge = acknowledge; }

protected:
    void handleBytes(const QByteArray &bytes) override;

private:
    QTimer *m_stream;
    bool m_acknowledge = true;
};

// A POS2-M scale: one 15-byte reply to each 8-byte request.
class Pos2MPeer : public ScalePeer
{
    Q_OBJECT
public:
    using ScalePeer::ScalePeer;

    static QByteArray frameOf(qint32 grams, quint8 flags, quint16 tareGrams, quint8 status = 1);
    QByteArray frame() const override;
    void setTareGrams(quint16 grams) { m_tareGrams = grams; }

protected:
    void handleBytes(const QByteArray &bytes) override;

private:
    QByteArray m_input;
    quint16 m_tareGrams = 0;
};

// A Massa-K protocol 100 scale: one reply frame to each request frame,
// the weight as a count of the division given.
class MassaKPeer : public ScalePeer
{
    Q_OBJECT
public:
    using ScalePeer::ScalePeer;

    static QByteArray frameOf(qint32 count, quint8 division, bool stable, bool zero);
    // A whole frame around a body (command and payload), closed by its CRC.
    static QByteArray frameOfBody(const QByteArray &body);
    QByteArray frame() const override;
    // Division code: 0 = 0.1 g ... 4 = 1 kg per count.
    void setDivision(quint8 division) { m_division = division; }

protected:
    void handleBytes(const QByteArray &bytes) override;

private:
    QByteArray m_input;
    quint8 m_division = 1;
};
