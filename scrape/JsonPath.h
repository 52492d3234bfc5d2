// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reading JSON inside a page: an object assigned to a script variable, or an answer that is JSON as a
// whole. The text is never copied or converted while it is walked; strings keep the page's own bytes
// (GBK or UTF-8) and only their escapes are decoded, when a value is taken. Whatever the bytes, nothing
// here reads outside them, and nesting deeper than kJsonDepth is no JSON.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shoprank {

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

// The text of the one JSON value that starts at `text` (after blanks), up to its end; empty when none
// starts there or it does not end.
std::string_view JsonValueAt(std::string_view text);

// The object assigned to `variable` in the page: the first "variable = {" (or "variable={") whose
// object ends; empty when there is none.
std::string_view EmbeddedObject(std::string_view page, std::string_view variable);

// An answer that is JSON as a whole, also when wrapped as callback({...}) or callback({...});.
std::string_view WholeJson(std::string_view answer);

// Calls `take` with each value the path reaches from `value`, in document order.
void SelectJson(std::string_view value, const JsonPath &path,
                const std::function<void(std::string_view)> &take);
// The first value the path reaches; empty when none.
std::string_view FirstJson(std::string_view value, const JsonPath &path);

// How a \uXXXX escape outside ASCII becomes bytes: the page's charset decides.
using CodePointBytes = std::string (*)(char32_t codePoint);
std::string Utf8Bytes(char32_t codePoint);

// A value as text: a string's contents with its escapes decoded, a number or true/false as written,
// null or an array or object as nothing.
std::string JsonText(std::string_view value, CodePointBytes bytesOf = Utf8Bytes);
// true, 1, "1" or "true"; anything else is false.
bool JsonTruth(std::string_view value);

} // namespace shoprank
