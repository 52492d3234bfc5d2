<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>AlertDelivery</name>
    <message>
        <location filename="../notify/AlertDelivery.cpp" line="37"/>
        <source>%1: %2</source>
        <translation>%1：%2</translation>
    </message>
    <message>
        <location filename="../notify/AlertDelivery.cpp" line="49"/>
        <source>%1 was sent %2 messages within %3 s, the most it takes (the next place is free in %4 s)</source>
        <translation>%1 在 %3 秒内已收到 %2 条消息，已达上限（%4 秒后可再发送）</translation>
    </message>
    <message>
        <location filename="../notify/AlertDelivery.cpp" line="76"/>
        <source>%1: sending was stopped</source>
        <translation>%1：发送已停止</translation>
    </message>
    <message numerus="yes">
        <location filename="../notify/AlertDelivery.cpp" line="90"/>
        <source>Sent to %1 (%n item(s)).</source>
        <translation>
            <numerusform>已发送到 %1（%n 项）。</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../notify/AlertDelivery.cpp" line="97"/>
        <source>Not sent: %1. Kept for the next digest.</source>
        <translation>未发出：%1。已保留，随下次汇总一起发送。</translation>
    </message>
    <message>
        <location filename="../notify/AlertDelivery.cpp" line="99"/>
        <source>Not sent: %1. It could not be kept either: %2</source>
        <translation>未发出：%1。也无法保留：%2</translation>
    </message>
    <message>
        <location filename="../notify/AlertDelivery.cpp" line="139"/>
        <source>ShopRank: test notification</source>
        <translation>ShopRank：测试通知</translation>
    </message>
    <message>
        <location filename="../notify/AlertDelivery.cpp" line="140"/>
        <source>Alerts about rank changes will appear like this.</source>
        <translation>排名变化提醒将这样显示。</translation>
    </message>
    <message>
        <location filename="../notify/AlertDelivery.cpp" line="144"/>
        <source>The desktop showed the test notification.</source>
        <translation>桌面已显示测试通知。</translation>
    </message>
    <message>
        <location filename="../notify/AlertDelivery.cpp" line="151"/>
        <source>%1 took the test message.</source>
        <translation>%1 已收到测试消息。</translation>
    </message>
</context>
<context>
    <name>AlertRules</name>
    <message>
        <location filename="../notify/AlertRules.cpp" line="30"/>
        <source>The alert rule “%1” needs a whole number of at least 1, or null to switch it off.</source>
        <translation>提醒规则“%1”需要一个不小于 1 的整数，或用 null 关闭。</translation>
    </message>
    <message>
        <location filename="../notify/AlertRules.cpp" line="43"/>
        <source>The alert rule “%1” needs true or false.</source>
        <translation>提醒规则“%1”需要 true 或 false。</translation>
    </message>
    <message>
        <location filename="../notify/AlertRules.cpp" line="118"/>
        <source>The alert rules of groups must be an object named by group.</source>
        <translation>分组的提醒规则必须是按分组命名的对象。</translation>
    </message>
    <message>
        <location filename="../notify/AlertRules.cpp" line="123"/>
        <source>The alert rules of the group “%1” must be an object.</source>
        <translation>分组“%1”的提醒规则必须是一个对象。</translation>
    </message>
    <message>
        <location filename="../notify/AlertRules.cpp" line="129"/>
        <source>Group “%1”: %2</source>
        <translation>分组“%1”：%2</translation>
    </message>
</context>
<context>
    <name>ChannelSender</name>
    <message>
        <location filename="../notify/ChannelSender.cpp" line="80"/>
        <source>its answer is not a robot&apos;s answer: %1</source>
        <translation>回应不是机器人的回应：%1</translation>
    </message>
    <message>
        <location filename="../notify/ChannelSender.cpp" line="92"/>
        <source>libcurl could not start a transfer</source>
        <translation>libcurl 无法开始传输</translation>
    </message>
    <message>
        <location filename="../notify/ChannelSender.cpp" line="138"/>
        <location filename="../notify/ChannelSender.cpp" line="304"/>
        <source>sending was stopped</source>
        <translation>发送已停止</translation>
    </message>
    <message>
        <location filename="../notify/ChannelSender.cpp" line="141"/>
        <source>it redirected to an address that is not https, which is not followed (%1)</source>
        <translation>对方重定向到非 https 地址，未跟随（%1）</translation>
    </message>
    <message>
        <location filename="../notify/ChannelSender.cpp" line="146"/>
        <source>could not be reached: %1</source>
        <translation>无法连接：%1</translation>
    </message>
    <message>
        <location filename="../notify/ChannelSender.cpp" line="151"/>
        <source>it answered HTTP %1</source>
        <translation>对方回应 HTTP %1</translation>
    </message>
    <message>
        <location filename="../notify/ChannelSender.cpp" line="152"/>
        <source>it answered HTTP %1: %2</source>
        <translation>对方回应 HTTP %1：%2</translation>
    </message>
    <message>
        <location filename="../notify/ChannelSender.cpp" line="176"/>
        <source>DingTalk robot “%1”</source>
        <translation>钉钉机器人“%1”</translation>
    </message>
    <message>
        <location filename="../notify/ChannelSender.cpp" line="178"/>
        <source>WeCom robot “%1”</source>
        <translation>企业微信机器人“%1”</translation>
    </message>
    <message>
        <location filename="../notify/ChannelSender.cpp" line="180"/>
        <source>webhook “%1”</source>
        <translation>Webhook“%1”</translation>
    </message>
    <message>
        <location filename="../notify/ChannelSender.cpp" line="182"/>
        <source>desktop notification “%1”</source>
        <translation>桌面通知“%1”</translation>
    </message>
    <message>
        <location filename="../notify/ChannelSender.cpp" line="204"/>
        <source>the robot&apos;s security settings refused the message (keyword, signature or IP address)</source>
        <translation>消息未通过机器人的安全设置（关键词、加签或 IP 地址）</translation>
    </message>
    <message>
        <location filename="../notify/ChannelSender.cpp" line="212"/>
        <source>the robot&apos;s address is not valid (its token was not accepted)</source>
        <translation>机器人地址无效（令牌未被接受）</translation>
    </message>
    <message>
        <location filename="../notify/ChannelSender.cpp" line="218"/>
        <source>too many messages: the robot takes at most 20 a minute</source>
        <translation>消息太频繁：机器人每分钟最多接收 20 条</translation>
    </message>
    <message>
        <location filename="../notify/ChannelSender.cpp" line="257"/>
        <source>ShopRank: a test message for “%1”. Alerts about rank changes will come here.</source>
        <translation>ShopRank：这是发给“%1”的测试消息。排名变化提醒将发送到这里。</translation>
    </message>
    <message>
        <location filename="../notify/ChannelSender.cpp" line="284"/>
        <source>%1: %2</source>
        <translation>%1：%2</translation>
    </message>
    <message>
        <location filename="../notify/ChannelSender.cpp" line="289"/>
        <source>a desktop notification is not sent over HTTPS</source>
        <translation>桌面通知不通过 HTTPS 发送</translation>
    </message>
    <message>
        <location filename="../notify/ChannelSender.cpp" line="292"/>
        <source>its address must be an https:// address with a host</source>
        <translation>地址必须是带主机名的 https:// 地址</translation>
    </message>
</context>
<context>
    <name>DesktopNotifier</name>
    <message>
        <location filename="../notify/DesktopNotifier.cpp" line="53"/>
        <source>There is no desktop session bus here (DBUS_SESSION_BUS_ADDRESS is not set), so no desktop notification can be shown.</source>
        <translation>这里没有桌面会话总线（未设置 DBUS_SESSION_BUS_ADDRESS），不能显示桌面通知。</translation>
    </message>
    <message>
        <location filename="../notify/DesktopNotifier.cpp" line="56"/>
        <source>The desktop session bus cannot be reached, so no desktop notification can be shown: %1</source>
        <translation>无法连接桌面会话总线，不能显示桌面通知：%1</translation>
    </message>
    <message>
        <location filename="../notify/DesktopNotifier.cpp" line="84"/>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <location filename="../notify/DesktopNotifier.cpp" line="89"/>
        <source>No notification service runs on the desktop session bus: %1</source>
        <translation>桌面会话总线上没有运行通知服务：%1</translation>
    </message>
    <message>
        <location filename="../notify/DesktopNotifier.cpp" line="92"/>
        <source>The desktop&apos;s notification service did not show it: %1</source>
        <translation>桌面通知服务未显示该通知：%1</translation>
    </message>
</context>
<context>
    <name>Digest</name>
    <message>
        <location filename="../notify/Digest.cpp" line="53"/>
        <location filename="../notify/Digest.cpp" line="280"/>
        <source>could not tell</source>
        <translation>无法确定</translation>
    </message>
    <message>
        <location filename="../notify/Digest.cpp" line="54"/>
        <source>could not tell: %1</source>
        <translation>无法确定：%1</translation>
    </message>
    <message>
        <location filename="../notify/Digest.cpp" line="57"/>
        <source>search failed</source>
        <translation>查询失败</translation>
    </message>
    <message>
        <location filename="../notify/Digest.cpp" line="58"/>
        <source>search failed: %1</source>
        <translation>查询失败：%1</translation>
    </message>
    <message>
        <location filename="../notify/Digest.cpp" line="61"/>
        <source>no longer found</source>
        <translation>不再找到</translation>
    </message>
    <message>
        <location filename="../notify/Digest.cpp" line="63"/>
        <source>newly found</source>
        <translation>新找到</translation>
    </message>
    <message>
        <location filename="../notify/Digest.cpp" line="65"/>
        <source>left the top %1</source>
        <translation>跌出前 %1 名</translation>
    </message>
    <message>
        <location filename="../notify/Digest.cpp" line="67"/>
        <source>entered the top %1</source>
        <translation>进入前 %1 名</translation>
    </message>
    <message>
        <location filename="../notify/Digest.cpp" line="69"/>
        <source>moved %1 or more places</source>
        <translation>变动 %1 名及以上</translation>
    </message>
    <message>
        <location filename="../notify/Digest.cpp" line="70"/>
        <source>; </source>
        <translation>；</translation>
    </message>
    <message>
        <location filename="../notify/Digest.cpp" line="213"/>
        <source>A kept message has an item without a keyword or status.</source>
        <translation>保留的消息中有一项缺少关键词或状态。</translation>
    </message>
    <message numerus="yes">
        <location filename="../notify/Digest.cpp" line="256"/>
        <source>ShopRank: %n keyword(s) changed rank (up %1 · down %2 · lost %3 · failed %4)</source>
        <translation>
            <numerusform>ShopRank：%n 个关键词排名变化（上升 %1 · 下降 %2 · 掉出 %3 · 失败 %4）</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../notify/Digest.cpp" line="272"/>
        <source>new</source>
        <translation>新进</translation>
    </message>
    <message>
        <location filename="../notify/Digest.cpp" line="274"/>
        <source>lost</source>
        <translation>掉出</translation>
    </message>
    <message>
        <location filename="../notify/Digest.cpp" line="276"/>
        <source>first</source>
        <translation>首次</translation>
    </message>
    <message>
        <location filename="../notify/Digest.cpp" line="278"/>
        <source>failed</source>
        <translation>失败</translation>
    </message>
    <message numerus="yes">
        <location filename="../notify/Digest.cpp" line="286"/>
        <source>…and %n more</source>
        <translation>
            <numerusform>…及另外 %n 项</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../notify/Digest.cpp" line="296"/>
        <source>popular</source>
        <translation>人气</translation>
    </message>
    <message>
        <location filename="../notify/Digest.cpp" line="301"/>
        <source>%1 %2: %3 (%4)</source>
        <translation>%1 %2：%3（%4）</translation>
    </message>
    <message>
        <location filename="../notify/Digest.cpp" line="349"/>
        <source> (from the run at %1)</source>
        <translation>（%1 那次未能发出）</translation>
    </message>
    <message>
        <location filename="../notify/Digest.cpp" line="411"/>
        <source>A kept message cannot be read: %1</source>
        <translation>无法读取保留的消息：%1</translation>
    </message>
</context>
<context>
    <name>Outbox</name>
    <message>
        <location filename="../notify/Outbox.cpp" line="36"/>
        <source>Cannot read %1: %2</source>
        <translation>无法读取 %1：%2</translation>
    </message>
    <message>
        <location filename="../notify/Outbox.cpp" line="58"/>
        <location filename="../notify/Outbox.cpp" line="63"/>
        <location filename="../notify/Outbox.cpp" line="67"/>
        <source>Cannot write %1: %2</source>
        <translation>无法写入 %1：%2</translation>
    </message>
    <message>
        <location filename="../notify/Outbox.cpp" line="91"/>
        <location filename="../notify/Outbox.cpp" line="152"/>
        <source>%1 stays locked by another program (lock error %2)</source>
        <translation>%1 一直被另一个程序锁定（锁定错误 %2）</translation>
    </message>
    <message>
        <location filename="../notify/Outbox.cpp" line="119"/>
        <location filename="../notify/Outbox.cpp" line="162"/>
        <source>Cannot make the folder %1</source>
        <translation>无法创建文件夹 %1</translation>
    </message>
</context>
<context>
    <name>SecretStore</name>
    <message>
        <location filename="../notify/SecretStore.cpp" line="58"/>
        <source>The secrets file %1 cannot be opened: %2</source>
        <translation>无法打开机密文件 %1：%2</translation>
    </message>
    <message>
        <location filename="../notify/SecretStore.cpp" line="65"/>
        <source>The secrets file %1 is not a plain file.</source>
        <translation>机密文件 %1 不是普通文件。</translation>
    </message>
    <message>
        <location filename="../notify/SecretStore.cpp" line="69"/>
        <source>The secrets file %1 belongs to another user, so it was not read.</source>
        <translation>机密文件 %1 属于其他用户，因此未读取。</translation>
    </message>
    <message>
        <location filename="../notify/SecretStore.cpp" line="76"/>
        <source>The secrets file %1 has mode %2, so others may read it; it was not read. Make it readable only by you (chmod 600 %1), and change the robots&apos; addresses if someone else may have read them.</source>
        <translation>机密文件 %1 的权限为 %2，其他人可能读取它，因此未读取。请将其设为仅你可读（chmod 600 %1）；如果其他人可能读过，请更换机器人地址。</translation>
    </message>
    <message>
        <location filename="../notify/SecretStore.cpp" line="92"/>
        <location filename="../notify/SecretStore.cpp" line="103"/>
        <source>The secrets file %1 cannot be read: %2</source>
        <translation>无法读取机密文件 %1：%2</translation>
    </message>
    <message>
        <location filename="../notify/SecretStore.cpp" line="115"/>
        <location filename="../notify/SecretStore.cpp" line="119"/>
        <source>The secrets file %1 cannot be written: %2</source>
        <translation>无法写入机密文件 %1：%2</translation>
    </message>
    <message>
        <location filename="../notify/SecretStore.cpp" line="145"/>
        <source>Cannot make the folder %1</source>
        <translation>无法创建文件夹 %1</translation>
    </message>
    <message>
        <location filename="../notify/SecretStore.cpp" line="150"/>
        <source>The secrets file %1 stays locked by another program.</source>
        <translation>机密文件 %1 一直被另一个程序锁定。</translation>
    </message>
    <message>
        <location filename="../notify/SecretStore.cpp" line="192"/>
        <source>the desktop&apos;s keyring</source>
        <translation>桌面密钥环</translation>
    </message>
    <message>
        <location filename="../notify/SecretStore.cpp" line="193"/>
        <source>the file %1, readable only by you</source>
        <translation>文件 %1（仅你可读）</translation>
    </message>
    <message>
        <location filename="../notify/SecretStore.cpp" line="210"/>
        <source>The desktop&apos;s keyring did not give “%1”: %2</source>
        <translation>桌面密钥环未能读出“%1”：%2</translation>
    </message>
    <message>
        <location filename="../notify/SecretStore.cpp" line="223"/>
        <source>The desktop&apos;s keyring did not keep “%1”: %2</source>
        <translation>桌面密钥环未能保存“%1”：%2</translation>
    </message>
    <message>
        <location filename="../notify/SecretStore.cpp" line="236"/>
        <source>The desktop&apos;s keyring did not forget “%1”: %2</source>
        <translation>桌面密钥环未能删除“%1”：%2</translation>
    </message>
</context>
</TS>
