// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/Minisign.h"

#include <QCoreApplication>
#include <QList>

#include <sodium.h>

#include <algorithm>
#include <optional>

namespace shoprank {

namespace {

// Reads minisign public keys and checks signature files against them with libsodium. Both formats
// are split into lines and decoded from base64 to an exact length, then cut at fixed offsets: a
// two-byte algorithm mark, the key id, then the key or the signature. The id in a signature picks
// the key from the caller's list. Two signatures must then hold under that key, one over the data
// and one over the first signature with its trusted comment. The result starts as not good and
// turns good only after both.
constexpr qsizetype kIdBytes = 8;
constexpr qsizetype kKeyBytes = 32;
constexpr qsizetype kSignatureBytes = 64;

// The lines of a minisign file that are not comments: a key file has one, a signature file two after
// its two comment lines (the trusted comment among them).
QList<QByteArray> lines(const QByteArray &text) {
    // Every line is kept, comments and empty ones included, because CheckMinisign finds its parts
    // by position. A final newline therefore yields one more, empty line.
    QList<QByteArray> out;
    for (QByteArray line : text.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        out.append(line);
    }
    return out;
}

// Refuses both characters outside base64 and a wrong length, so callers can cut the result at
// fixed offsets without testing it again. A key line of 2 + 8 + 32 = 42 bytes is 56 characters.
std::optional<QByteArray> base64(const QByteArray &line, qsizetype size) {
    const auto decoded =
        QByteArray::fromBase64Encoding(line.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != size)
        return std::nullopt;
    return decoded.decoded;
}

} // namespace

QString MinisignKey::idText() const {
    // minisign stores the id little-endian and prints it as a number.
    QByteArray reversed = id;
    // The bytes 01 02 03 04 05 06 07 08 are printed as 0807060504030201.
    std::reverse(reversed.begin(), reversed.end());
    return QString::fromLatin1(reversed.toHex().toUpper());
}

Result<MinisignKey> ParseMinisignKey(const QByteArray &text) {
    for (const QByteArray &line : lines(text)) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith("untrusted comment:"))
            continue;
        const std::optional<QByteArray> bytes = base64(trimmed, 2 + kIdBytes + kKeyBytes);
        // The first line that is neither empty nor a comment decides: if it is no key, later lines
        // are not tried.
        if (!bytes || !bytes->startsWith("Ed"))
            break;
        return MinisignKey{bytes->mid(2, kIdBytes), bytes->mid(2 + kIdBytes)};
    }
    return Fail(QCoreApplication::translate(
        "Minisign", "not a minisign public key (the line minisign -G prints, beginning RW)"));
}

SignatureCheck CheckMinisign(const QByteArray &data, const QByteArray &signature,
                             const std::vector<MinisignKey> &keys) {
    SignatureCheck check;
    const QList<QByteArray> all = lines(signature);
    static const QByteArray kTrusted = "trusted comment: ";
    // At least four lines, not exactly four, since a closing newline adds an empty one. The size
    // test must come first, as the others index into the list.
    if (all.size() < 4 || !all[0].startsWith("untrusted comment:") || !all[2].startsWith(kTrusted)) {
        check.reason = QCoreApplication::translate("Minisign", "the signature is no minisign signature");
        return check;
    }
    // The second line holds 2 + 8 + 64 = 74 bytes; the fourth holds a bare 64-byte signature
    // without mark or id.
    const std::optional<QByteArray> sig = base64(all[1], 2 + kIdBytes + kSignatureBytes);
    const std::optional<QByteArray> global = base64(all[3], kSignatureBytes);
    // "Ed": the file itself is signed; "ED" (minisign's default): its BLAKE2b-512 hash is.
    const bool hashed = sig && sig->startsWith("ED");
    if (!sig || !global || !(hashed || sig->startsWith("Ed"))) {
        check.reason = QCoreApplication::translate("Minisign", "the signature is no minisign signature");
        return check;
    }
    const QByteArray id = sig->mid(2, kIdBytes);
    const QByteArray bytes = sig->mid(2 + kIdBytes);
    const MinisignKey *key = nullptr;
    // When two keys share an id, the later one in the list is used.
    for (const MinisignKey &k : keys)
        if (k.id == id)
            key = &k;
    if (!key) {
        check.fault = SignatureFault::UnknownKey;
        check.reason =
            QCoreApplication::translate("Minisign", "signed with a key ShopRank does not know (%1)")
                .arg(MinisignKey{id, {}}.idText());
        return check;
    }
    // Needed before the other libsodium calls; it returns 1 when already done, so only a negative
    // result is a failure.
    if (sodium_init() < 0) {
        check.reason = QCoreApplication::translate("Minisign", "libsodium could not start");
        return check;
    }
    QByteArray message = data;
    if (hashed) {
        // For the hashed form the 64-byte digest takes the place of the data as the signed
        // message.
        message = QByteArray(crypto_generichash_BYTES_MAX, '\0');
        crypto_generichash(reinterpret_cast<unsigned char *>(message.data()), size_t(message.size()),
                           reinterpret_cast<const unsigned char *>(data.constData()), size_t(data.size()),
                           nullptr, 0);
    }
    const QByteArray comment = all[2].mid(kTrusted.size());
    // The second signature covers the first one's 64 bytes, without mark and id, followed by the
    // comment's text without its prefix. This ties the comment to this signature, so it cannot be
    // moved to another.
    const QByteArray signedComment = bytes + comment;
    const auto *pk = reinterpret_cast<const unsigned char *>(key->key.constData());
    if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(bytes.constData()),
                                    reinterpret_cast<const unsigned char *>(message.constData()),
                                    size_t(message.size()), pk) != 0 ||
        crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(global->constData()),
                                    reinterpret_cast<const unsigned char *>(signedComment.constData()),
                                    size_t(signedComment.size()), pk) != 0) {
        check.fault = SignatureFault::Mismatch;
        check.reason = QCoreApplication::translate(
            "Minisign", "the signature does not match the file: it was changed after it was signed");
        return check;
    }
    check.good = true;
    // Filled in only here, so a caller never gets the text of a comment that was not verified.
    check.trustedComment = QString::fromUtf8(comment);
    return check;
}

} // namespace shoprank
