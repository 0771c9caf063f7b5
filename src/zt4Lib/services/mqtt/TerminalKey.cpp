#include "TerminalKey.h"

#include "SealSignature.h"

#include "core/Logger.h"
#include "core/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

#include <mutex>

#include <openssl/evp.h>

struct TerminalKey::Pkey
{
    explicit Pkey(EVP_PKEY *k)
        : key(k)
    {
    }
    ~Pkey() { EVP_PKEY_free(key); }
    EVP_PKEY *key;
};

namespace {
constexpr size_t kPrivateSize = 32;
}

TerminalKey::TerminalKey(std::unique_ptr<Pkey> key)
    : m_key(std::move(key))
{
    size_t size = publicKeySize;
    m_public.resize(publicKeySize);
    if (EVP_PKEY_get_raw_public_key(m_key->key, reinterpret_cast<unsigned char *>(m_public.data()), &size) != 1
        || size != size_t(publicKeySize))
        m_public.clear();
}

TerminalKey::~TerminalKey() = default;

QString TerminalKey::dataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

std::shared_ptr<TerminalKey> TerminalKey::ofDataFolder()
{
    return ofFolder(dataFolder());
}

std::shared_ptr<TerminalKey> TerminalKey::ofFolder(const QString &folder)
{
    static std::mutex mutex;
    static QHash<QString, std::shared_ptr<TerminalKey>> keys;
    const QString path = QDir(folder).filePath(fileName);
    const std::lock_guard<std::mutex> lock(mutex);
    if (const auto found = keys.constFind(path); found != keys.cend())
        return *found;
    std::unique_ptr<Pkey> key = load(path);
    if (!key)
        key = make(path);
    if (!key)
        return nullptr;
    auto made = std::shared_ptr<TerminalKey>(new TerminalKey(std::move(key)));
    if (made->publicKey().isEmpty())
        return nullptr;
    keys.insert(path, made);
    return made;
}

std::unique_ptr<TerminalKey::Pkey> TerminalKey::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    // Tightened when an older copy was left looser.
    PrivateFiles::makeFile(path);
    const QByteArray raw = QByteArray::fromBase64(file.readAll().trimmed());
    if (raw.size() != qsizetype(kPrivateSize))
        return nullptr;
    EVP_PKEY *key = EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr,
                                                 reinterpret_cast<const unsigned char *>(raw.constData()), raw.size());
    return key ? std::make_unique<Pkey>(key) : nullptr;
}

std::unique_ptr<TerminalKey::Pkey> TerminalKey::make(const QString &path)
{
    EVP_PKEY *key = nullptr;
    EVP_PKEY_CTX *context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    const bool made = context && EVP_PKEY_keygen_init(context) == 1 && EVP_PKEY_keygen(context, &key) == 1;
    EVP_PKEY_CTX_free(context);
    if (!made)
        return nullptr;
    auto owned = std::make_unique<Pkey>(key);
    QByteArray raw(qsizetype(kPrivateSize), '\0');
    size_t size = kPrivateSize;
    if (EVP_PKEY_get_raw_private_key(key, reinterpret_cast<unsigned char *>(raw.data()), &size) != 1
        || size != kPrivateSize)
        return nullptr;
    // Made for the owner alone before a byte of the key is written.
    QFile file(path);
    if (!PrivateFiles::makeFolder(QFileInfo(path).absolutePath()) || !PrivateFiles::makeFile(path)
        || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(raw.toBase64()) < 0 || !file.flush()) {
        ZT_LOG(QStringLiteral("The terminal's key could not be kept in %1").arg(path), "TerminalKey::make",
               Logger::Warning);
    }
    raw.fill('\0');
    return owned;
}

QByteArray TerminalKey::sign(const QByteArray &bytes) const
{
    QByteArray signature(signatureSize, '\0');
    size_t size = signatureSize;
    EVP_MD_CTX *context = EVP_MD_CTX_new();
    const bool signedOk = context && EVP_DigestSignInit(context, nullptr, nullptr, nullptr, m_key->key) == 1
        && EVP_DigestSign(context, reinterpret_cast<unsigned char *>(signature.data()), &size,
                          reinterpret_cast<const unsigned char *>(bytes.constData()), size_t(bytes.size()))
            == 1;
    EVP_MD_CTX_free(context);
    return signedOk && size == size_t(signatureSize) ? signature : QByteArray();
}

bool TerminalKey::verify(const QByteArray &publicKey, const QByteArray &bytes, const QByteArray &signature)
{
    return SealSignature::verified(publicKey, bytes, signature);
}
