// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A minisign key pair of a test's own, made with libsodium, that signs as `minisign -Sm` does: the
// tests' layout feeds are signed with it, never with the maker's key.

#include <QByteArray>

namespace shoprank::test {

class MinisignSigner {
public:
    MinisignSigner();
    // The public key's line, as `minisign -G` prints it ("RW...").
    QByteArray publicLine() const;
    // A .minisig file's text for `data` (hashed with BLAKE2b-512, as minisign does by default).
    QByteArray sign(const QByteArray &data, const QByteArray &trustedComment = "timestamp:0") const;

private:
    QByteArray m_id;
    QByteArray m_public;
    QByteArray m_secret;
};

} // namespace shoprank::test
