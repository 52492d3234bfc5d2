// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/MinisignSigner.h"

#include <sodium.h>

namespace shoprank::test {

namespace {

// Makes a fresh Ed25519 key pair and writes public keys and signatures in minisign's text form.
// The constructor fills the key id and both keys, which publicLine and sign then only read. The
// same id goes into both outputs, so a verifier can match a signature to its key.
const unsigned char *bytes(const QByteArray &a) {
    return reinterpret_cast<const unsigned char *>(a.constData());
}

QByteArray detached(const QByteArray &message, const QByteArray &secret) {
    QByteArray signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr, bytes(message),
                         size_t(message.size()), bytes(secret));
    return signature;
}

} // namespace

MinisignSigner::MinisignSigner()
    : m_id(8, '\0'), m_public(crypto_sign_PUBLICKEYBYTES, '\0'), m_secret(crypto_sign_SECRETKEYBYTES, '\0') {
    // Must precede the other libsodium calls; a positive result only means it was initialised
    // before.
    if (sodium_init() < 0)
        abort();
    crypto_sign_keypair(reinterpret_cast<unsigned char *>(m_public.data()),
                        reinterpret_cast<unsigned char *>(m_secret.data()));
    randombytes_buf(m_id.data(), size_t(m_id.size()));
}

QByteArray MinisignSigner::publicLine() const {
    // 2 + 8 + 32 = 42 bytes, which make 56 base64 characters without padding.
    return (QByteArray("Ed") + m_id + m_public).toBase64();
}

QByteArray MinisignSigner::sign(const QByteArray &data, const QByteArray &trustedComment) const {
    QByteArray hash(crypto_generichash_BYTES_MAX, '\0');
    crypto_generichash(reinterpret_cast<unsigned char *>(hash.data()), size_t(hash.size()), bytes(data),
                       size_t(data.size()), nullptr, 0);
    const QByteArray signature = detached(hash, m_secret);
    // Covers the 64 signature bytes and the comment's text without its "trusted comment: " label,
    // so neither can be swapped alone.
    const QByteArray global = detached(signature + trustedComment, m_secret);
    // "ED" marks a signature over the hash, unlike the "Ed" of the key line.
    return "untrusted comment: signature from a test key\n" +
           (QByteArray("ED") + m_id + signature).toBase64() + "\ntrusted comment: " + trustedComment + "\n" +
           global.toBase64() + "\n";
}

} // namespace shoprank::test
