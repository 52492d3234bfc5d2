// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace shoprank {

// The character sets a saved result page may be in: the marketplace's own GBK (and its subset GB2312
// and superset GB18030, read alike), or UTF-8 when a browser or a tool re-encoded it.
enum class PageCharset { Gbk, Gb2312, Gb18030, Utf8 };

// The charset a page declares (a byte-order mark, or charset= in its first few kilobytes); GBK when it
// declares none.
PageCharset DeclaredCharset(const QByteArray &page);

// "gbk", "gb2312", "gb18030", "utf-8".
QString CharsetName(PageCharset charset);

// The page as the GBK bytes the readers of a page take. A UTF-8 page is converted; a character GBK cannot
// hold becomes "?".
QByteArray PageAsGbk(const QByteArray &page, PageCharset charset);

} // namespace shoprank
