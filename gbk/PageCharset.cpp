// SPDX-License-Identifier: GPL-3.0-or-later
#include "gbk/PageCharset.h"

#include "gbk/Gbk.h"

#include <QRegularExpression>

namespace shoprank {

// Finds the character set a saved page claims and brings the page to GBK bytes, so that what reads
// it next has one encoding to handle. A UTF-8 byte-order mark wins over any charset= in the text.
// PageAsGbk() takes the charset as an argument and does not look for it again: it converts UTF-8
// and returns the other three as they came.
PageCharset DeclaredCharset(const QByteArray &page) {
    if (page.startsWith("\xEF\xBB\xBF"))
        return PageCharset::Utf8;
    // The declaration is in the head, near the top; the rest of the page is not searched.
    static const QRegularExpression declared(QStringLiteral("charset\\s*=\\s*[\"']?\\s*([A-Za-z0-9_-]+)"),
                                             QRegularExpression::CaseInsensitiveOption);
    // Latin-1 turns every byte into one character, so the search works before the encoding is
    // known and an ASCII charset name comes through intact.
    const QString head = QString::fromLatin1(page.left(8192));
    const QRegularExpressionMatch match = declared.match(head);
    if (!match.hasMatch())
        return PageCharset::Gbk;
    const QString name = match.captured(1).toLower();
    if (name == QStringLiteral("utf-8") || name == QStringLiteral("utf8"))
        return PageCharset::Utf8;
    if (name == QStringLiteral("gb2312"))
        return PageCharset::Gb2312;
    if (name == QStringLiteral("gb18030"))
        return PageCharset::Gb18030;
    // Reached for "gbk" itself and for names not listed above, such as "big5".
    return PageCharset::Gbk;
}

QString CharsetName(PageCharset charset) {
    switch (charset) {
    case PageCharset::Gbk:
        return QStringLiteral("gbk");
    case PageCharset::Gb2312:
        return QStringLiteral("gb2312");
    case PageCharset::Gb18030:
        return QStringLiteral("gb18030");
    case PageCharset::Utf8:
        return QStringLiteral("utf-8");
    }
    return {};
}

QByteArray PageAsGbk(const QByteArray &page, PageCharset charset) {
    if (charset != PageCharset::Utf8)
        return page;
    QByteArray bytes = page;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    return ToGbk(QString::fromUtf8(bytes));
}

} // namespace shoprank
