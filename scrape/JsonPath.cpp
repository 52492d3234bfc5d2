// SPDX-License-Identifier: GPL-3.0-or-later
#include "scrape/JsonPath.h"

#include "scrape/ByteText.h"

namespace shoprank {

namespace {

// Walks JSON as raw bytes and hands back views into the caller's text, so that text must outlive
// the views; no tree is built. valueEnd finds where a value stops, members and elements use it to
// step through one object or array, and select recurses over them along a parsed path.
// EmbeddedObject and WholeJson locate the root value in a page or an answer, and JsonText or
// JsonTruth turns a reached view into text or a flag. Malformed text ends a walk quietly: what was
// visited before it stands.
constexpr std::size_t npos = std::string_view::npos;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The bytes of a script identifier. EmbeddedObject uses them to tell a whole variable name from
// the tail of a longer one, WholeJson to pass over a callback's name.
bool isWordByte(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
}

// Loose on purpose of length, not grammar: numbers such as -1.5e+3 pass, and so do bare words such
// as true, NaN or undefined. Nothing here checks that the run is a valid number.
bool isScalarByte(char c) {
    return isWordByte(c) || c == '+' || c == '-' || c == '.';
}

std::size_t skipBlanks(std::string_view t, std::size_t i) {
    while (i < t.size() && isBlank(t[i]))
        ++i;
    return i;
}

// One past the closing quote of the string whose opening quote is at i. The page is GBK: the second byte
// of a character may be a backslash, which escapes nothing.
std::size_t stringEnd(std::string_view t, std::size_t i) {
    // Starts after the opening quote. Skipping the byte after a backslash or a lead byte keeps an
    // escaped quote, or the second half of a character, from being taken for the end.
    for (++i; i < t.size(); ++i) {
        const auto c = static_cast<unsigned char>(t[i]);
        if (c == '\\' || IsLeadByte(c))
            ++i;
        else if (c == '"')
            return i + 1;
    }
    return npos;
}

// One past the end of the value starting at i (no blank there), or npos.
std::size_t valueEnd(std::string_view t, std::size_t i) {
    // Holds the closing bracket expected for each open one, so a closer is checked by comparing it
    // with the last byte. For {"a":[1,2]} it grows to }] and is empty again at the final brace,
    // which is where the value ends.
    std::string open; // the brackets still open, innermost last
    while (i < t.size()) {
        const char c = t[i];
        if (c == '"') {
            i = stringEnd(t, i);
            if (i == npos)
                return npos;
        } else if (c == '{' || c == '[') {
            // Checked before pushing, so 256 open brackets are accepted and the 257th makes the
            // value unreadable.
            if (open.size() >= std::size_t(kJsonDepth))
                return npos;
            open += c == '{' ? '}' : ']';
            ++i;
            continue;
        } else if (c == '}' || c == ']') {
            if (open.empty() || open.back() != c)
                return npos;
            open.pop_back();
            ++i;
        } else if (!open.empty() && (c == ',' || c == ':' || isBlank(c))) {
            // Separators are passed over inside brackets without checking their order; members and
            // elements check it at the level they walk. Outside brackets they end up in the branch
            // below, which refuses them.
            ++i;
            continue;
        } else {
            std::size_t j = i;
            while (j < t.size() && isScalarByte(t[j]))
                ++j;
            // No progress means a byte that can start no value, such as a single quote. Returning
            // here also keeps the loop from standing still.
            if (j == i)
                return npos;
            i = j;
        }
        // Reached after a string, a scalar or a closing bracket; with nothing left open, that was
        // the whole value. Openers and separators skip this test with continue.
        if (open.empty())
            return i;
    }
    return npos;
}

// Calls visit(key, value) for each member of the object `value` (keys as written, without quotes) until it
// returns false.
template <typename Visit> void members(std::string_view value, const Visit &visit) {
    if (value.empty() || value.front() != '{')
        return;
    std::size_t i = 1;
    for (;;) {
        i = skipBlanks(value, i);
        if (i >= value.size() || value[i] != '"')
            return;
        const std::size_t keyEnd = stringEnd(value, i);
        if (keyEnd == npos)
            return;
        // keyEnd is one past the closing quote, so the length leaves out both quotes. Escapes in
        // the key stay undecoded, and a path name has to match these bytes.
        const std::string_view key = value.substr(i + 1, keyEnd - i - 2);
        i = skipBlanks(value, keyEnd);
        if (i >= value.size() || value[i] != ':')
            return;
        i = skipBlanks(value, i + 1);
        // The value is measured before it is visited, so visit receives complete values and a
        // cut-off last member is not reported.
        const std::size_t end = valueEnd(value, i);
        if (end == npos)
            return;
        if (!visit(key, value.substr(i, end - i)))
            return;
        i = skipBlanks(value, end);
        if (i >= value.size() || value[i] != ',')
            return;
        ++i;
    }
}

// The counterpart of members for arrays: calls visit(value) for each element in order until it
// returns false or the text stops being a list. A value that is not an array has no elements,
// which is no error.
template <typename Visit> void elements(std::string_view value, const Visit &visit) {
    if (value.empty() || value.front() != '[')
        return;
    std::size_t i = 1;
    for (;;) {
        i = skipBlanks(value, i);
        if (i >= value.size() || value[i] == ']')
            return;
        const std::size_t end = valueEnd(value, i);
        if (end == npos)
            return;
        if (!visit(value.substr(i, end - i)))
            return;
        i = skipBlanks(value, end);
        if (i >= value.size() || value[i] != ',')
            return;
        ++i;
    }
}

// Returns false once `take` has asked to stop.
bool select(std::string_view value, const JsonPath &path, std::size_t step,
            const std::function<bool(std::string_view)> &take) {
    // All steps are used up, so this value is a result. An empty path gets here at once and yields
    // the value itself.
    if (step == path.size())
        return take(value);
    const JsonStep &s = path[step];
    // Carries the answer of take out of the callbacks. A step that finds nothing, or meets a value
    // of the wrong type, leaves it true, so the search goes on in the siblings of an outer [*].
    bool go = true;
    switch (s.kind) {
    case JsonStep::Member:
        members(value, [&](std::string_view key, std::string_view v) {
            if (key != s.name)
                return true;
            // The walk over this object ends here either way, so the deeper answer is kept in go
            // and not in the callback's return value.
            go = select(v, path, step + 1, take);
            return false; // the first member of that name, as JSON readers take it
        });
        break;
    case JsonStep::Each:
        // The assignment is also the return value: once take has asked to stop, the remaining
        // elements are not visited, and each enclosing [*] stops in the same way.
        elements(value, [&](std::string_view v) { return go = select(v, path, step + 1, take); });
        break;
    case JsonStep::Index: {
        std::size_t n = 0;
        elements(value, [&](std::string_view v) {
            // Counts from zero and compares before counting up, so [3] passes over three elements
            // and takes the fourth. An index past the end selects nothing.
            if (n++ != s.index)
                return true;
            go = select(v, path, step + 1, take);
            return false;
        });
        break;
    }
    }
    return go;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads exactly four hex digits at i, in either case of letters; too few bytes left or any other
// character gives nullopt.
std::optional<char32_t> hex4(std::string_view t, std::size_t i) {
    if (i + 4 > t.size())
        return std::nullopt;
    char32_t v = 0;
    for (std::size_t k = i; k < i + 4; ++k) {
        const int h = hexValue(t[k]);
        if (h < 0)
            return std::nullopt;
        v = v * 16 + char32_t(h);
    }
    return v;
}

} // namespace

// Each round consumes one name or one bracket, plus a dot after it. For "list[2].nick" the steps
// are Member list, Index 2, Member nick. A dot at the very end is refused in both branches, since
// it promises a name that does not follow.
std::optional<JsonPath> ParseJsonPath(std::string_view text) {
    JsonPath path;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '[') {
            const std::size_t close = text.find(']', i);
            if (close == npos)
                return std::nullopt;
            const std::string_view inside = text.substr(i + 1, close - i - 1);
            JsonStep step;
            if (inside == "*") {
                step.kind = JsonStep::Each;
            } else {
                // Nine digits give at most 999999999, which fits a 32-bit size_t, so the sum below
                // cannot overflow.
                if (inside.empty() || inside.size() > 9)
                    return std::nullopt;
                step.kind = JsonStep::Index;
                for (const char c : inside) {
                    if (c < '0' || c > '9')
                        return std::nullopt;
                    step.index = step.index * 10 + std::size_t(c - '0');
                }
            }
            path.push_back(step);
            i = close + 1;
            if (i < text.size() && text[i] == '.') {
                ++i;
                if (i == text.size())
                    return std::nullopt;
            }
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && text[end] != '.' && text[end] != '[')
            ++end;
        // An empty name: the text begins with a dot or has two in a row.
        if (end == i)
            return std::nullopt;
        path.push_back({JsonStep::Member, std::string(text.substr(i, end - i)), 0});
        i = end;
        if (i < text.size() && text[i] == '.') {
            ++i;
            if (i == text.size())
                return std::nullopt;
        }
    }
    return path;
}

// Dots go before names that are not first, brackets get none, which gives back the form
// ParseJsonPath reads. An index loses leading zeros: [03] comes back as [3].
std::string JsonPathText(const JsonPath &path) {
    std::string text;
    for (const JsonStep &s : path) {
        if (s.kind == JsonStep::Member) {
            if (!text.empty())
                text += '.';
            text += s.name;
        } else if (s.kind == JsonStep::Each) {
            text += "[*]";
        } else {
            text += '[' + std::to_string(s.index) + ']';
        }
    }
    return text;
}

std::string_view JsonValueAt(std::string_view text) {
    const std::size_t i = skipBlanks(text, 0);
    const std::size_t end = valueEnd(text, i);
    return end == npos ? std::string_view() : text.substr(i, end - i);
}

// Tries each occurrence of the name in turn and moves on when it is part of a longer name, is not
// assigned an object, or the object does not end.
std::string_view EmbeddedObject(std::string_view page, std::string_view variable) {
    if (variable.empty())
        return {};
    for (std::size_t at = page.find(variable); at != npos; at = page.find(variable, at + 1)) {
        // With the variable "data", this passes over "mydata = {" and "page.data = {". A longer
        // name such as "data2" fails at the test for the equals sign instead.
        if (at > 0 && (isWordByte(page[at - 1]) || page[at - 1] == '.'))
            continue;
        std::size_t i = skipBlanks(page, at + variable.size());
        if (i >= page.size() || page[i] != '=')
            continue;
        i = skipBlanks(page, i + 1);
        if (i >= page.size() || page[i] != '{')
            continue;
        const std::string_view object = JsonValueAt(page.substr(i));
        if (!object.empty())
            return object;
    }
    return {};
}

// Skips a byte order mark, then a callback name with its opening parenthesis if the text does not
// begin with a bracket. What follows the value is not looked at, so the closing parenthesis and
// semicolon need no handling. A bare top-level string, number or word yields nothing.
std::string_view WholeJson(std::string_view answer) {
    std::size_t i = skipBlanks(answer, 0);
    if (answer.substr(i, 3) == "\xEF\xBB\xBF")
        i = skipBlanks(answer, i + 3);
    if (i < answer.size() && answer[i] != '{' && answer[i] != '[') {
        while (i < answer.size() && (isWordByte(answer[i]) || answer[i] == '.'))
            ++i;
        i = skipBlanks(answer, i);
        if (i >= answer.size() || answer[i] != '(')
            return {};
        ++i;
    }
    return JsonValueAt(answer.substr(i));
}

// The wrapper returns true each time, so the walk reaches all matches.
void SelectJson(std::string_view value, const JsonPath &path,
                const std::function<void(std::string_view)> &take) {
    select(value, path, 0, [&](std::string_view v) {
        take(v);
        return true;
    });
}

// Returning false ends the walk at the first match; the result is a view into value.
std::string_view FirstJson(std::string_view value, const JsonPath &path) {
    std::string_view found;
    select(value, path, 0, [&](std::string_view v) {
        found = v;
        return false;
    });
    return found;
}

// Each branch puts the code point's high bits into the first byte and six bits into each later
// one. U+9875 takes the third branch and becomes E9 A1 B5. Surrogates are not checked here;
// JsonText replaces them before calling.
std::string Utf8Bytes(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
    return out;
}

// Expects a complete value as the walkers deliver it, because a string is stripped of its first
// and last byte unseen.
std::string JsonText(std::string_view value, CodePointBytes bytesOf) {
    if (value.empty() || value.front() == '{' || value.front() == '[' || value == "null")
        return {};
    if (value.front() != '"')
        return std::string(value);
    const std::string_view t = value.substr(1, value.size() - 2);
    std::string out;
    out.reserve(t.size());
    for (std::size_t i = 0; i < t.size(); ++i) {
        const auto c = static_cast<unsigned char>(t[i]);
        // Both bytes of a double-byte character are copied together; a second byte equal to a
        // backslash would otherwise start an escape.
        if (IsLeadByte(c) && i + 1 < t.size()) {
            out += t[i];
            out += t[++i];
            continue;
        }
        if (c != '\\' || i + 1 >= t.size()) {
            out += t[i];
            continue;
        }
        const char e = t[++i];
        switch (e) {
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'u': {
            std::optional<char32_t> cp = hex4(t, i + 1);
            if (!cp) {
                out += '?';
                break;
            }
            i += 4;
            // A pair of surrogates is one character beyond the first 65,536.
            if (*cp >= 0xD800 && *cp < 0xDC00 && i + 2 < t.size() && t[i + 1] == '\\' && t[i + 2] == 'u') {
                if (const std::optional<char32_t> low = hex4(t, i + 3);
                    low && *low >= 0xDC00 && *low < 0xE000) {
                    // D83D followed by DE00 gives 10000 + F400 + 200 = 1F600, in hex. The extra 6
                    // skips the second escape, leaving i on its last digit for the loop to step
                    // past.
                    cp = 0x10000 + ((*cp - 0xD800) << 10) + (*low - 0xDC00);
                    i += 6;
                }
            }
            // Half a pair is no character, so it becomes a question mark. ASCII is written
            // directly, and bytesOf sees neither.
            if (*cp >= 0xD800 && *cp < 0xE000)
                out += '?';
            else if (*cp < 0x80)
                out += char(*cp);
            else
                out += bytesOf(*cp);
            break;
        }
        default: // \" \\ \/ and anything else stand for themselves
            out += e;
        }
    }
    return out;
}

bool JsonTruth(std::string_view value) {
    // Only a plain yes counts: an advertisement flag that reads "no", NaN or undefined is no advertisement.
    if (value == "true" || value == "1")
        return true;
    // Quoted values are decoded before comparing, so a string that spells 1 by an escape counts
    // too. The comparison is exact in case: "True" is false.
    if (!value.empty() && value.front() == '"') {
        const std::string text = JsonText(value);
        return text == "1" || text == "true";
    }
    return false;
}

} // namespace shoprank
