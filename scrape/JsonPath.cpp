// SPDX-License-Identifier: GPL-3.0-or-later
#include "scrape/JsonPath.h"

#include <QByteArrayView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QLocale>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cmath>

namespace shoprank {

using namespace Qt::StringLiterals;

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

std::size_t skipBlanks(std::string_view t, std::size_t i) {
    while (i < t.size() && isBlank(t[i]))
        ++i;
    return i;
}

// One past the closing quote of the string whose opening quote (" or ') is at i. On a GBK page the second
// byte of a character may be a quote or a backslash, which ends or escapes nothing; on a UTF-8 page no byte
// of a character is either.
std::size_t stringEnd(std::string_view t, std::size_t i, Encoding encoding) {
    const char quote = t[i];
    for (++i; i < t.size(); ++i) {
        const auto c = static_cast<unsigned char>(t[i]);
        if (c == '\\' || (encoding == Encoding::Gbk && IsLeadByte(c)))
            ++i;
        else if (c == static_cast<unsigned char>(quote))
            return i + 1;
    }
    return npos;
}

// One past the end of the object or array starting at i (no blank there), or npos. Only the brackets and
// the strings matter here: what lies between them is for the JSON reader to judge.
std::size_t valueEnd(std::string_view t, std::size_t i, Encoding encoding) {
    if (i >= t.size() || (t[i] != '{' && t[i] != '['))
        return npos;
    std::string open; // the brackets still open, innermost last
    while (i < t.size()) {
        const char c = t[i];
        if (c == '"' || c == '\'') {
            i = stringEnd(t, i, encoding);
            if (i == npos)
                return npos;
            continue;
        }
        if (c == '{' || c == '[') {
            if (open.size() >= std::size_t(kJsonDepth))
                return npos;
            open += c == '{' ? '}' : ']';
        } else if (c == '}' || c == ']') {
            if (open.empty() || open.back() != c)
                return npos;
            open.pop_back();
            if (open.empty())
                return i + 1;
        }
        ++i;
    }
    return npos;
}

bool isWordCharacter(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// A script's object as JSON: a member named without quotes gets them, a string in single quotes is written
// in double ones. Everything else is copied as it stands for the JSON reader to accept or refuse.
QString scriptAsJson(const QString &text) {
    QString out;
    out.reserve(text.size() + text.size() / 8);
    const qsizetype n = text.size();
    // Whether the last thing written that was not a blank opens an object or ends a member: a name may
    // follow.
    bool nameMayFollow = false;
    for (qsizetype i = 0; i < n;) {
        const QChar c = text[i];
        if (c == u'"') {
            const qsizetype start = i;
            for (++i; i < n && text[i] != u'"'; ++i)
                if (text[i] == u'\\')
                    ++i;
            i = std::min(n, i + 1);
            out += QStringView(text).sliced(start, i - start);
            nameMayFollow = false;
            continue;
        }
        if (c == u'\'') {
            out += u'"';
            for (++i; i < n && text[i] != u'\''; ++i) {
                if (text[i] == u'\\' && i + 1 < n) {
                    // \' needs no escape in double quotes; every other escape is JSON's own.
                    if (text[i + 1] != u'\'')
                        out += u'\\';
                    out += text[++i];
                } else if (text[i] == u'"') {
                    out += u"\\\""_s;
                } else {
                    out += text[i];
                }
            }
            out += u'"';
            i = std::min(n, i + 1);
            nameMayFollow = false;
            continue;
        }
        if (nameMayFollow && isWordCharacter(c) && !c.isDigit()) {
            qsizetype end = i;
            while (end < n && isWordCharacter(text[end]))
                ++end;
            qsizetype after = end;
            while (after < n && text[after].isSpace())
                ++after;
            if (after < n && text[after] == u':') {
                out += u'"';
                out += QStringView(text).sliced(i, end - i);
                out += u'"';
            } else {
                out += QStringView(text).sliced(i, end - i);
            }
            i = end;
            nameMayFollow = false;
            continue;
        }
        if (!c.isSpace())
            nameMayFollow = c == u'{' || c == u',';
        out += c;
        ++i;
    }
    return out;
}

// The converters are kept: a page's items are many short texts.
QString decoded(std::string_view bytes, Encoding encoding) {
    const QByteArrayView view(bytes.data(), qsizetype(bytes.size()));
    if (encoding == Encoding::Utf8)
        return QString::fromUtf8(view);
    thread_local QStringDecoder decoder("GBK", QStringConverter::Flag::Stateless);
    QString text = decoder(view);
    decoder.resetState();
    return text;
}

// A character GBK has no code for is '?', as a GBK system writes it.
std::string encoded(const QString &text, Encoding encoding) {
    if (encoding == Encoding::Utf8)
        return text.toStdString();
    thread_local QStringEncoder encoder("GBK", QStringConverter::Flag::Stateless);
    const QByteArray bytes = encoder(text);
    encoder.resetState();
    return bytes.toStdString();
}

// Returns false once `take` has asked to stop.
bool select(const QJsonValue &value, const JsonPath &path, std::size_t step,
            const std::function<bool(const QJsonValue &)> &take) {
    if (step == path.size())
        return take(value);
    const JsonStep &s = path[step];
    switch (s.kind) {
    case JsonStep::Member: {
        if (!value.isObject())
            return true;
        const QJsonObject object = value.toObject();
        const auto member = object.constFind(QString::fromStdString(s.name));
        return member == object.constEnd() || select(*member, path, step + 1, take);
    }
    case JsonStep::Each: {
        if (!value.isArray())
            return true;
        const QJsonArray array = value.toArray();
        for (const QJsonValue element : array)
            if (!select(element, path, step + 1, take))
                return false;
        return true;
    }
    case JsonStep::Index: {
        if (!value.isArray())
            return true;
        const QJsonArray array = value.toArray();
        return s.index >= std::size_t(array.size()) ||
               select(array.at(qsizetype(s.index)), path, step + 1, take);
    }
    }
    return true;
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

std::string_view JsonValueAt(std::string_view text, Encoding encoding) {
    const std::size_t i = skipBlanks(text, 0);
    const std::size_t end = valueEnd(text, i, encoding);
    return end == npos ? std::string_view() : text.substr(i, end - i);
}

std::string_view EmbeddedObject(std::string_view page, std::string_view variable, Encoding encoding) {
    if (variable.empty())
        return {};
    for (std::size_t at = page.find(variable); at != npos; at = page.find(variable, at + 1)) {
        if (at > 0 && (isWordByte(page[at - 1]) || page[at - 1] == '.'))
            continue;
        std::size_t i = skipBlanks(page, at + variable.size());
        if (i >= page.size() || page[i] != '=')
            continue;
        i = skipBlanks(page, i + 1);
        if (i >= page.size() || page[i] != '{')
            continue;
        const std::string_view object = JsonValueAt(page.substr(i), encoding);
        if (!object.empty())
            return object;
    }
    return {};
}

std::string_view WholeJson(std::string_view answer, Encoding encoding) {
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
    return JsonValueAt(answer.substr(i), encoding);
}

std::optional<QJsonValue> ReadJson(std::string_view slice, Encoding encoding) {
    if (slice.empty())
        return std::nullopt;
    // A UTF-8 page's slice is read as it stands; a GBK page's is made text first. Only a script's object that
    // is no JSON as it stands is written as JSON and read again.
    QJsonParseError error{};
    QJsonDocument document =
        encoding == Encoding::Utf8
            ? QJsonDocument::fromJson(QByteArray::fromRawData(slice.data(), qsizetype(slice.size())), &error)
            : QJsonDocument::fromJson(decoded(slice, encoding).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        document = QJsonDocument::fromJson(scriptAsJson(decoded(slice, encoding)).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    if (document.isObject())
        return QJsonValue(document.object());
    return QJsonValue(document.array());
}

void SelectJson(const QJsonValue &value, const JsonPath &path,
                const std::function<void(const QJsonValue &)> &take) {
    select(value, path, 0, [&](const QJsonValue &v) {
        take(v);
        return true;
    });
}

QJsonValue FirstJson(const QJsonValue &value, const JsonPath &path) {
    QJsonValue found(QJsonValue::Undefined);
    select(value, path, 0, [&](const QJsonValue &v) {
        found = v;
        return false;
    });
    return found;
}

std::string JsonText(const QJsonValue &value, Encoding encoding) {
    switch (value.type()) {
    case QJsonValue::String:
        return encoded(value.toString(), encoding);
    case QJsonValue::Bool:
        return value.toBool() ? "true" : "false";
    case QJsonValue::Double: {
        // An item's number is a whole number of up to 2^53, written in full; a price as short as it reads.
        const double d = value.toDouble();
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9007199254740992.0)
            return std::to_string(static_cast<long long>(d));
        return QString::number(d, 'g', QLocale::FloatingPointShortest).toStdString();
    }
    default:
        return {};
    }
}

bool JsonTruth(const QJsonValue &value) {
    // Only a plain yes counts: an advertisement flag that reads "no", 2 or an object is no advertisement.
    if (value.isBool())
        return value.toBool();
    if (value.isDouble())
        return value.toDouble() == 1.0;
    if (value.isString())
        return value.toString() == u"1" || value.toString() == u"true";
    return false;
}

} // namespace shoprank
