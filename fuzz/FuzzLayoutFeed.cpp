// SPDX-License-Identifier: GPL-3.0-or-later
// What a layout feed sends: an index, a signature, a public key. Whatever the bytes, each is read or
// refused with a reason, and no signature is ever taken as good for bytes it does not sign.

#include "search/LayoutFeed.h"
#include "search/Minisign.h"

#include <cstdint>
#include <cstdlib>

using namespace shoprank;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const Result<std::vector<FeedEntry>> index =
        ParseFeedIndex(bytes, QStringLiteral("https://layouts.shoprank.example/index.json"));
    if (!index && index.reason().isEmpty())
        std::abort();
    if (index)
        for (const FeedEntry &entry : *index)
            if (!entry.address.startsWith(QStringLiteral("https://")) || entry.sha256.size() != 32)
                std::abort();
    const Result<MinisignKey> key = ParseMinisignKey(bytes);
    const Result<std::vector<MinisignKey>> keys = FeedKeys({});
    const SignatureCheck check = CheckMinisign("layout", bytes, *keys);
    if (check.good || check.reason.isEmpty())
        std::abort();
    if (key && (key->id.size() != 8 || key->key.size() != 32))
        std::abort();
    return 0;
}
