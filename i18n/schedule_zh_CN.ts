<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>RunLock</name>
    <message>
        <source>The lock file %1 cannot be made: no permission to write in that folder.</source>
        <translation>无法建立锁文件 %1：没有在该文件夹中写入的权限。</translation>
    </message>
    <message>
        <source>The lock file %1 cannot be made: the folder %2 does not exist.</source>
        <translation>无法建立锁文件 %1：文件夹 %2 不存在。</translation>
    </message>
    <message>
        <source>The lock file %1 cannot be made (is the disk full?).</source>
        <translation>无法建立锁文件 %1（磁盘是否已满？）。</translation>
    </message>
    <message>
        <source>Another check run may be going on: its lock file %1 does not say whose it is.</source>
        <translation>可能有另一次查询正在进行：锁文件 %1 没有写明属于谁。</translation>
    </message>
    <message>
        <source>Another check run (%1, pid %2 on %3) is going on.</source>
        <translation>另一次查询（%1，%3 上的进程 %2）正在进行。</translation>
    </message>
    <message>
        <source>Another check run (%1, pid %2) is going on.</source>
        <translation>另一次查询（%1，进程 %2）正在进行。</translation>
    </message>
</context>
<context>
    <name>Schedule</name>
    <message>
        <source>A daily schedule needs at least one time of day.</source>
        <translation>每天定时至少需要一个时间。</translation>
    </message>
    <message>
        <source>A daily schedule was given an invalid time of day.</source>
        <translation>每天定时中有无效的时间。</translation>
    </message>
    <message>
        <source>Every %1 hours is not a schedule ShopRank keeps: the hours must be one of %2, so that the checks run at the same times every day.</source>
        <translation>不支持每 %1 小时一次：小时数只能是 %2 之一，这样每天的查询时间都相同。</translation>
    </message>
    <message>
        <source>, </source>
        <comment>between times</comment>
        <extracomment>Between the times of a daily schedule: &quot;Daily at 08:00, 20:00&quot;.</extracomment>
        <translation>、</translation>
    </message>
    <message>
        <source>Daily at %1</source>
        <translation>每天 %1</translation>
    </message>
    <message>
        <source>Every hour</source>
        <translation>每小时</translation>
    </message>
    <message>
        <source>Every %1 hours</source>
        <translation>每 %1 小时</translation>
    </message>
    <message>
        <source> (group: %1)</source>
        <translation>（分组：%1）</translation>
    </message>
    <message>
        <source>The saved schedule has no list of times.</source>
        <translation>保存的定时没有时间列表。</translation>
    </message>
    <message>
        <source>The saved schedule has a time that is not HH:MM from 00:00 to 23:59: %1</source>
        <translation>保存的定时中有不是 00:00 到 23:59 之间 HH:MM 格式的时间：%1</translation>
    </message>
    <message>
        <source>The saved schedule&apos;s hours are not a whole number.</source>
        <translation>保存的定时的小时数不是整数。</translation>
    </message>
    <message>
        <source>The saved schedule is of an unknown kind (%1): it must be &quot;daily&quot; or &quot;everyHours&quot;.</source>
        <translation>保存的定时类型未知（%1）：只能是 &quot;daily&quot; 或 &quot;everyHours&quot;。</translation>
    </message>
    <message>
        <source>The saved schedule&apos;s group is not a text.</source>
        <translation>保存的定时的分组不是文本。</translation>
    </message>
    <message>
        <source>The saved schedule&apos;s &quot;%1&quot; is neither true nor false.</source>
        <translation>保存的定时的 &quot;%1&quot; 既不是 true 也不是 false。</translation>
    </message>
    <message>
        <source>The saved schedule is not readable JSON: %1 (at byte %2).</source>
        <translation>保存的定时不是可读的 JSON：%1（第 %2 字节）。</translation>
    </message>
    <message>
        <source>The saved schedule is not a JSON object.</source>
        <translation>保存的定时不是 JSON 对象。</translation>
    </message>
    <message>
        <source>No time of day was given: write hours and minutes, e.g. 08:00, 20:00.</source>
        <translation>没有填写时间：请填写小时和分钟，例如 08:00, 20:00。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a time of day: write hours and minutes from 00:00 to 23:59, e.g. 08:00, 20:00.</source>
        <translation>“%1”不是有效的时间：请填写 00:00 到 23:59 之间的小时和分钟，例如 08:00, 20:00。</translation>
    </message>
</context>
<context>
    <name>SystemdUnits</name>
    <message>
        <source>%1 could not be written: %2</source>
        <translation>无法写入 %1：%2</translation>
    </message>
    <message>
        <source>%1 could not be started: %2</source>
        <translation>无法启动 %1：%2</translation>
    </message>
    <message>
        <source>%1 did not finish in time (%2 s).</source>
        <translation>%1 未能按时结束（%2 秒）。</translation>
    </message>
    <message>
        <source>%1 crashed: %2</source>
        <translation>%1 异常退出：%2</translation>
    </message>
    <message>
        <source>exit code %1</source>
        <translation>退出码 %1</translation>
    </message>
    <message>
        <source>A NUL character cannot be passed to a program.</source>
        <translation>NUL 字符无法传给程序。</translation>
    </message>
    <message>
        <source>systemd needs the program&apos;s absolute path, not %1.</source>
        <translation>systemd 需要程序的绝对路径，而不是 %1。</translation>
    </message>
    <message>
        <source>systemd cannot start a program whose path holds \, &quot;, &apos; or control characters: %1. Install ShopRank in another folder.</source>
        <translation>systemd 无法启动路径中含有 \、&quot;、&apos; 或控制字符的程序：%1。请把 ShopRank 安装到其他文件夹。</translation>
    </message>
    <message>
        <source>The folder %1 could not be made.</source>
        <translation>无法建立文件夹 %1。</translation>
    </message>
    <message>
        <source>No systemd runs for this user (systemctl said: %1). The timer was written to %2 but not switched on: the checks run by themselves only while ShopRank is open.</source>
        <translation>此用户没有运行 systemd（systemctl 提示：%1）。定时器已写入 %2，但未启用：只有在 ShopRank 打开时才会定时查询。</translation>
    </message>
    <message>
        <source>The timer was written to %1, but &quot;%2&quot; failed: %3</source>
        <translation>定时器已写入 %1，但“%2”失败：%3</translation>
    </message>
    <message>
        <source>%1 could not be removed: %2</source>
        <translation>无法删除 %1：%2</translation>
    </message>
    <message>
        <source>No systemd runs for this user (systemctl said: %1). The timer&apos;s files were removed, so it does not start again.</source>
        <translation>此用户没有运行 systemd（systemctl 提示：%1）。定时器文件已删除，不会再启动。</translation>
    </message>
    <message>
        <source>The timer&apos;s files were removed from %1, but &quot;%2&quot; failed: %3</source>
        <translation>定时器文件已从 %1 删除，但“%2”失败：%3</translation>
    </message>
</context>
</TS>
