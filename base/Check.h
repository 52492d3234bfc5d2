#pragma once

#include <QHashFunctions>
#include <QString>

namespace shoprank {

// Which ordering of the marketplace a search asks for.
enum class Mode {
    Normal,  // 普通搜索
    Popular, // 人气宝贝: the popular-items ordering
};

inline Mode ModeOf(bool popular) {
    return popular ? Mode::Popular : Mode::Normal;
}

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

// What a search is for: a keyword, the shop's nick to look for, and the ordering. Everything that runs,
// stores, compares or shows a search names it by this.
class Check {
public:
    Check() = default;
    Check(Keyword keyword, Seller seller, Mode mode)
        : m_keyword(std::move(keyword.text)), m_seller(std::move(seller.nick)), m_mode(mode) {}

    const QString &keyword() const { return m_keyword; }
    const QString &seller() const { return m_seller; }
    Mode mode() const { return m_mode; }
    bool popular() const { return m_mode == Mode::Popular; }

    friend bool operator==(const Check &a, const Check &b) {
        return a.m_keyword == b.m_keyword && a.m_seller == b.m_seller && a.m_mode == b.m_mode;
    }
    friend bool operator!=(const Check &a, const Check &b) { return !(a == b); }
    friend bool operator<(const Check &a, const Check &b) {
        if (a.m_keyword != b.m_keyword)
            return a.m_keyword < b.m_keyword;
        if (a.m_mode != b.m_mode)
            return a.m_mode < b.m_mode;
        return a.m_seller < b.m_seller;
    }
    friend size_t qHash(const Check &check, size_t seed = 0) {
        return qHashMulti(seed, check.m_keyword, check.m_seller, int(check.m_mode));
    }

private:
    QString m_keyword;
    QString m_seller;
    Mode m_mode = Mode::Normal;
};

} // namespace shoprank
