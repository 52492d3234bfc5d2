// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/AlertSettings.h"
#include "notify/Channel.h"

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace shoprank {

class AlertDispatcher;

// One alert channel: its name, its kind (钉钉机器人, 企业微信机器人, Webhook, 桌面通知), the robot's address
// and DingTalk's signing secret in fields that show dots, and the checks it is told of. 试发送 sends a
// test message with what the fields say and shows the channel's own answer.
class ChannelDialog : public QDialog {
    Q_OBJECT
public:
    // `channel` with its secrets, empty fields for a new one; `groups` the groups the list has.
    ChannelDialog(const ChannelSetting &channel, const QStringList &groups, AlertDispatcher &dispatcher,
                  QWidget *parent = nullptr);

    // The channel the fields make, secrets included; why not, when they make none.
    Result<ChannelSetting> channelInFields() const;
    // 试发送, with what the fields say; the answer comes to answer().
    void sendTest();
    QString answer() const;

    void accept() override; // refused, with the reason shown, while the fields make no channel

private:
    void kindChanged();

    QString m_id;
    AlertDispatcher &m_dispatcher;
    QLineEdit *m_label = nullptr;
    QComboBox *m_kind = nullptr;
    QLineEdit *m_address = nullptr;
    QLineEdit *m_secret = nullptr;
    QLabel *m_secretLabel = nullptr;
    QComboBox *m_group = nullptr;
    QLineEdit *m_sellers = nullptr;
    QComboBox *m_language = nullptr;
    QLabel *m_languageLabel = nullptr;
    QPushButton *m_test = nullptr;
    QLabel *m_answer = nullptr;
    QString m_testing; // the label of the test waiting for its answer
};

// The kinds as the window names them: 钉钉机器人, 企业微信机器人, Webhook, 桌面通知.
QString ChannelKindText(ChannelKind kind);

} // namespace shoprank
