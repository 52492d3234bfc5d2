<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>FetchFailure</name>
    <message>
        <source>host not found</source>
        <translation>找不到服务器</translation>
    </message>
    <message>
        <source>connection refused</source>
        <translation>连接被拒绝</translation>
    </message>
    <message>
        <source>timed out</source>
        <translation>连接超时</translation>
    </message>
    <message>
        <source>timed out: the page came too slowly</source>
        <translation>连接超时：页面传输过慢</translation>
    </message>
    <message>
        <source>connection reset</source>
        <translation>连接中断</translation>
    </message>
    <message>
        <source>empty answer</source>
        <translation>服务器没有返回内容</translation>
    </message>
    <message>
        <source>page too large</source>
        <translation>页面过大</translation>
    </message>
    <message>
        <source>too many redirects</source>
        <translation>重定向次数过多</translation>
    </message>
    <message>
        <source>redirect to a non-web address</source>
        <translation>重定向到了非网页地址</translation>
    </message>
    <message>
        <source>the page could not be fetched</source>
        <translation>无法获取页面</translation>
    </message>
</context>
<context>
    <name>HistoryList</name>
    <message>
        <source>another program kept the file locked too long</source>
        <translation>另一个程序占用该文件过久</translation>
    </message>
    <message>
        <source>no lock file can be made in its folder</source>
        <translation>无法在其文件夹中建立锁文件</translation>
    </message>
    <message>
        <source>the file could not be locked</source>
        <translation>无法锁定该文件</translation>
    </message>
</context>
<context>
    <name>RankRecorder</name>
    <message>
        <source>The history file &quot;%1&quot; could not be saved: %2. The ranks stay in the history list; this search will not say so again.</source>
        <translation>无法保存历史文件 "%1"：%2。排名仍在历史列表中，本次搜索不再提示。</translation>
    </message>
</context>
<context>
    <name>SearchController</name>
    <message>
        <source>The server answered HTTP %1.</source>
        <translation>服务器返回 HTTP %1。</translation>
    </message>
</context>
</TS>
