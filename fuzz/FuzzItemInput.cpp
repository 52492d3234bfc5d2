// SPDX-License-Identifier: GPL-3.0-or-later
// What a result row's link and price and a seller's pasted item bring: the item's number (digits only, and
// only the link's own `id`), a price read as fen (never negative), and a check's seller made from input
// that names the item it was given.

#include "base/Check.h"
#include "base/Vocabulary.h"

#include <QString>

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace shoprank;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view link(reinterpret_cast<const char *>(data), size);
    if (const auto id = ItemIdInLink(link)) {
        if (id->empty() || id->size() > 19)
            std::abort();
        for (const char c : *id)
            if (c < '0' || c > '9')
                std::abort();
    }
    const QString text = QString::fromUtf8(link.data(), qsizetype(link.size()));
    if (const auto price = PriceFen(text); price && *price < 0)
        std::abort();
    const Seller seller = Check::SellerFromInput(text);
    const Check check(Keyword(QStringLiteral("k")), seller, Mode::Normal);
    if (const auto item = check.item(); item && ItemIdFromInput(*item) != *item)
        std::abort();
    (void)TargetText(seller.nick, text);
    return 0;
}
