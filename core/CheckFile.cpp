// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/CheckFile.h"

#include "base/ReadAtMost.h"
#include "gbk/Gbk.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringDecoder>

namespace shoprank {

namespace {

// Tries UTF-8 first and turns to GBK for the whole file as soon as one sequence is invalid. The
// order matters: GBK text seldom passes as valid UTF-8, while UTF-8 bytes often pass as GBK. Plain
// ASCII reads the same either way.
QString decode(const QByteArray &file) {
    QByteArray bytes = file;
    // Cut before either decoding, so the mark cannot end up in the first line's keyword or hide
    // its #.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // Stateless makes a sequence cut off at the end of the file count as an error instead of being
    // held for a further call. The decoding happens when the result becomes a QString, so
    // hasError() means something only after that.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return FromGbk(View(bytes));
}

} // namespace

// Checks come back in file order with repeats kept. A file of only blank and # lines gives an
// empty list, not a failure.
Result<std::vector<Check>> ReadCheckFile(const QByteArray &file) {
    std::vector<Check> checks;
    const QStringList lines = decode(file).split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(u'\r'))
            line.chop(1);
        // Trimmed only for this test. The line keeps its leading tab, so "TAB 小店A" is refused for
        // an empty keyword and the nick does not slide into the keyword's place.
        if (line.trimmed().isEmpty() || line.trimmed().startsWith(u'#'))
            continue;
        // Skipped lines count too, so the number is the one an editor shows.
        const int number = int(i) + 1;
        auto refuse = [number](const QString &why) {
            return Fail(QCoreApplication::translate("Checks", "line %1: %2").arg(number).arg(why));
        };
        const QStringList fields = line.split(u'\t');
        if (fields.size() < 2 || fields.size() > 4)
            return refuse(QCoreApplication::translate(
                "Checks",
                "a check is a keyword and a seller nick, and optionally \"popular\", separated by tabs"));
        // After the nick: "popular" for the popular-items ordering, "phone" for the phone's search, each
        // once, in either order.
        Mode mode = Mode::Normal;
        Device device = Device::Computer;
        // A tab at the end of a line makes an empty field here, which is refused like any unknown
        // word.
        for (const QString &field : fields.mid(2)) {
            const QString word = field.trimmed();
            // Each word is taken only while its value is still the default, so a second "popular"
            // falls through to the refusal.
            if (word == u"popular" && mode == Mode::Normal)
                mode = Mode::Popular;
            else if (word == u"phone" && device == Device::Computer)
                device = Device::Phone;
            else
                return refuse(QCoreApplication::translate(
                                  "Checks", "a field after the nick is \"popular\" or \"phone\"; not \"%1\"")
                                  .arg(word));
        }
        const Check check(Keyword(fields[0].trimmed()), Seller(fields[1].trimmed()), mode, device);
        if (Done valid = CheckProblem(check); !valid)
            return refuse(valid.reason());
        checks.push_back(check);
    }
    return checks;
}

Result<std::vector<Check>> ReadCheckFileAt(const QString &path) {
    // A list of a few thousand checks is some hundred kilobytes; anything far beyond is no list.
    constexpr qint64 kLimit = qint64(16) * 1024 * 1024;
    const bool standardInput = path == u"-";
    const QString name =
        standardInput ? QCoreApplication::translate("Cli", "standard input") : QDir::toNativeSeparators(path);
    QFile file;
    // The comma expression sets the name before the file is opened; standard input has no name to
    // set.
    if (standardInput ? !file.open(stdin, QIODevice::ReadOnly)
                      : (file.setFileName(path), !file.open(QIODevice::ReadOnly)))
        return Fail(QStringLiteral("%1: %2").arg(name, file.errorString()));
    const Result<QByteArray> bytes = ReadAtMost(file, kLimit);
    if (!bytes)
        return Fail(QStringLiteral("%1: %2").arg(name, bytes.reason()));
    Result<std::vector<Check>> read = ReadCheckFile(*bytes);
    if (!read)
        return Fail(QStringLiteral("%1: %2").arg(name, read.reason()));
    return read;
}

// Writes "popular" before "phone", and ReadCheckFile() takes either order. Nothing is escaped or
// checked: a tab or line break inside a keyword would read back as other fields or lines, so the
// checks should have passed CheckProblem().
QString CheckFileText(const std::vector<Check> &checks) {
    QString text;
    for (const Check &check : checks)
        text += check.keyword() + u'\t' + check.seller() +
                (check.popular() ? QStringLiteral("\tpopular") : QString()) +
                (check.onPhone() ? QStringLiteral("\tphone") : QString()) + u'\n';
    return text;
}

QString KeywordWord() {
    return QCoreApplication::translate("Checks", "keyword");
}

QString NickWord() {
    return QCoreApplication::translate("Checks", "seller nick");
}

// The first problem met is the one told. Blanks around the text are ignored for emptiness but
// count towards the length, which is in UTF-16 units: 100 pass, 101 do not, and an emoji takes
// two.
Done CheckTextProblem(const QString &text, const QString &what) {
    if (text.trimmed().isEmpty())
        return Fail(QCoreApplication::translate("Checks", "the %1 is empty").arg(what));
    if (text.size() > kLongestCheckText)
        return Fail(QCoreApplication::translate("Checks", "the %1 is longer than %2 characters (%3)")
                        .arg(what)
                        .arg(kLongestCheckText)
                        .arg(text.size()));
    if (HasControlCharacter(text))
        return Fail(QCoreApplication::translate("Checks", "the %1 holds a control character").arg(what));
    if (const QString unencodable = GbkUnencodable(text); !unencodable.isEmpty())
        return Fail(QCoreApplication::translate("Checks", "the %1 has characters GBK cannot hold: %2")
                        .arg(what, unencodable));
    return {};
}

// Unlike a keyword or nick, a group is not tested against GBK.
Done GroupProblem(const QString &group) {
    if (group.size() > kLongestCheckText)
        return Fail(QCoreApplication::translate("Checks", "the group is longer than %1 characters (%2)")
                        .arg(kLongestCheckText)
                        .arg(group.size()));
    if (HasControlCharacter(group) || group.contains(QChar(0)))
        return Fail(QCoreApplication::translate("Checks", "the group holds a control character"));
    return {};
}

// With both texts wrong, only the keyword's problem is told.
Done CheckProblem(const Check &check) {
    if (Done keyword = CheckTextProblem(check.keyword(), KeywordWord()); !keyword)
        return keyword;
    return CheckTextProblem(check.seller(), NickWord());
}

} // namespace shoprank
