// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reading JSON inside a page: an object assigned to a script variable, or an answer that is JSON as a
// whole. Where the value starts and ends is found on the page's bytes (a GBK trail byte may be a quote or
// a backslash, which ends or escapes nothing); that slice is then read by Qt's JSON reader, from the
// page's text in its own charset, so what JSON does not allow (undefined, NaN, 0x1F, a missing comma) is no
// JSON and the last of two members of one name is the one read, as every JSON reader does. A script's
// object may name its members without quotes and quote strings with single quotes: those two forms are
// written as JSON before it is read, and nothing else is.

#include "scrape/ByteText.h"

#include <QJsonValue>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shoprank {

// Deeper than any page's data; a slice nested deeper is no JSON.
inline constexpr int kJsonDepth = 256;

// One step of a path: a member's name, or every element of an array ("[*]"), or one element ("[3]").
struct JsonStep {
    enum Kind { Member, Each, Index };
    Kind kind = Member;
    std::string name;
    std::size_t index = 0;
};
using JsonPath = std::vector<JsonStep>;

// "items.list[*].shop.nick" as steps; empty when the text is no path (an empty name, an unclosed
// bracket, a bracket holding neither * nor a number). "" is the empty path: the value itself.
std::optional<JsonPath> ParseJsonPath(std::string_view text);
// The path written back, for messages.
std::string JsonPathText(const JsonPath &path);

// The text of the one object or array that starts at `text` (after blanks), up to its end; empty when none
// starts there or it does not end.
std::string_view JsonValueAt(std::string_view text, Encoding encoding = Encoding::Gbk);

// The object assigned to `variable` in the page: the first "variable = {" (or "variable={") whose
// object ends; empty when there is none.
std::string_view EmbeddedObject(std::string_view page, std::string_view variable,
                                Encoding encoding = Encoding::Gbk);

// An answer that is JSON as a whole, also when wrapped as callback({...}) or callback({...});.
std::string_view WholeJson(std::string_view answer, Encoding encoding = Encoding::Gbk);

// The object or array `slice` (as JsonValueAt finds it) read as JSON from the page's text; nothing when it
// is no JSON (nor a script's object of the two forms above).
std::optional<QJsonValue> ReadJson(std::string_view slice, Encoding encoding);

// Calls `take` with each value the path reaches from `value`, in document order.
void SelectJson(const QJsonValue &value, const JsonPath &path,
                const std::function<void(const QJsonValue &)> &take);
// The first value the path reaches; undefined when none.
QJsonValue FirstJson(const QJsonValue &value, const JsonPath &path);

// A value as the page's bytes: a string's text, a number as a person writes it (an item's number in full),
// true/false; null, an array, an object or nothing as nothing. A character the charset cannot hold is '?'.
std::string JsonText(const QJsonValue &value, Encoding encoding);
// true, 1, "1" or "true"; anything else is false.
bool JsonTruth(const QJsonValue &value);

} // namespace shoprank
