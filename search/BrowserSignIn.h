// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "search/BrowserFetcher.h"
#include "search/DevToolsPipe.h"

#include <QJsonArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace shoprank {

// A sign-in only a person can do: the browser, with ShopRank's own profile, opens the layout's sign-in
// page; the seller scans its code with the marketplace's phone app (or slides its bar). Done when the
// layout's cookie appears (or the page leaves the sign-in hosts); then the marketplace's cookies are the
// session. In a window where there is a display; headless where there is none, the page written as a
// picture (`picture`) for the seller to scan from, again as the code changes.
class BrowserSignIn : public QObject {
    Q_OBJECT
public:
    BrowserSignIn(BrowserSettings settings, const PageLayout &layout, QString picture,
                  QObject *parent = nullptr);
    ~BrowserSignIn() override;

    // Opens the sign-in page, for at most `limit`; the page the browser is on when the layout names no
    // sign-in address (`address` given: a verification page to solve).
    void start(std::chrono::seconds limit, const QString &address = {});
    void cancel();

signals:
    // The sign-in page's picture was written (headless): where.
    void pictured(const QString &path);
    // Signed in (or the verification solved): the marketplace's cookies, as a cookies.txt file's text (what
    // Session::set reads).
    void signedIn(const QByteArray &cookies);
    void failed(const QString &why);

private:
    void look();
    void lookAtVerification();
    void finishWith(const QJsonArray &cookies);
    void end();

    BrowserSettings m_settings;
    PageLayout m_layout;
    QString m_picture;
    std::unique_ptr<DevToolsPipe> m_pipe;
    QString m_session;
    QTimer m_look;
    QTimer m_limit;
    bool m_pictured = false;
    bool m_ended = false;
    bool m_verifying = false; // a verification page to solve, not a sign-in
};

} // namespace shoprank
