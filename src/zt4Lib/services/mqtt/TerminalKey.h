#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

// The terminal's own Ed25519 key pair: what proves its messages to the point's
// other terminals. Made at the first start and kept in a file of the data
// folder that only the owner reads; the private key never leaves that file and
// the process, and is never logged. Signing and checking are safe from any thread.
class TerminalKey
{
public:
    ~TerminalKey();
    TerminalKey(const TerminalKey &) = delete;
    TerminalKey &operator=(const TerminalKey &) = delete;

    // The key of the folder's file, made and written there (0600) when the file
    // is missing or holds no key; one object per folder for the process's life.
    // Null when no key could be made.
    static std::shared_ptr<TerminalKey> ofFolder(const QString &folder);
    // The data folder's, where point.db lives.
    static std::shared_ptr<TerminalKey> ofDataFolder();
    static QString dataFolder();
    static inline const QString fileName = QStringLiteral("terminal.key");

    // The 32 bytes of the public key.
    QByteArray publicKey() const { return m_public; }
    // The 64 bytes of the signature of the bytes; empty on a failure.
    QByteArray sign(const QByteArray &bytes) const;
    // Whether the signature is the public key's over the bytes.
    static bool verify(const QByteArray &publicKey, const QByteArray &bytes, const QByteArray &signature);

    static constexpr qsizetype publicKeySize = 32;
    static constexpr qsizetype signatureSize = 64;

private:
    struct Pkey;
    explicit TerminalKey(std::unique_ptr<Pkey> key);
    static std::unique_ptr<Pkey> load(const QString &path);
    static std::unique_ptr<Pkey> make(const QString &path);

    std::unique_ptr<Pkey> m_key;
    QByteArray m_public;
};
