// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "notify/AlertRules.h"
#include "tests/support/QtPrinters.h"

#include <QCoreApplication>
#include <QTranslator>

#include <optional>

namespace shoprank::test {

// The alerts' Chinese texts, from the catalogue compiled into the tests, while this lives.
class ChineseTexts {
public:
    ChineseTexts() {
        m_loaded = m_translator.load(QStringLiteral(":/i18n/shoprank_zh_CN.qm")) &&
                   QCoreApplication::installTranslator(&m_translator);
    }
    ~ChineseTexts() { QCoreApplication::removeTranslator(&m_translator); }
    ChineseTexts(const ChineseTexts &) = delete;
    ChineseTexts &operator=(const ChineseTexts &) = delete;
    bool loaded() const { return m_loaded; }

private:
    QTranslator m_translator;
    bool m_loaded = false;
};

// A check that was searched before: previous best `before`, now `now` (none: not found).
inline CheckOutcome Moved(const QString &keyword, std::optional<int> before, std::optional<int> now) {
    CheckOutcome c;
    c.keyword = keyword;
    c.seller = QStringLiteral("小店A");
    c.hadPrevious = true;
    c.previousBest = before;
    c.best = now;
    c.status = now ? CheckStatus::Found : CheckStatus::NotFound;
    return c;
}

inline CheckOutcome Failed(const QString &keyword, CheckStatus status, const QString &reason) {
    CheckOutcome c = Moved(keyword, 3, std::nullopt);
    c.status = status;
    c.reason = reason;
    return c;
}

} // namespace shoprank::test
