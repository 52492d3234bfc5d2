// SPDX-License-Identifier: GPL-3.0-or-later
// JSON inside a page, as a layout reads it: the first line is a path, the rest a page. Whatever the bytes,
// nothing is read outside them, every slice found lies inside the page, and nesting never overflows the
// stack, in either charset.

#include "scrape/JsonPath.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace shoprank;

namespace {

void inside(std::string_view part, std::string_view whole) {
    if (!part.empty() &&
        (part.data() < whole.data() || part.data() + part.size() > whole.data() + whole.size()))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string input(reinterpret_cast<const char *>(data), size);
    const std::size_t newline = input.find('\n');
    const std::string pathText = input.substr(0, newline == std::string::npos ? 0 : newline);
    const std::string_view page =
        newline == std::string::npos ? std::string_view(input) : std::string_view(input).substr(newline + 1);
    const std::optional<JsonPath> path = ParseJsonPath(pathText);
    // A path written back reads as itself.
    if (path) {
        const std::optional<JsonPath> again = ParseJsonPath(JsonPathText(*path));
        if (!path->empty() && (!again || JsonPathText(*again) != JsonPathText(*path)))
            std::abort();
    }
    for (const Encoding encoding : {Encoding::Gbk, Encoding::Utf8}) {
        for (const std::string_view slice : {EmbeddedObject(page, "data", encoding),
                                             WholeJson(page, encoding), JsonValueAt(page, encoding)}) {
            inside(slice, page);
            const std::optional<QJsonValue> root = ReadJson(slice, encoding);
            if (!root || !path)
                continue;
            SelectJson(*root, *path, [&](const QJsonValue &value) {
                (void)JsonText(value, encoding);
                (void)JsonTruth(value);
            });
            (void)JsonText(FirstJson(*root, *path), encoding);
        }
    }
    return 0;
}
