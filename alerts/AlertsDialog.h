// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Result.h"
#include "core/AlertSettings.h"
#include "notify/AlertRules.h"

#include <QDialog>
#include <QList>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace shoprank {

class ChannelDialog;
class RunAlerts;
class Tracker;

struct AlertsDialogOptions {
    // Runs the channel editor and tells whether it was accepted; empty means modally. A test fills it in.
    std::function<bool(ChannelDialog &)> editChannel;
};

// 提醒设置: the alert rules (top N, moved by N or more, newly found, lost, failed or could not tell), for the
// whole list or a group of its own, and the channels the alerts go to. Rules are kept by 保存; a channel
// when its editor is closed with 确定, its address and signing secret in the SecretStore only.
class AlertsDialog : public QDialog {
    Q_OBJECT
public:
    AlertsDialog(RunAlerts &alerts, Tracker &tracker, AlertsDialogOptions options = {},
                 QWidget *parent = nullptr);

    // The rules as the fields have them.
    AlertRuleSet rulesInFields();
    // 保存 of the rules; false, with the reason shown, when they cannot be kept.
    bool saveRules();
    const QList<ChannelSetting> &channels() const { return m_channels; }
    // 添加…, 编辑… of the channel at `row`, 删除 of it, 试发送 of it.
    bool addChannel();
    bool editChannel(int row);
    bool removeChannel(int row);
    void testChannel(int row);
    // The last thing the window says under the rules or the channels.
    QString rulesStatus() const;
    QString channelsStatus() const;

    QTabWidget *tabs() const { return m_tabs; }

private:
    void buildRules();
    void buildChannels();
    void scopeChanged();
    void showRules(const AlertRules &rules);
    AlertRules rulesOfFields() const;
    void keepScope();
    void listChannels();
    bool runEditor(const ChannelSetting &channel);
    void channelsSaid(const QString &text, bool bad);

    RunAlerts &m_alerts;
    Tracker &m_tracker;
    AlertsDialogOptions m_options;
    AlertRuleSet m_rules;
    QList<ChannelSetting> m_channels;
    QStringList m_groups;
    QString m_scope; // the group whose rules the fields show; empty: the whole list's
    QString m_testing;

    QTabWidget *m_tabs = nullptr;
    QComboBox *m_scopeBox = nullptr;
    QCheckBox *m_ownRules = nullptr;
    QCheckBox *m_topOn = nullptr;
    QSpinBox *m_top = nullptr;
    QCheckBox *m_movedOn = nullptr;
    QSpinBox *m_moved = nullptr;
    QCheckBox *m_rivalsOn = nullptr; // a shop entered or left the first N places
    QSpinBox *m_rivals = nullptr;
    QCheckBox *m_priceCutOn = nullptr; // a tracked shop cut a price by N % or more
    QSpinBox *m_priceCut = nullptr;
    QCheckBox *m_newlyFound = nullptr;
    QCheckBox *m_lost = nullptr;
    QCheckBox *m_failed = nullptr;
    QLabel *m_rulesStatus = nullptr;
    QListWidget *m_list = nullptr;
    QLabel *m_channelsStatus = nullptr;
};

} // namespace shoprank
