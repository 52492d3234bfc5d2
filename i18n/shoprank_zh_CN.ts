<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Change</name>
    <message>
        <source>new</source>
        <translation>新进</translation>
    </message>
    <message>
        <source>lost</source>
        <translation>掉出</translation>
    </message>
    <message>
        <source>first</source>
        <translation>首次</translation>
    </message>
    <message>
        <source>uncertain</source>
        <translation>无法确定</translation>
    </message>
</context>
<context>
    <name>Changes</name>
    <message>
        <source>keyword</source>
        <translation>关键字</translation>
    </message>
    <message>
        <source>mode</source>
        <translation>模式</translation>
    </message>
    <message>
        <source>seller</source>
        <translation>用户名</translation>
    </message>
    <message>
        <source>last check</source>
        <translation>最近查询</translation>
    </message>
    <message>
        <source>best</source>
        <translation>最佳</translation>
    </message>
    <message>
        <source>before</source>
        <translation>上次</translation>
    </message>
    <message>
        <source>change</source>
        <translation>变化</translation>
    </message>
    <message>
        <source>popular</source>
        <translation>人气宝贝</translation>
    </message>
    <message>
        <source>normal</source>
        <translation>普通搜索</translation>
    </message>
</context>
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
    <name>Outcome</name>
    <message>
        <source>complete</source>
        <translation>完成</translation>
    </message>
    <message>
        <source>stopped</source>
        <translation>用户终止</translation>
    </message>
    <message>
        <source>no results</source>
        <translation>没有结果</translation>
    </message>
    <message>
        <source>page count unreadable</source>
        <translation>页数无法识别</translation>
    </message>
    <message>
        <source>failed</source>
        <translation>中断</translation>
    </message>
    <message>
        <source>not a result page</source>
        <translation>不是搜索结果页</translation>
    </message>
    <message>
        <source>from the history file</source>
        <translation>来自历史文件</translation>
    </message>
    <message>
        <source>interrupted</source>
        <translation>未完成</translation>
    </message>
</context>
<context>
    <name>PageArchive</name>
    <message>
        <source>the folder %1 cannot be made</source>
        <translation>无法建立文件夹 %1</translation>
    </message>
</context>
<context>
    <name>RankRecorder</name>
    <message>
        <source>The history file &quot;%1&quot; could not be saved: %2. The ranks stay in the history list; this search will not say so again.</source>
        <translation>无法保存历史文件 &quot;%1&quot;：%2。排名仍在历史列表中，本次搜索不再提示。</translation>
    </message>
    <message>
        <source>The rank database &quot;%1&quot; could not be written: %2. The search goes on; its ranks are kept in the history file.</source>
        <translation>无法写入排名数据库 &quot;%1&quot;：%2。搜索继续进行，排名仍保存在历史文件中。</translation>
    </message>
</context>
<context>
    <name>RankStore</name>
    <message>
        <source>the SQLite driver of Qt is missing (libqt6sql6-sqlite)</source>
        <translation>缺少 Qt 的 SQLite 驱动（libqt6sql6-sqlite）</translation>
    </message>
    <message>
        <source>the PostgreSQL driver of Qt is missing (libqt6sql6-psql)</source>
        <translation>缺少 Qt 的 PostgreSQL 驱动（libqt6sql6-psql）</translation>
    </message>
    <message>
        <source>it was made by a newer ShopRank (schema %1; this one knows %2) and is left untouched</source>
        <translation>它由更新版本的 ShopRank 建立（结构版本 %1，本程序只认识到 %2），因此不作任何改动</translation>
    </message>
</context>
<context>
    <name>SearchController</name>
    <message>
        <source>The server answered HTTP %1.</source>
        <translation>服务器返回 HTTP %1。</translation>
    </message>
    <message>
        <source>This is not a search result page (a login or verification page, an error, or a changed layout). It was saved as %1.</source>
        <translation>这不是搜索结果页（可能是登录或验证页面、出错页面，或者淘宝改了页面），已保存为 %1。</translation>
    </message>
    <message>
        <source>This is not a search result page (a login or verification page, an error, or a changed layout). It could not be saved: %1.</source>
        <translation>这不是搜索结果页（可能是登录或验证页面、出错页面，或者淘宝改了页面），无法保存：%1。</translation>
    </message>
</context>
<context>
    <name>TrendFormat</name>
    <message>
        <source>time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>best</source>
        <translation>最佳</translation>
    </message>
    <message>
        <source>ranks</source>
        <translation>全部排名</translation>
    </message>
    <message>
        <source>pages</source>
        <translation>页数</translation>
    </message>
    <message>
        <source>outcome</source>
        <translation>结果</translation>
    </message>
    <message>
        <source>uncertain</source>
        <translation>不确定</translation>
    </message>
    <message>
        <source>machine</source>
        <translation>机器</translation>
    </message>
</context>
</TS>
