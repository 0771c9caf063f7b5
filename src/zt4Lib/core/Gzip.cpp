#include "Gzip.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace {

// Window bits for a 32 KiB window with a gzip header and trailer.
constexpr int kGzipWindowBits = 15 + 16;
constexpr int kInflateChunk = 8192;
constexpr int kDeflateChunk = 16384;
// The most unpacked bytes reserved ahead per packed byte.
constexpr qsizetype kReserveRatio = 32;

// zlib counts in uInt; larger inputs are fed piece by piece.
void feed(z_stream &stream, const char *&next, qsizetype &left)
{
    if (stream.avail_in != 0 || left == 0)
        return;
    const auto piece = uInt(std::min<qsizetype>(left, std::numeric_limits<uInt>::max()));
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(next));
    stream.avail_in = piece;
    next += piece;
    left -= piece;
}

// A member whose magic bytes straddle a 4 GiB piece boundary is refused rather
// than misread.
bool startsWithGzipMagic(const z_stream &stream)
{
    return stream.avail_in >= 2 && stream.next_in[0] == 0x1f && stream.next_in[1] == 0x8b;
}

} // namespace

QByteArray Gzip::decompress(const QByteArray &data, bool *ok)
{
    if (ok)
        *ok = false;
    if (data.size() < 5)
        return {};

    z_stream stream{};
    if (inflateInit2(&stream, kGzipWindowBits) != Z_OK)
        return {};

    const char *next = data.constData();
    qsizetype left = data.size();
    QByteArray result;
    // The trailer's size of the (last) member spares the growing of a large
    // answer; only a hint, bounded so a damaged trailer cannot claim much.
    const auto *tail = reinterpret_cast<const uchar *>(data.constData() + data.size() - 4);
    const qsizetype trailerSize = qsizetype(tail[0]) | qsizetype(tail[1]) << 8 | qsizetype(tail[2]) << 16
                                  | qsizetype(tail[3]) << 24;
    result.reserve(std::min(trailerSize, data.size() * kReserveRatio));
    char buffer[kInflateChunk];

    for (;;) {
        feed(stream, next, left);
        stream.next_out = reinterpret_cast<Bytef *>(buffer);
        stream.avail_out = kInflateChunk;
        const int rc = inflate(&stream, Z_NO_FLUSH);
        result.append(buffer, kInflateChunk - qsizetype(stream.avail_out));

        if (rc == Z_STREAM_END) {
            feed(stream, next, left);
            if (stream.avail_in == 0 && left == 0)
                break;
            // Another member follows; anything else after the trailer is damage.
            if (!startsWithGzipMagic(stream) || inflateReset(&stream) != Z_OK) {
                inflateEnd(&stream);
                return {};
            }
            continue;
        }
        // Z_BUF_ERROR: no progress possible, the input ended before the trailer.
        if (rc != Z_OK) {
            inflateEnd(&stream);
            return {};
        }
    }

    inflateEnd(&stream);
    if (ok)
        *ok = true;
    return result;
}

QByteArray Gzip::compress(const QByteArray &data, int level)
{
    if (level < Z_DEFAULT_COMPRESSION || level > Z_BEST_COMPRESSION)
        level = Z_DEFAULT_COMPRESSION;

    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, kGzipWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};

    const char *next = data.constData();
    qsizetype left = data.size();
    QByteArray result;
    char buffer[kDeflateChunk];

    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        feed(stream, next, left);
        stream.next_out = reinterpret_cast<Bytef *>(buffer);
        stream.avail_out = kDeflateChunk;
        rc = deflate(&stream, left == 0 ? Z_FINISH : Z_NO_FLUSH);
        if (rc == Z_STREAM_ERROR) {
            deflateEnd(&stream);
            return {};
        }
        result.append(buffer, kDeflateChunk - qsizetype(stream.avail_out));
    }

    deflateEnd(&stream);
    return result;
}
