#pragma once

#include <QByteArray>

// The gzip format (RFC 1952) in memory. The back office's answers arrive packed;
// nothing is packed before sending.
class Gzip
{
public:
    Gzip() = default;

    // The unpacked bytes, or empty bytes when the input is not complete, valid gzip:
    // a corrupt or cut-off body never yields part of its data. ok, when given, tells
    // a failure apart from a valid stream of nothing. Members written one after
    // another are unpacked in turn, as gzip(1) does.
    static QByteArray decompress(const QByteArray &data, bool *ok = nullptr);
    // A gzip stream of data at the given deflate level (-1 for zlib's default, 0..9),
    // or empty bytes when zlib cannot be set up.
    static QByteArray compress(const QByteArray &data, int level = -1);
};
