// SPDX-License-Identifier: GPL-3.0-or-later
// Layouts that mend themselves: a signed layout feed on loopback HTTPS, with a key pair the test makes.
// The marketplace changes its page, the searches read 页面格式已变, a signed layout is published, and the
// next run reads the seller's rank with it — after it read the page the old layout could not. What a feed
// must not do is refused, with the reason, the layout in use kept.

#include "core/LayoutUpdates.h"
#include "search/Minisign.h"
#include "tests/cli/CliHarness.h"
#include "tests/support/FakeMarketplace.h"
#include "tests/support/HttpsServer.h"
#include "tests/support/MinisignSigner.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ResultPages.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <mutex>

using namespace shoprank;
using namespace shoprank::test;
using namespace Qt::StringLiterals;

namespace {

// The marketplace's new page: its list in a script's object, which the built-in layout cannot read.
std::string ChangedPage() {
    std::string items;
    for (int n = 1; n <= 40; ++n)
        items += std::string(items.empty() ? "" : ",") + "{\"nid\":\"" + std::to_string(7000 + n) +
                 "\",\"raw_title\":\"" + Gbk(u"丁字裤 "_s + QString::number(n)) + "\",\"view_price\":\"" +
                 std::to_string(10 + n) + ".00\",\"shop\":{\"nick\":\"" +
                 Gbk(n == 12 ? u"小店A"_s : u"别家店铺"_s) + "\"}}";
    return "<html><head><script>var g_page_config = {\"mods\":{\"itemlist\":{\"data\":{\"auctions\":[" +
           items + "]}},\"pager\":{\"data\":{\"totalPage\":1}}}};\n</script></head><body></body></html>";
}

// The layout that reads it, as the maker would publish it; `host` and `nick` change it for the refusals.
QByteArray MendingLayout(const char *host = "s.taobao.com", const char *nick = "shop.nick") {
    return QByteArray(R"({
  "name": "taobao",
  "search": {"scheme": "http", "host": ")") +
           host + R"(", "path": "/search", "keyword": "q", "offset": "s",
             "items_per_page": 40, "charset": "gbk"},
  "read": "embedded",
  "variable": "g_page_config",
  "items": "mods.itemlist.data.auctions[*]",
  "fields": {"id": "nid", "title": "raw_title", "price": "view_price", "nick": ")" +
           nick + R"("},
  "link_from_id": "https://item.taobao.com/item.htm?id={id}",
  "page_count": "mods.pager.data.totalPage",
  "sign_in": {"hosts": ["login.taobao.com"], "markers": ["/member/login.jhtml"]},
  "blocked": {"statuses": [403, 429], "markers": ["nocaptcha"]}
}
)";
}

// A feed on loopback HTTPS: the index and the layouts, each with its signature beside it.
class Feed {
public:
    QTemporaryDir certificateFolder;
    TestCertificate certificate = MakeCertificate(certificateFolder.path().toStdString());
    MinisignSigner signer;
    HttpsServer server{certificate, [this](const HttpsRequest &r) {
                           std::lock_guard guard(m_lock);
                           const auto file = m_files.find(r.path());
                           return file == m_files.end() ? HttpsReply::json("{}", 404)
                                                        : HttpsReply::json(file->second.toStdString());
                       }};

    QString index() const { return QString::fromStdString(server.url("/index.json")); }
    void put(const std::string &path, const QByteArray &body) {
        std::lock_guard guard(m_lock);
        m_files[path] = body;
    }
    void remove(const std::string &path) {
        std::lock_guard guard(m_lock);
        m_files.erase(path);
    }
    // Publishes `layout` as version `version`, signed, and an index naming it (and nothing more).
    void publish(int version, const QByteArray &layout, std::optional<qsizetype> size = {}) {
        const std::string file = "/taobao-" + std::to_string(version) + ".json";
        put(file, layout);
        put(file + ".minisig", signer.sign(layout));
        QJsonArray layouts;
        layouts.append(QJsonObject{
            {u"name"_s, u"taobao"_s},
            {u"version"_s, version},
            {u"file"_s, QString::fromStdString(file.substr(1))},
            {u"size"_s, double(size.value_or(layout.size()))},
            {u"sha256"_s,
             QString::fromLatin1(QCryptographicHash::hash(layout, QCryptographicHash::Sha256).toHex())}});
        putIndex(QJsonDocument(QJsonObject{{u"layouts"_s, layouts}}).toJson());
    }
    void putIndex(const QByteArray &index) {
        put("/index.json", index);
        put("/index.json.minisig", signer.sign(index));
    }
    QByteArray file(const std::string &path) {
        std::lock_guard guard(m_lock);
        return m_files[path];
    }

private:
    std::mutex m_lock;
    std::map<std::string, QByteArray> m_files;
};

class LayoutFeedTest : public testing::Test {
protected:
    CliHarness cli;
    Feed feed;
    FakeMarketplace marketplace{[](const HttpRequest &) { return HttpReply::ok(ChangedPage()); }};
    QString host = QString::fromStdString(marketplace.host());

    void SetUp() override {
        QFile conf(cli.folder.filePath(u"shoprank.conf"_s));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write("layout_feed=" + feed.index().toUtf8() + "\nlayout_feed_key=" + feed.signer.publicLine() +
                   "\nlayout_feed_ca=" + QByteArray::fromStdString(feed.certificate.certFile) + "\n");
    }
    QJsonObject state() const {
        QFile file(cli.folder.filePath(u"layouts/state.json"_s));
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object()
                                              : QJsonObject{};
    }
    // As if `hours` had passed since the feed was last looked at.
    void lookedAt(int hours) {
        QJsonObject s = state();
        s.insert(u"looked_at"_s,
                 QDateTime::currentDateTimeUtc().addSecs(-3600 * hours).toString(Qt::ISODate));
        QFile file(cli.folder.filePath(u"layouts/state.json"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(s).toJson());
    }
};

// The morning of a changed page: 08:00 reads 页面格式已变 (the feed has nothing yet), a layout is published
// at 08:30, and the 09:00 run reads the seller's rank without anyone touching anything, saying once that the
// layout was updated.
TEST_F(LayoutFeedTest, APublishedLayoutMendsAChangedPageByTheNextRun) {
    feed.putIndex(R"({"layouts": []})");
    ASSERT_EQ(cli.run({u"checks"_s, u"add"_s, u"--seller"_s, u"小店A"_s, u"丁字裤"_s}).status, 0);

    const CliRun changed = cli.run({u"batch"_s, u"--host"_s, host, u"--scheduled"_s});
    EXPECT_EQ(changed.status, 3) << changed.err.toStdString();
    EXPECT_TRUE(changed.out.contains("layout")) << changed.out.toStdString();
    // The page it could not read is kept, to try the next layout on; the feed was looked at and had nothing.
    ASSERT_EQ(state().value(u"unread"_s).toArray().size(), 1)
        << QJsonDocument(state()).toJson().toStdString();
    EXPECT_TRUE(state().contains(u"looked_at"_s));

    const QByteArray mending = MendingLayout();
    feed.publish(2, mending);
    lookedAt(1);
    const CliRun mended = cli.run({u"batch"_s, u"--host"_s, host, u"--scheduled"_s});
    EXPECT_EQ(mended.status, 0) << mended.err.toStdString();
    EXPECT_TRUE(mended.err.contains(u"the page layout was updated by itself (version 2)"_s))
        << mended.err.toStdString();
    EXPECT_TRUE(mended.out.contains("12")) << mended.out.toStdString();
    // Said once: the run after it is an ordinary run.
    const CliRun after = cli.run({u"batch"_s, u"--host"_s, host});
    EXPECT_EQ(after.status, 0) << after.err.toStdString();
    EXPECT_FALSE(after.err.contains(u"updated by itself"_s)) << after.err.toStdString();

    const CliRun shown = cli.run({u"layout"_s, u"show"_s});
    EXPECT_EQ(shown.out, mending);
    EXPECT_TRUE(shown.err.contains(u"version 2 from the layout feed"_s)) << shown.err.toStdString();
    EXPECT_TRUE(shown.err.contains(u"it read the 1 page(s) the layout before it could not"_s))
        << shown.err.toStdString();
    const CliRun history = cli.run({u"layout"_s, u"history"_s});
    EXPECT_TRUE(history.out.contains("version 2")) << history.out.toStdString();
    EXPECT_TRUE(history.out.contains("in use")) << history.out.toStdString();

    // `layout use` goes back, and the feed does not take the seller's choice away again.
    ASSERT_EQ(cli.run({u"layout"_s, u"use"_s, u"0"_s}).status, 0);
    EXPECT_TRUE(cli.run({u"layout"_s, u"show"_s}).err.contains(u"the built-in one"_s));
    const CliRun again = cli.run({u"layout"_s, u"update"_s});
    EXPECT_EQ(again.status, 0) << again.err.toStdString();
    EXPECT_TRUE(again.err.contains(u"chosen by hand"_s)) << again.err.toStdString();
    EXPECT_TRUE(cli.run({u"layout"_s, u"show"_s}).err.contains(u"the built-in one"_s));
    EXPECT_EQ(cli.run({u"layout"_s, u"use"_s, u"7"_s}).status, 1);
    ASSERT_EQ(cli.run({u"layout"_s, u"use"_s, u"2"_s}).status, 0);

    // A layout file placed by hand wins over the feed, and `layout show` says so.
    QFile hand(cli.folder.filePath(u"layout.json"_s));
    ASSERT_TRUE(hand.open(QIODevice::WriteOnly));
    hand.write(MendingLayout("s.taobao.com", "shop.nick"));
    hand.close();
    const CliRun handShown = cli.run({u"layout"_s, u"show"_s});
    EXPECT_TRUE(handShown.err.contains(u"placed in the data folder by hand"_s))
        << handShown.err.toStdString();
    EXPECT_TRUE(cli.run({u"layout"_s, u"history"_s}).out.contains("a file placed by hand wins"));
}

// With no page waiting, a newer layout is tried on a fresh search of a checked keyword; a feed that
// cannot be reached is said by `layout update` and `layout show`, and fails nothing else.
TEST_F(LayoutFeedTest, AFreshSearchTriesALayoutAndAnUnreachableFeedIsOnlySaid) {
    ASSERT_EQ(cli.run({u"checks"_s, u"add"_s, u"--seller"_s, u"小店A"_s, u"丁字裤"_s}).status, 0);
    feed.publish(3, MendingLayout());
    const CliRun updated = cli.run({u"layout"_s, u"update"_s, u"--host"_s, host});
    EXPECT_EQ(updated.status, 0) << updated.err.toStdString();
    EXPECT_TRUE(updated.err.contains(u"updated to version 3"_s)) << updated.err.toStdString();
    EXPECT_TRUE(updated.err.contains(u"a fresh search"_s)) << updated.err.toStdString();
    EXPECT_EQ(marketplace.requestCount(), 1u);

    feed.server.stop();
    const CliRun unreachable = cli.run({u"layout"_s, u"update"_s});
    EXPECT_EQ(unreachable.status, 3);
    EXPECT_TRUE(unreachable.err.contains(u"could not be reached"_s)) << unreachable.err.toStdString();
    EXPECT_TRUE(cli.run({u"layout"_s, u"show"_s}).err.contains(u"could not be reached"_s));
    const CliRun search = cli.run({u"batch"_s, u"--host"_s, host});
    EXPECT_EQ(search.status, 0) << search.err.toStdString();
}

// A single search that cannot read its page looks at the feed too: the next search reads with the mend.
TEST_F(LayoutFeedTest, ASingleSearchThatCannotReadItsPageLooksAtTheFeed) {
    feed.publish(2, MendingLayout());
    const CliRun changed = cli.run({u"--seller"_s, u"小店A"_s, u"--host"_s, host, u"丁字裤"_s});
    EXPECT_EQ(changed.status, 3) << changed.err.toStdString();
    const CliRun mended = cli.run({u"--seller"_s, u"小店A"_s, u"--host"_s, host, u"丁字裤"_s});
    EXPECT_EQ(mended.status, 0) << mended.err.toStdString();
    EXPECT_TRUE(mended.err.contains(u"小店A: rank 12"_s)) << mended.err.toStdString();
}

struct Refusal {
    const char *name;
    std::function<void(Feed &)> publish;
    const char *said;
    int inUse = 0;
};

class LayoutFeedRefusalTest : public testing::TestWithParam<Refusal> {};

// Each refusal is said with its reason and leaves the layout in use as it was.
TEST_P(LayoutFeedRefusalTest, IsSaidAndTheLayoutInUseKept) {
    Feed feed;
    GetParam().publish(feed);
    QTemporaryDir data;
    QFile page(data.filePath(u"changed.html"_s));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write(QByteArray::fromStdString(ChangedPage()));
    page.close();

    FeedLookInput input;
    input.feed = feed.index();
    input.key = QString::fromLatin1(feed.signer.publicLine());
    input.caFile = QString::fromStdString(feed.certificate.certFile);
    input.inUse = GetParam().inUse;
    input.newestAdopted = GetParam().inUse;
    input.unread = {{page.fileName(), u"丁字裤"_s, u"小店A"_s, QDateTime::currentDateTimeUtc()}};
    const FeedFind found = LookAtFeed(input);
    EXPECT_EQ(found.look.outcome, FeedLook::Outcome::Refused) << found.look.message.toStdString();
    EXPECT_TRUE(found.look.message.contains(QString::fromUtf8(GetParam().said)))
        << found.look.message.toStdString();

    LayoutUpdates updates(data.path());
    ASSERT_TRUE(updates.keep(found));
    EXPECT_FALSE(updates.inUse());
    ASSERT_EQ(updates.refused().size(), 1u);
    EXPECT_EQ(updates.refused()[0].reason, found.look.message);
}

INSTANTIATE_TEST_SUITE_P(
    Feeds, LayoutFeedRefusalTest,
    testing::Values(
        Refusal{"TamperedFile",
                [](Feed &f) {
                    f.publish(2, MendingLayout());
                    f.put("/taobao-2.json", MendingLayout().replace("shop.nick", "shop.nicK"));
                },
                "changed after it was signed"},
        Refusal{"TamperedIndex",
                [](Feed &f) {
                    f.publish(2, MendingLayout());
                    f.put("/index.json", f.file("/index.json").replace("\"version\": 2", "\"version\": 9"));
                },
                "the feed's index was refused"},
        Refusal{"MissingSignature",
                [](Feed &f) {
                    f.publish(2, MendingLayout());
                    f.remove("/taobao-2.json.minisig");
                },
                "has no signature"},
        Refusal{"UnknownKey",
                [](Feed &f) {
                    f.publish(2, MendingLayout());
                    f.put("/taobao-2.json.minisig", MinisignSigner().sign(MendingLayout()));
                },
                "a key ShopRank does not know"},
        Refusal{"OlderVersion", [](Feed &f) { f.publish(2, MendingLayout()); }, "older than version 3", 3},
        Refusal{"ForeignHost", [](Feed &f) { f.publish(2, MendingLayout("collector.example:443")); },
                "outside the marketplace, to collector.example:443"},
        Refusal{"Oversize", [](Feed &f) { f.publish(2, MendingLayout(), 300 * 1024); }, "larger than"},
        Refusal{"FailsLayoutCheck",
                [](Feed &f) { f.publish(2, R"({"name": "taobao", "read": "tea leaves"})"); },
                "no usable layout"},
        Refusal{"DoesNotReadThePage",
                [](Feed &f) { f.publish(2, MendingLayout("s.taobao.com", "shop.name")); }, "kept aside"}),
    [](const testing::TestParamInfo<Refusal> &info) { return std::string(info.param.name); });

// A signature made by minisign itself reads as good, and the file changed after it does not.
TEST(MinisignTest, ReadsWhatMinisignSigns) {
    QTemporaryDir folder;
    const QString pub = folder.filePath(u"key.pub"_s), sec = folder.filePath(u"key.sec"_s),
                  file = folder.filePath(u"layout.json"_s);
    QProcess generate;
    generate.start(u"minisign"_s, {u"-G"_s, u"-W"_s, u"-p"_s, pub, u"-s"_s, sec});
    ASSERT_TRUE(generate.waitForFinished(30000) && generate.exitCode() == 0)
        << generate.readAllStandardError().toStdString();
    QFile layout(file);
    ASSERT_TRUE(layout.open(QIODevice::WriteOnly));
    layout.write(MendingLayout());
    layout.close();
    QProcess sign;
    sign.start(u"minisign"_s, {u"-S"_s, u"-s"_s, sec, u"-m"_s, file, u"-t"_s, u"version 2"_s});
    ASSERT_TRUE(sign.waitForFinished(30000) && sign.exitCode() == 0)
        << sign.readAllStandardError().toStdString();

    QFile pubFile(pub), sigFile(file + u".minisig"_s);
    ASSERT_TRUE(pubFile.open(QIODevice::ReadOnly) && sigFile.open(QIODevice::ReadOnly));
    const Result<MinisignKey> key = ParseMinisignKey(pubFile.readAll());
    ASSERT_TRUE(key) << key.reason().toStdString();
    const QByteArray signature = sigFile.readAll();
    const SignatureCheck good = CheckMinisign(MendingLayout(), signature, {*key});
    EXPECT_TRUE(good.good) << good.reason.toStdString();
    EXPECT_EQ(good.trustedComment, u"version 2"_s);
    const SignatureCheck changed = CheckMinisign(MendingLayout() + " ", signature, {*key});
    EXPECT_FALSE(changed.good);
    EXPECT_EQ(changed.fault, SignatureFault::Mismatch);
    // The trusted comment is signed too: another version number cannot be written into it.
    const SignatureCheck comment =
        CheckMinisign(MendingLayout(), QByteArray(signature).replace("version 2", "version 9"), {*key});
    EXPECT_EQ(comment.fault, SignatureFault::Mismatch);
}

} // namespace
