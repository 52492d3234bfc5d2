// SPDX-License-Identifier: GPL-3.0-or-later
// secrets.json as a crash or a hand edit may leave it: whatever the bytes, a secret is read or refused
// with a reason.

#include "FuzzQtFile.h"
#include "notify/SecretStore.h"

#include <cstdint>
#include <cstdlib>

using namespace shoprank;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    WriteFuzzFile(QStringLiteral("secrets.json"), data, size);
    const SecretStore store = SecretStore::InFile(FuzzFolder());
    for (const QString &name : {QStringLiteral("marketplace-session"), QStringLiteral("channel-1-address")}) {
        const Result<std::optional<QString>> secret = store.read(name);
        if (!secret && secret.reason().isEmpty())
            std::abort();
    }
    return 0;
}
