// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Signatures as minisign makes them (Ed25519), checked with libsodium: the public key a maintainer
// prints with `minisign -G`, the .minisig file `minisign -Sm FILE` writes beside FILE.

#include "base/Result.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace shoprank {

struct MinisignKey {
    QByteArray id;  // 8 bytes, as the signatures name the key they were made with
    QByteArray key; // 32 bytes
    // The id as minisign prints it: 16 hexadecimal digits, highest byte first.
    QString idText() const;
};

// A public key: its base64 line ("RWQ..."), or a .pub file's text holding it under its comment line.
Result<MinisignKey> ParseMinisignKey(const QByteArray &text);

// Why a signature was not accepted.
enum class SignatureFault { Malformed, UnknownKey, Mismatch };

struct SignatureCheck {
    bool good = false;
    SignatureFault fault = SignatureFault::Malformed;
    QString trustedComment; // the signed comment, when good
    QString reason;         // what is wrong, when not
};

// Whether `signature` (a .minisig file's text) signs `data` with one of `keys`. The trusted comment is
// checked too: a signature whose comment was changed is no signature.
SignatureCheck CheckMinisign(const QByteArray &data, const QByteArray &signature,
                             const std::vector<MinisignKey> &keys);

} // namespace shoprank
