// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include <chrono>
#include <functional>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace shoprank {

class BrowserSignIn;
class Tracker;

// 登录淘宝…: the seller signs in by scanning a code (signIn()), or pastes their browser's cookies for the
// marketplace (the Cookie header of a search page, or a cookies.txt file), so searches go out signed in. What
// is kept is never shown again: the box is emptied once it is saved, and only whether a session is set, and
// when a page last accepted it, is said.
class SessionDialog : public QDialog {
    Q_OBJECT
public:
    explicit SessionDialog(Tracker &tracker, QWidget *parent = nullptr);
    ~SessionDialog() override;

    // 登录淘宝…: the marketplace's sign-in page in ShopRank's own browser window; the seller scans its code
    // with the phone, and the dialog says 已登录 with the time.
    void signIn();
    // The page the marketplace held the last search back on, in ShopRank's browser window, for the seller to
    // solve its verification; once solved, the marketplace's cookies are the session.
    void solveVerification();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // ShopRank's browser window on `address` (empty: the layout's sign-in page) for at most `limit`, saying
    // `waiting`; once the seller is through, the marketplace's cookies are kept and `done` says so; `notDone`
    // (a message with %1 for why) when not.
    void openBrowser(const QString &address, std::chrono::minutes limit, const QString &waiting,
                     std::function<void()> done, const char *notDone);
    void showState();
    void save();
    // Keeps `input` (a Cookie header or cookies.txt text) as the session and says so; whether it was kept.
    bool keep(const QByteArray &input);
    void loadFile();
    void forget();

    Tracker &m_tracker;
    std::unique_ptr<BrowserSignIn> m_signIn;
    QPushButton *m_signInButton = nullptr;
    QPushButton *m_verify;
    QLabel *m_state;
    QPlainTextEdit *m_cookies;
    QLabel *m_message;
};

} // namespace shoprank
