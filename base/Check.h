// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHashFunctions>
#include <QString>

#include <optional>
#include <string_view>

namespace shoprank {

// Which ordering of the marketplace a search asks for.
enum class Mode {
    Normal,  // 普通搜索
    Popular, // 人气宝贝: the popular-items ordering
};

inline Mode ModeOf(bool popular) {
    return popular ? Mode::Popular : Mode::Normal;
}

// Where the buyers search: on a computer (电脑) or with the marketplace's phone app (手机, 无线端), whose
// order differs. Every search of the past was a computer's.
enum class Device {
    Computer,
    Phone,
};

// The two texts of a check, each of its own type, so that a keyword is never passed where a seller's nick
// belongs without the code saying so.
struct Keyword {
    explicit Keyword(QString text) : text(std::move(text)) {}
    QString text;
};
struct Seller {
    explicit Seller(QString nick) : nick(std::move(nick)) {}
    QString nick;
};

// An item (宝贝) is looked for by its number, the `id` of its link (item.htm?id=1234567): its title and even
// its shop may change, its number does not. The number in a result's link, when it has one.
inline std::optional<std::string_view> ItemIdInLink(std::string_view link) {
    for (std::size_t at = link.find("id="); at != std::string_view::npos; at = link.find("id=", at + 1)) {
        // The parameter `id` itself, not the end of another one's name (spm_id=, item_id=).
        if (at == 0 || (link[at - 1] != '?' && link[at - 1] != '&'))
            continue;
        std::size_t end = at + 3;
        while (end < link.size() && link[end] >= '0' && link[end] <= '9')
            ++end;
        // A number that ends where the parameter does, and no longer than a 64-bit one.
        if (end > at + 3 && end - at - 3 <= 19 &&
            (end == link.size() || link[end] == '&' || link[end] == '#'))
            return link.substr(at + 3, end - at - 3);
    }
    return std::nullopt;
}

// The same, of a link as text; empty when it has none.
inline QString ItemIdOfLinkText(const QString &link) {
    const QByteArray bytes = link.toUtf8();
    const auto id = ItemIdInLink(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    return id ? QString::fromLatin1(id->data(), qsizetype(id->size())) : QString();
}

// What the seller gave for an item: its number, or a link with it. None: neither.
inline std::optional<QString> ItemIdFromInput(const QString &input) {
    const QString text = input.trimmed();
    bool digits = !text.isEmpty() && text.size() <= 19;
    for (const QChar c : text)
        digits = digits && c >= u'0' && c <= u'9';
    if (digits)
        return text;
    const QString id = ItemIdOfLinkText(text);
    return id.isEmpty() ? std::nullopt : std::optional<QString>(id);
}

// What a search is for: a keyword, the shop's nick to look for (or an item, below), and the ordering.
// Everything that runs, stores, compares or shows a search names it by this.
//
// A check of an item keeps "item:" and its number where a shop's nick would be: every list, file and
// database that holds checks holds it as they are, and a nick of the marketplace never has a colon.
class Check {
public:
    Check() = default;
    Check(Keyword keyword, Seller seller, Mode mode, Device device = Device::Computer)
        : m_keyword(std::move(keyword.text)), m_seller(std::move(seller.nick)), m_mode(mode),
          m_device(device) {}

    const QString &keyword() const { return m_keyword; }
    const QString &seller() const { return m_seller; }
    Mode mode() const { return m_mode; }
    bool popular() const { return m_mode == Mode::Popular; }
    Device device() const { return m_device; }
    bool onPhone() const { return m_device == Device::Phone; }
    // The same keyword, ordering and shop, on whichever device: a seller's note is about them, on both.
    bool sameOnAnyDevice(const Check &other) const {
        return m_keyword == other.m_keyword && m_seller == other.m_seller && m_mode == other.m_mode;
    }
    // The same check on another device.
    Check on(Device device) const {
        Check other = *this;
        other.m_device = device;
        return other;
    }
    // The item's number, for a check of an item.
    std::optional<QString> item() const { return ItemOf(m_seller); }
    bool isItem() const { return item().has_value(); }
    // The item a seller's text names, "item:NUMBER"; only a number: "item:abc" is no item's, and is looked
    // for as the nick it is.
    static std::optional<QString> ItemOf(const QString &seller) {
        if (!seller.startsWith(kItemPrefix))
            return std::nullopt;
        const QString id = seller.mid(kItemPrefix.size());
        return ItemIdFromInput(id) == id ? std::optional<QString>(id) : std::nullopt;
    }

    static constexpr QStringView kItemPrefix = u"item:";
    // Where a check of the item `id` keeps it.
    static Seller ItemSeller(const QString &id) { return Seller(kItemPrefix.toString() + id); }
    // What a seller typed or pasted where the shop goes: an item's link (or "item:NUMBER") names the item,
    // anything else is a nick. A number alone stays a nick: a nick may be one.
    static Seller SellerFromInput(const QString &input) {
        const QString text = input.trimmed();
        const bool link = text.contains(u"://") || text.startsWith(u"//") || text.contains(u".htm?");
        if (link || text.startsWith(kItemPrefix))
            if (const auto id =
                    ItemIdFromInput(text.startsWith(kItemPrefix) ? text.mid(kItemPrefix.size()) : text))
                return ItemSeller(*id);
        return Seller(text);
    }

    friend bool operator==(const Check &a, const Check &b) {
        return a.m_keyword == b.m_keyword && a.m_seller == b.m_seller && a.m_mode == b.m_mode &&
               a.m_device == b.m_device;
    }
    friend bool operator!=(const Check &a, const Check &b) { return !(a == b); }
    friend bool operator<(const Check &a, const Check &b) {
        if (a.m_keyword != b.m_keyword)
            return a.m_keyword < b.m_keyword;
        if (a.m_mode != b.m_mode)
            return a.m_mode < b.m_mode;
        if (a.m_seller != b.m_seller)
            return a.m_seller < b.m_seller;
        return a.m_device < b.m_device;
    }
    friend size_t qHash(const Check &check, size_t seed = 0) {
        return qHashMulti(seed, check.m_keyword, check.m_seller, int(check.m_mode), int(check.m_device));
    }

private:
    QString m_keyword;
    QString m_seller;
    Mode m_mode = Mode::Normal;
    Device m_device = Device::Computer;
};

} // namespace shoprank
