<?xml version='1.0' encoding='utf-8'?>
<TS version="2.1" language="zh_CN">
<context>
    <name>AlertDelivery</name>
    <message>
        <source>%1: %2</source>
        <translation>%1：%2</translation>
    </message>
    <message>
        <source>%1 was sent %2 messages within %3 s, the most it takes (the next place is free in %4 s)</source>
        <translation>%1 在 %3 秒内已收到 %2 条消息，已达上限（%4 秒后可再发送）</translation>
    </message>
    <message>
        <source>%1: sending was stopped</source>
        <translation>%1：发送已停止</translation>
    </message>
    <message numerus="yes">
        <source>Sent to %1 (%n item(s)).</source>
        <translation>
            <numerusform>已发送到 %1（%n 项）。</numerusform>
        </translation>
    </message>
    <message>
        <source>Not sent: %1. Kept for the next digest.</source>
        <translation>未发出：%1。已保留，随下次汇总一起发送。</translation>
    </message>
    <message>
        <source>Not sent: %1. It could not be kept either: %2</source>
        <translation>未发出：%1。也无法保留：%2</translation>
    </message>
    <message>
        <source>ShopRank: test notification</source>
        <translation>ShopRank：测试通知</translation>
    </message>
    <message>
        <source>Alerts about rank changes will appear like this.</source>
        <translation>排名变化提醒将这样显示。</translation>
    </message>
    <message>
        <source>The desktop showed the test notification.</source>
        <translation>桌面已显示测试通知。</translation>
    </message>
    <message>
        <source>%1 took the test message.</source>
        <translation>%1 已收到测试消息。</translation>
    </message>
    <message>
        <source>Not sure it was sent: %1. Kept for the next digest, which says it may repeat.</source>
        <translation>不确定是否已发出：%1。已保留到下一条消息，并注明可能重复。</translation>
    </message>
</context>
<context>
    <name>AlertRules</name>
    <message>
        <source>The alert rule “%1” needs a whole number of at least 1, or null to switch it off.</source>
        <translation>提醒规则“%1”需要一个不小于 1 的整数，或用 null 关闭。</translation>
    </message>
    <message>
        <source>The alert rule “%1” needs true or false.</source>
        <translation>提醒规则“%1”需要 true 或 false。</translation>
    </message>
    <message>
        <source>The alert rules of groups must be an object named by group.</source>
        <translation>分组的提醒规则必须是按分组命名的对象。</translation>
    </message>
    <message>
        <source>The alert rules of the group “%1” must be an object.</source>
        <translation>分组“%1”的提醒规则必须是一个对象。</translation>
    </message>
    <message>
        <source>Group “%1”: %2</source>
        <translation>分组“%1”：%2</translation>
    </message>
    <message>
        <source>%1 Its default is used until it is set again.</source>
        <translation>%1 在重新设置之前使用默认值。</translation>
    </message>
    <message>
        <source>The alert rule “%1” needs a whole number from 1 to %2; not %3.</source>
        <translation>提醒规则“%1”须为 1 到 %2 之间的整数；不能是 %3。</translation>
    </message>
</context>
<context>
    <name>AlertSettings</name>
    <message>
        <source>The setting %1 is not readable JSON: %2</source>
        <translation>设置 %1 不是可读的 JSON：%2</translation>
    </message>
    <message>
        <source>The kept alert rules are not a JSON object.</source>
        <translation>已保存的提醒规则不是 JSON 对象。</translation>
    </message>
    <message>
        <source>The kept alert channels are not a JSON list.</source>
        <translation>已保存的提醒渠道不是 JSON 列表。</translation>
    </message>
    <message>
        <source>A kept alert channel has no usable id or kind: %1</source>
        <translation>有一个已保存的提醒渠道没有可用的编号或类型：%1</translation>
    </message>
    <message>
        <source>The alert channel “%1” has no usable id.</source>
        <translation>提醒渠道“%1”没有可用的编号。</translation>
    </message>
    <message>
        <source>The kept schedule is not a JSON object.</source>
        <translation>已保存的定时查询设置不是 JSON 对象。</translation>
    </message>
    <message>
        <source>%1 The default rules are used until they are set again.</source>
        <translation>%1 在重新设置之前使用默认规则。</translation>
    </message>
    <message>
        <source>there is no alert channel %1</source>
        <translation>没有提醒渠道 %1</translation>
    </message>
    <message>
        <source>group %1</source>
        <translation>分组 %1</translation>
    </message>
    <message>
        <source>shops %1</source>
        <translation>店铺 %1</translation>
    </message>
    <message>
        <source>, </source>
        <translation>，</translation>
    </message>
    <message>
        <source>No check in the list is one this channel hears of (%1): it hears nothing until one is added.</source>
        <translation>列表里没有这个渠道会提醒的关键词（%1）：在加入这样的关键词之前它收不到任何提醒。</translation>
    </message>
</context>
<context>
    <name>AlertsCommand</name>
    <message>
        <source>no alert channel is set up (shoprank-cli alerts channels add)
</source>
        <translation>还没有设置提醒渠道（shoprank-cli alerts channels add）
</translation>
    </message>
    <message>
        <source>label</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>kind</source>
        <translation>类型</translation>
    </message>
    <message>
        <source>group</source>
        <translation>分组</translation>
    </message>
    <message>
        <source>shops</source>
        <translation>店铺</translation>
    </message>
    <message>
        <source>language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>(all)</source>
        <translation>（全部）</translation>
    </message>
    <message>
        <source>(the desktop's)</source>
        <translation>（跟随桌面）</translation>
    </message>
    <message>
        <source>alerts channels add takes dingtalk, wecom, webhook or desktop, then --label L, and optionally a FILE</source>
        <translation>alerts channels add 后接 dingtalk、wecom、webhook 或 desktop，再给 --label 名称，可再给一个文件</translation>
    </message>
    <message>
        <source>--label L is required: the name messages and the window show</source>
        <translation>必须给出 --label 名称：消息和窗口中显示的名字</translation>
    </message>
    <message>
        <source>The robot's address (https://…): </source>
        <translation>机器人地址（https://…）：</translation>
    </message>
    <message>
        <source>Its signing secret (SEC…; Enter for none): </source>
        <translation>加签密钥（SEC…；没有就直接回车）：</translation>
    </message>
    <message>
        <source>a desktop channel reads no file</source>
        <translation>桌面通知渠道不读取文件</translation>
    </message>
    <message>
        <source>alert channel kept: %1 (%2)
</source>
        <translation>已保存提醒渠道：%1（%2）
</translation>
    </message>
    <message>
        <source>of</source>
        <translation>适用于</translation>
    </message>
    <message>
        <source>all checks</source>
        <translation>全部关键词</translation>
    </message>
    <message>
        <source>group %1</source>
        <translation>分组 %1</translation>
    </message>
    <message>
        <source>shoprank-cli: no alert channel “%1”
</source>
        <translation>shoprank-cli：没有名为“%1”的提醒渠道
</translation>
    </message>
    <message>
        <source>alert channel removed: %1
</source>
        <translation>已删除提醒渠道：%1
</translation>
    </message>
    <message>
        <source>alerts channels does list, add or remove L; alerts test L</source>
        <translation>alerts channels 可用 list、add 或 remove 名称；试发送用 alerts test 名称</translation>
    </message>
    <message>
        <source>alerts rules does show or set</source>
        <translation>alerts rules 可用 show 或 set</translation>
    </message>
    <message>
        <source>alerts does channels, test or rules</source>
        <translation>alerts 可用 channels、test 或 rules</translation>
    </message>
    <message>
        <source>no address was given: the robot's address (https://…) goes on the first line of standard input, or of the FILE given, and that line is empty</source>
        <translation>没有给出地址：机器人地址（https://…）应写在标准输入（或所给文件）的第一行，而这一行是空的</translation>
    </message>
    <message>
        <source>shoprank-cli: no check is in the group “%1” (the list's groups: %2): these rules are used once one is
</source>
        <translation>shoprank-cli：分组“%1”里还没有关键词（列表中的分组：%2）：有关键词加入后才会用到这些规则
</translation>
    </message>
    <message>
        <source>none</source>
        <translation>无</translation>
    </message>
</context>
<context>
    <name>AlertsDialog</name>
    <message>
        <source>All keywords</source>
        <translation>全部关键词</translation>
    </message>
    <message>
        <source>Group: %1</source>
        <translation>分组：%1</translation>
    </message>
    <message>
        <source>Alert settings</source>
        <translation>提醒设置</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>The alert settings kept cannot be read: %1</source>
        <translation>读不出已保存的提醒设置：%1</translation>
    </message>
    <message>
        <source>This group has rules of its own (unticked: the same as all keywords)</source>
        <translation>这个分组用自己的规则（不勾选：与全部关键词相同）</translation>
    </message>
    <message>
        <source>Entered or left the top</source>
        <translation>进入或跌出前</translation>
    </message>
    <message>
        <source>Rank rose or fell by</source>
        <translation>排名上升或下降</translation>
    </message>
    <message>
        <source>New: not found last time, found now</source>
        <translation>新进：上次没找到，这次找到了</translation>
    </message>
    <message>
        <source>Lost: found last time, not found now</source>
        <translation>掉出：上次找到了，这次没找到</translation>
    </message>
    <message>
        <source>The search failed, or could not tell (a page could not be read completely)</source>
        <translation>查询失败，或无法确定（有页面无法完整识别）</translation>
    </message>
    <message>
        <source>places</source>
        <translation>名</translation>
    </message>
    <message>
        <source>places or more</source>
        <translation>名或更多</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Rules for:</source>
        <translation>规则用于：</translation>
    </message>
    <message>
        <source>After a run, the keywords where any of these happened are told in one message:</source>
        <translation>一次查询完成后，出现以下情况的关键词会汇总成一条提醒：</translation>
    </message>
    <message>
        <source>Alert rules</source>
        <translation>提醒规则</translation>
    </message>
    <message>
        <source>Saved. The next run's alerts follow these rules.</source>
        <translation>已保存。下次查询完成后按这些规则提醒。</translation>
    </message>
    <message>
        <source>The alert rules could not be saved: %1</source>
        <translation>没能保存提醒规则：%1</translation>
    </message>
    <message>
        <source>Add…</source>
        <translation>添加…</translation>
    </message>
    <message>
        <source>Edit…</source>
        <translation>编辑…</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Send a test</source>
        <translation>试发送</translation>
    </message>
    <message>
        <source>The robots' addresses and signing secrets are kept only in %1.</source>
        <translation>机器人的地址和加签密钥只保存在%1。</translation>
    </message>
    <message>
        <source>Alerts go to these places (at most one message after each run):</source>
        <translation>提醒发到这些地方（每次查询完成后最多一条）：</translation>
    </message>
    <message>
        <source>Alert channels</source>
        <translation>提醒渠道</translation>
    </message>
    <message>
        <source>The channel “%1” could not be saved: %2</source>
        <translation>没能保存渠道“%1”：%2</translation>
    </message>
    <message>
        <source>The channel “%1” is saved.</source>
        <translation>已保存渠道“%1”。</translation>
    </message>
    <message>
        <source>The address of the channel “%1” cannot be read; enter it again: %2</source>
        <translation>读不出渠道“%1”的地址，请重新填写：%2</translation>
    </message>
    <message>
        <source>The channel “%1” could not be removed: %2</source>
        <translation>没能删除渠道“%1”：%2</translation>
    </message>
    <message>
        <source>The channel “%1” is removed.</source>
        <translation>已删除渠道“%1”。</translation>
    </message>
    <message>
        <source>Sending a test message to “%1”…</source>
        <translation>正在向“%1”发送测试消息……</translation>
    </message>
    <message>
        <source>Another shop entered or left the top</source>
        <translation>有其他店铺进入或跌出前</translation>
    </message>
    <message>
        <source>places (says which shops)</source>
        <translation>名（写明是哪些店铺）</translation>
    </message>
    <message>
        <source>A tracked shop cut a price by</source>
        <translation>有跟踪的店铺降价</translation>
    </message>
    <message>
        <source>% or more (the shops you track)</source>
        <translation>% 及以上（你跟踪的店铺）</translation>
    </message>
</context>
<context>
    <name>Automation</name>
    <message>
        <source>The schedule kept cannot be read: %1</source>
        <translation>读不出定时查询的设置：%1</translation>
    </message>
</context>
<context>
    <name>Backoff</name>
    <message>
        <source>the marketplace blocked the last run: scheduled runs wait until %1</source>
        <translation>淘宝拦截了上一次查询：定时查询暂停到 %1</translation>
    </message>
</context>
<context>
    <name>BrowserSignIn</name>
    <message>
        <source>no sign-in within the time allowed</source>
        <translation>在限定时间内没有登录</translation>
    </message>
    <message>
        <source>the page layout names no sign-in page (sign_in.address)</source>
        <translation>页面格式没有指明登录页（sign_in.address）</translation>
    </message>
    <message>
        <source>the sign-in page %1 is not on the marketplace's hosts</source>
        <translation>登录页 %1 不在网店的主机上</translation>
    </message>
    <message>
        <source>the browser was closed before the sign-in</source>
        <translation>登录完成前浏览器已关闭</translation>
    </message>
</context>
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
        <source>failed</source>
        <translation>失败</translation>
    </message>
    <message>
        <source>could not tell</source>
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
</context>
<context>
    <name>ChannelDialog</name>
    <message>
        <source>DingTalk robot</source>
        <translation>钉钉机器人</translation>
    </message>
    <message>
        <source>WeCom robot</source>
        <translation>企业微信机器人</translation>
    </message>
    <message>
        <source>Desktop notification</source>
        <translation>桌面通知</translation>
    </message>
    <message>
        <source>A desktop notification needs no address</source>
        <translation>桌面通知不需要地址</translation>
    </message>
    <message>
        <source>Add an alert channel</source>
        <translation>添加提醒渠道</translation>
    </message>
    <message>
        <source>Edit the alert channel</source>
        <translation>编辑提醒渠道</translation>
    </message>
    <message>
        <source>e.g. the sales team's group</source>
        <translation>例如 运营群</translation>
    </message>
    <message>
        <source>SEC… (when the robot signs its messages)</source>
        <translation>SEC…（机器人设置了“加签”时填写）</translation>
    </message>
    <message>
        <source>All keywords</source>
        <translation>全部关键词</translation>
    </message>
    <message>
        <source>Group: %1</source>
        <translation>分组：%1</translation>
    </message>
    <message>
        <source>Send a test</source>
        <translation>试发送</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>名称：</translation>
    </message>
    <message>
        <source>Kind:</source>
        <translation>类型：</translation>
    </message>
    <message>
        <source>Address:</source>
        <translation>地址：</translation>
    </message>
    <message>
        <source>Signing secret:</source>
        <translation>加签密钥：</translation>
    </message>
    <message>
        <source>Tells of:</source>
        <translation>提醒：</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Give the channel a name, e.g. “sales team”.</source>
        <translation>请给渠道起个名称，例如“运营群”。</translation>
    </message>
    <message>
        <source>Enter the robot's address (copy the “Webhook address” from the group's robot settings).</source>
        <translation>请填写机器人的地址（在群的机器人设置里复制“Webhook 地址”）。</translation>
    </message>
    <message>
        <source>The address starts with https://: the whole Webhook address from the robot's settings.</source>
        <translation>地址应当以 https:// 开头，是机器人设置里的完整 Webhook 地址。</translation>
    </message>
    <message>
        <source>Sending a test message…</source>
        <translation>正在发送测试消息……</translation>
    </message>
    <message>
        <source>Show the address</source>
        <translation>显示地址</translation>
    </message>
    <message>
        <source>every shop; or shop nicks, separated by commas</source>
        <translation>全部店铺；或填写店铺用户名，用逗号分隔</translation>
    </message>
    <message>
        <source>Shops:</source>
        <translation>店铺：</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>语言：</translation>
    </message>
    <message>
        <source>The channel's name holds a control character or an invisible one; type it again with letters, digits and ordinary punctuation only.</source>
        <translation>渠道名称含有控制字符或不可见字符；请只用文字、数字和常用标点重新输入。</translation>
    </message>
    <message>
        <source>A DingTalk signing secret starts with SEC: copy the whole secret shown beside “加签” in the robot's security settings.</source>
        <translation>钉钉的加签密钥以 SEC 开头：请从机器人安全设置中“加签”旁复制完整的密钥。</translation>
    </message>
</context>
<context>
    <name>ChannelSender</name>
    <message>
        <source>its answer is not a robot's answer: %1</source>
        <translation>回应不是机器人的回应：%1</translation>
    </message>
    <message>
        <source>libcurl could not start a transfer</source>
        <translation>libcurl 无法开始传输</translation>
    </message>
    <message>
        <source>sending was stopped</source>
        <translation>发送已停止</translation>
    </message>
    <message>
        <source>could not be reached: %1</source>
        <translation>无法连接：%1</translation>
    </message>
    <message>
        <source>it answered HTTP %1</source>
        <translation>对方回应 HTTP %1</translation>
    </message>
    <message>
        <source>it answered HTTP %1: %2</source>
        <translation>对方回应 HTTP %1：%2</translation>
    </message>
    <message>
        <source>DingTalk robot “%1”</source>
        <translation>钉钉机器人“%1”</translation>
    </message>
    <message>
        <source>WeCom robot “%1”</source>
        <translation>企业微信机器人“%1”</translation>
    </message>
    <message>
        <source>webhook “%1”</source>
        <translation>Webhook“%1”</translation>
    </message>
    <message>
        <source>desktop notification “%1”</source>
        <translation>桌面通知“%1”</translation>
    </message>
    <message>
        <source>the robot's security settings refused the message (keyword, signature or IP address)</source>
        <translation>消息未通过机器人的安全设置（关键词、加签或 IP 地址）</translation>
    </message>
    <message>
        <source>the robot's address is not valid (its token was not accepted)</source>
        <translation>机器人地址无效（令牌未被接受）</translation>
    </message>
    <message>
        <source>too many messages: the robot takes at most 20 a minute</source>
        <translation>消息太频繁：机器人每分钟最多接收 20 条</translation>
    </message>
    <message>
        <source>ShopRank: a test message for “%1”. Alerts about rank changes will come here.</source>
        <translation>ShopRank：这是发给“%1”的测试消息。排名变化提醒将发送到这里。</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1：%2</translation>
    </message>
    <message>
        <source>a desktop notification is not sent over HTTPS</source>
        <translation>桌面通知不通过 HTTPS 发送</translation>
    </message>
    <message>
        <source>its address must be an https:// address with a host</source>
        <translation>地址必须是带主机名的 https:// 地址</translation>
    </message>
    <message>
        <source>the message went out but no answer came (%1); it may have arrived, so it is not sent again now</source>
        <translation>消息已发出但没有回应（%1）；可能已经送达，因此这次不再重发</translation>
    </message>
    <message>
        <source>it redirected to an address that is not https, which is not followed</source>
        <translation>它重定向到一个不是 https 的地址，未跟随</translation>
    </message>
    <message>
        <source>it redirected to another host (%1), which is not followed</source>
        <translation>它重定向到另一台主机（%1），未跟随</translation>
    </message>
    <message>
        <source>it redirected too often</source>
        <translation>它重定向的次数太多</translation>
    </message>
    <message>
        <source>its certificate is not one this computer trusts: when the robot or webhook is your company's own, name its certificate with alerts_ca= in shoprank.conf (%1)</source>
        <translation>它的证书不受这台电脑信任：如果机器人或网址是你们公司自己的，请在 shoprank.conf 中用 alerts_ca= 指定它的证书（%1）</translation>
    </message>
</context>
<context>
    <name>Check</name>
    <message>
        <source>popular</source>
        <translation>人气宝贝</translation>
    </message>
    <message>
        <source>normal</source>
        <translation>普通搜索</translation>
    </message>
    <message>
        <source>found</source>
        <translation>已找到</translation>
    </message>
    <message>
        <source>not found</source>
        <translation>未找到</translation>
    </message>
    <message>
        <source>failed</source>
        <translation>失败</translation>
    </message>
    <message>
        <source>could not tell</source>
        <translation>无法确定</translation>
    </message>
    <message>
        <source>stopped</source>
        <translation>已停止</translation>
    </message>
    <message>
        <source>sign-in needed</source>
        <translation>需要登录</translation>
    </message>
    <message>
        <source>blocked</source>
        <translation>被拦截</translation>
    </message>
    <message>
        <source>page layout changed</source>
        <translation>页面格式已变</translation>
    </message>
    <message>
        <source>the marketplace holds searches back for now: wait, and search less often (pace_ms)</source>
        <translation>淘宝暂时拦着查询：请稍后再查，并放慢查询（pace_ms）</translation>
    </message>
    <message>
        <source>item %1</source>
        <translation>宝贝 %1</translation>
    </message>
    <message>
        <source> 「%1」</source>
        <translation> 「%1」</translation>
    </message>
    <message>
        <source> (%1%)</source>
        <translation>（%1%）</translation>
    </message>
    <message>
        <source>the marketplace holds searches back for now: wait, and make 翻页间隔 longer in 定时查询…</source>
        <translation>淘宝暂时拦着查询：请稍后再查，并在“定时查询…”里把翻页间隔调大</translation>
    </message>
    <message>
        <source>sign in to the marketplace again: 我的关键词 → 登录淘宝…, and scan the code with the phone</source>
        <translation>请到“我的关键词 → 登录淘宝…”用手机扫码重新登录</translation>
    </message>
    <message>
        <source>sign in to the marketplace again: shoprank-cli session signin and scan the code with the phone (or paste your browser's cookies: shoprank-cli session set)</source>
        <translation>请重新登录淘宝：运行 shoprank-cli session signin 并用手机扫码（或粘贴浏览器的 Cookie：shoprank-cli session set）</translation>
    </message>
    <message>
        <source>the marketplace changed its pages: ShopRank takes the new page layout by itself once it is published</source>
        <translation>淘宝改了页面：新的页面格式发布后，ShopRank 会自动更新</translation>
    </message>
    <message>
        <source>the marketplace changed its pages: take the new page layout with shoprank-cli layout update, or write one (shoprank-cli layout show)</source>
        <translation>淘宝改了页面：用 shoprank-cli layout update 取得新的页面格式，或自己写一个（shoprank-cli layout show）</translation>
    </message>
    <message>
        <source>phone</source>
        <translation>手机</translation>
    </message>
    <message>
        <source>computer</source>
        <translation>电脑</translation>
    </message>
    <message>
        <source>%1 · %2</source>
        <translation>%1 · %2</translation>
    </message>
</context>
<context>
    <name>CheckScheduler</name>
    <message>
        <source>MMM d, HH:mm</source>
        <comment>date format</comment>
        <extracomment>A date and time as QDateTime::toString writes it: "12月14日 08:00".</extracomment>
        <translation>M月d日 HH:mm</translation>
    </message>
    <message>
        <source>Scheduled checks are off.</source>
        <translation>定时查询已关闭。</translation>
    </message>
    <message>
        <source>%1; next: %2</source>
        <translation>%1；下次：%2</translation>
    </message>
    <message>
        <source> (also while ShopRank is closed)</source>
        <translation>（ShopRank 关闭时也查询）</translation>
    </message>
    <message>
        <source>The checks set for %1 did not run: %2. They run next at %3.</source>
        <translation>%1 的定时查询没有进行：%2。下次查询：%3。</translation>
    </message>
    <message>
        <source>the list of checks is empty</source>
        <translation>“我的关键词”里还没有关键词</translation>
    </message>
    <message>
        <source>the group “%1” has no check</source>
        <translation>分组“%1”里没有关键词</translation>
    </message>
    <message>
        <source>shoprank-cli was found neither beside ShopRank nor on the PATH, so the checks run by themselves only while ShopRank is open.</source>
        <translation>在 ShopRank 旁边和 PATH 中都没有找到 shoprank-cli，所以只有 ShopRank 打开时才会定时查询。</translation>
    </message>
    <message>
        <source>The checks also run while ShopRank is closed (the systemd user timer shoprank-check.timer).</source>
        <translation>ShopRank 关闭时也会定时查询（systemd 用户定时器 shoprank-check.timer）。</translation>
    </message>
</context>
<context>
    <name>Checks</name>
    <message>
        <source>line %1: %2</source>
        <translation>第 %1 行：%2</translation>
    </message>
    <message>
        <source>a check is a keyword and a seller nick, and optionally "popular", separated by tabs</source>
        <translation>每行一项查询：关键字和用户名，可再加 "popular"，以制表符分隔</translation>
    </message>
    <message>
        <source>keyword</source>
        <translation>关键字</translation>
    </message>
    <message>
        <source>seller nick</source>
        <translation>用户名</translation>
    </message>
    <message>
        <source>the %1 is empty</source>
        <translation>%1为空</translation>
    </message>
    <message>
        <source>the %1 holds a control character</source>
        <translation>%1中有控制字符</translation>
    </message>
    <message>
        <source>the %1 has characters GBK cannot hold: %2</source>
        <translation>%1中有 GBK 无法表示的字符：%2</translation>
    </message>
    <message>
        <source>the %1 is longer than %2 characters (%3)</source>
        <translation>%1超过 %2 个字（%3）</translation>
    </message>
    <message>
        <source>the group is longer than %1 characters (%2)</source>
        <translation>分组名称超过 %1 个字符（%2）</translation>
    </message>
    <message>
        <source>the group holds a control character</source>
        <translation>分组名称含有控制字符</translation>
    </message>
    <message>
        <source>a field after the nick is "popular" or "phone"; not "%1"</source>
        <translation>用户名之后的字段只能是 "popular" 或 "phone"；不能是 "%1"</translation>
    </message>
</context>
<context>
    <name>Cli</name>
    <message>
        <source>pages %1 could not be read completely: the shop may be there</source>
        <translation>第 %1 页无法完整识别，店铺可能就在其中</translation>
    </message>
    <message>
        <source>shoprank-cli: the shared store %1 was not reached (%2); %3 searches wait for the next run or shoprank-cli sync
</source>
        <translation>shoprank-cli：无法连接共享数据库 %1（%2）；%3 次搜索等待下次运行或 shoprank-cli sync 发送
</translation>
    </message>
    <message>
        <source>page %1 of %2</source>
        <translation>第 %1 页，共 %2 页</translation>
    </message>
    <message>
        <source>change: %1</source>
        <translation>变化：%1</translation>
    </message>
    <message>
        <source> (best before: %1)</source>
        <translation>（上次最佳：%1）</translation>
    </message>
    <message>
        <source>shoprank-cli: standard output could not be written: %1
</source>
        <translation>shoprank-cli：无法写入标准输出：%1
</translation>
    </message>
    <message>
        <source>pages fetched: %1
rows: %2
</source>
        <translation>已读页数：%1
行数：%2
</translation>
    </message>
    <message>
        <source>%1: rank %2
</source>
        <translation>%1：排名 %2
</translation>
    </message>
    <message>
        <source>%1: not found, but %2
</source>
        <translation>%1：未找到，但%2
</translation>
    </message>
    <message>
        <source>%1: not found
</source>
        <translation>%1：未找到
</translation>
    </message>
    <message>
        <source>standard input</source>
        <translation>标准输入</translation>
    </message>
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
        <source>ranks</source>
        <translation>排名</translation>
    </message>
    <message>
        <source>pages</source>
        <translation>页数</translation>
    </message>
    <message>
        <source>change</source>
        <translation>变化</translation>
    </message>
    <message>
        <source>before</source>
        <translation>上次</translation>
    </message>
    <message>
        <source>check %1 of %2: </source>
        <translation>第 %1 项，共 %2 项：</translation>
    </message>
    <message>
        <source>shoprank-cli: the rank database %1 cannot be read: %2
</source>
        <translation>shoprank-cli：无法读取排名数据库 %1：%2
</translation>
    </message>
    <message>
        <source>shoprank-cli: no shared store: give --central URL, or central= in %1
</source>
        <translation>shoprank-cli：没有共享数据库：请用 --central URL 指定，或在 %1 中写 central=
</translation>
    </message>
    <message>
        <source>shoprank-cli: %1 searches sent; the shared store %2 was not reached (%3); %4 searches wait
</source>
        <translation>shoprank-cli：已发送 %1 次搜索；无法连接共享数据库 %2（%3）；%4 次搜索等待发送
</translation>
    </message>
    <message>
        <source>%1 searches sent to %2
</source>
        <translation>已向 %2 发送 %1 次搜索
</translation>
    </message>
    <message>
        <source>shoprank-cli: %1 (try --help)
</source>
        <translation>shoprank-cli：%1（可用 --help 查看用法）
</translation>
    </message>
    <message>
        <source>shoprank-cli: the rank database %1 could not be read to send its searches to the shared store: %2
</source>
        <translation>shoprank-cli：无法读取排名数据库 %1，未能把搜索发送到共享库：%2
</translation>
    </message>
    <message>
        <source>status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>note</source>
        <translation>说明</translation>
    </message>
    <message>
        <source>0 searches sent to %1
</source>
        <translation>已向 %1 发送 0 次搜索
</translation>
    </message>
    <message>
        <source>shoprank-cli: %1 searches sent; stopped, %2 searches wait
</source>
        <translation>shoprank-cli：已发送 %1 次搜索；已停止，%2 次搜索待发送
</translation>
    </message>
    <message>
        <source>shoprank-cli: the shared store %1 was not reached (%2)
</source>
        <translation>shoprank-cli：无法连接共享库 %1（%2）
</translation>
    </message>
    <message>
        <source>shoprank-cli: no check in group "%1" of the list
</source>
        <translation>shoprank-cli：列表中没有分组 "%1" 的关键词
</translation>
    </message>
    <message>
        <source>shoprank-cli: the list of checks is empty: add checks with shoprank-cli checks add or import, or in the window's 我的关键词
</source>
        <translation>shoprank-cli：关键词列表是空的：请用 shoprank-cli checks add 或 import 添加，或在窗口的“我的关键词”中添加
</translation>
    </message>
    <message>
        <source>shoprank-cli: %1 This run skips the list.
</source>
        <translation>shoprank-cli：%1本次不再查询列表。
</translation>
    </message>
    <message>
        <source>number</source>
        <translation>编号</translation>
    </message>
    <message>
        <source>group</source>
        <translation>分组</translation>
    </message>
    <message>
        <source>check %1 in the list: %2 (%3), %4
</source>
        <translation>列表中的第 %1 项：%2（%3），%4
</translation>
    </message>
    <message>
        <source>shoprank-cli: no such check in the list
</source>
        <translation>shoprank-cli：列表中没有这一项
</translation>
    </message>
    <message>
        <source>removed from the list: %1 (%2), %3
</source>
        <translation>已从列表中删除：%1（%2），%3
</translation>
    </message>
    <message>
        <source>%1 checks read, %2 new in the list
</source>
        <translation>读到 %1 项，其中 %2 项是新加入列表的
</translation>
    </message>
    <message>
        <source>%1 notes sent to %2
</source>
        <translation>已向 %2 发送 %1 条备注
</translation>
    </message>
    <message>
        <source>shoprank-cli: there is no check %1 in the list (shoprank-cli checks list)
</source>
        <translation>shoprank-cli：关键词列表中没有编号 %1（见 shoprank-cli checks list）
</translation>
    </message>
    <message>
        <source>%1 written: %2 checks, %3 searches, %4 notes
</source>
        <translation>已写入 %1：%2 个关键词，%3 次搜索，%4 条备注
</translation>
    </message>
    <message>
        <source>%1 (%2), %3</source>
        <translation>%1（%2），%3</translation>
    </message>
    <message>
        <source>group %1</source>
        <translation>分组 %1</translation>
    </message>
    <message>
        <source>all checks</source>
        <translation>全部关键词</translation>
    </message>
    <message>
        <source>id</source>
        <translation>编号</translation>
    </message>
    <message>
        <source>time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>for</source>
        <translation>适用于</translation>
    </message>
    <message>
        <source>note kept for %1, %2
</source>
        <translation>已保存备注：%1，%2
</translation>
    </message>
    <message>
        <source>note removed: %1
</source>
        <translation>已删除备注：%1
</translation>
    </message>
    <message>
        <source>shoprank-cli: there is no note %1
</source>
        <translation>shoprank-cli：没有备注 %1
</translation>
    </message>
    <message>
        <source>shoprank-cli: a workbook is not written to a terminal: redirect standard output to a file or a program, or give -o FILE
</source>
        <translation>shoprank-cli：工作簿不会写到终端上：请把标准输出重定向到文件或程序，或用 -o 文件名
</translation>
    </message>
    <message>
        <source>the workbook</source>
        <translation>工作簿</translation>
    </message>
    <message>
        <source>shoprank-cli: no check of shop "%1" in the list
</source>
        <translation>shoprank-cli：列表中没有店铺“%1”的关键词
</translation>
    </message>
    <message>
        <source>%1 checks moved to the group “%2”
</source>
        <translation>已把 %1 个关键词移到分组“%2”
</translation>
    </message>
    <message>
        <source>top %1 shops</source>
        <translation>前 %1 名的店铺</translation>
    </message>
    <message>
        <source>entered</source>
        <translation>新进</translation>
    </message>
    <message>
        <source>left</source>
        <translation>掉出</translation>
    </message>
    <message>
        <source>no search of this check was read whole yet
</source>
        <translation>这个关键词还没有完整读完的搜索
</translation>
    </message>
    <message>
        <source>tracked: %1
</source>
        <translation>已跟踪：%1
</translation>
    </message>
    <message>
        <source>no longer tracked: %1
</source>
        <translation>不再跟踪：%1
</translation>
    </message>
    <message>
        <source>shop</source>
        <translation>店铺</translation>
    </message>
    <message>
        <source>tracked since</source>
        <translation>跟踪开始</translation>
    </message>
    <message>
        <source>shoprank-cli: no check %1 in the list; nothing moved
</source>
        <translation>shoprank-cli：列表中没有编号 %1 的关键词；没有移动任何关键词
</translation>
    </message>
    <message>
        <source>shoprank-cli: no check in the group “%1”; nothing moved
</source>
        <translation>shoprank-cli：分组“%1”中没有关键词；没有移动任何关键词
</translation>
    </message>
    <message>
        <source>shoprank-cli: no check of the shop “%1”; nothing moved
</source>
        <translation>shoprank-cli：没有店铺“%1”的关键词；没有移动任何关键词
</translation>
    </message>
    <message>
        <source>1 check moved to the group “%2”
</source>
        <translation>1 个关键词移到了分组“%2”
</translation>
    </message>
    <message>
        <source>shoprank-cli: a new page layout (version %1) came from the layout feed; the next run reads with it
</source>
        <translation>shoprank-cli：页面格式源送来了新的页面格式（版本 %1）；下一次查询将用它读取
</translation>
    </message>
</context>
<context>
    <name>CliOptions</name>
    <message>
        <source>usage: shoprank-cli trend --seller NICK [--popular] [--since YYYY-MM-DD] [--format F] KEYWORD

Prints the stored searches of KEYWORD for NICK, oldest first: time, best rank (empty when not
found), all ranks, pages read, how it ended, whether a page could not be read right, machine.
Reads the shared store when one is configured (--local: the local database only).
</source>
        <translation>用法：shoprank-cli trend --seller 用户名 [--popular] [--since YYYY-MM-DD] [--format F] 关键字

按时间先后列出该关键字和用户名保存过的搜索：时间、最佳排名（未找到时为空）、全部排名、
已读页数、结果、是否有页面无法完整识别、机器。配置了共享数据库时读取共享数据库
（--local：只读本机数据库）。
</translation>
    </message>
    <message>
        <source>usage: shoprank-cli changes [--since YYYY-MM-DD] [--seller NICK] [--format F]

For every keyword, mode and seller in the database: the last search, its best rank and how it
moved since the comparable search before it. Fetches nothing.
</source>
        <translation>用法：shoprank-cli changes [--since YYYY-MM-DD] [--seller 用户名] [--format F]

对数据库中的每个关键字、模式和用户名：列出最近一次搜索、最佳排名，以及与之前可比的
一次搜索相比的变化。不访问网络。
</translation>
    </message>
    <message>
        <source>usage: shoprank-cli sync [--db FILE] [--central URL]

Sends every search the shared store does not have yet, oldest first.
</source>
        <translation>用法：shoprank-cli sync [--db 文件] [--central URL]

把共享数据库还没有的搜索按时间先后发送过去。
</translation>
    </message>
    <message>
        <source>--host takes a host name or address, with an optional :port; not "%1"</source>
        <translation>--host 须为主机名或地址，可带 :端口；不能是 "%1"</translation>
    </message>
    <message>
        <source>--pages takes a whole number of at least 1; not "%1"</source>
        <translation>--pages 须为不小于 1 的整数；不能是 "%1"</translation>
    </message>
    <message>
        <source>--format is table, csv or json; not "%1"</source>
        <translation>--format 须为 table、csv 或 json；不能是 "%1"</translation>
    </message>
    <message>
        <source>--%1 needs a file name</source>
        <translation>--%1 需要文件名</translation>
    </message>
    <message>
        <source>--central needs an address</source>
        <translation>--central 需要地址</translation>
    </message>
    <message>
        <source>--shard takes K/N with 1 &lt;= K &lt;= N; not "%1"</source>
        <translation>--shard 须为 K/N，且 1 &lt;= K &lt;= N；不能是 "%1"</translation>
    </message>
    <message>
        <source>--threshold takes a whole number of at least 1; not "%1"</source>
        <translation>--threshold 须为不小于 1 的整数；不能是 "%1"</translation>
    </message>
    <message>
        <source>--since takes a date as YYYY-MM-DD; not "%1"</source>
        <translation>--since 须为 YYYY-MM-DD 形式的日期；不能是 "%1"</translation>
    </message>
    <message>
        <source>no %1 given</source>
        <translation>没有给出%1</translation>
    </message>
    <message>
        <source>give one %1; quote one with blanks in it</source>
        <translation>只能给一个%1；含空格时请加引号</translation>
    </message>
    <message>
        <source>--seller NICK is required: the shop to look for</source>
        <translation>必须用 --seller 用户名 指定要查找的店铺</translation>
    </message>
    <message>
        <source>keyword</source>
        <translation>关键字</translation>
    </message>
    <message>
        <source>file</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>unexpected argument "%1"</source>
        <translation>多余的参数 "%1"</translation>
    </message>
    <message>
        <source>the group holds a control character</source>
        <translation>分组中含有控制字符</translation>
    </message>
    <message>
        <source>give one file; quote one with blanks in it</source>
        <translation>请只给一个文件；含空格的文件名请加引号</translation>
    </message>
    <message>
        <source>checks import takes one file</source>
        <translation>checks import 需要一个文件</translation>
    </message>
    <message>
        <source>checks remove takes the number checks list shows, or --seller NICK KEYWORD</source>
        <translation>checks remove 需要 checks list 显示的编号，或 --seller 用户名 关键字</translation>
    </message>
    <message>
        <source>give one keyword; quote one with blanks in it</source>
        <translation>请只给一个关键字；含空格的关键字请加引号</translation>
    </message>
    <message>
        <source>-o FILE is required: the workbook to write</source>
        <translation>必须给出 -o 文件：要写入的工作簿</translation>
    </message>
    <message>
        <source>give --group or --seller NICK KEYWORD, not both</source>
        <translation>--group 和 --seller 用户名 关键字 只能给一个</translation>
    </message>
    <message>
        <source>a check is given by its number in the list (shoprank-cli checks list), or as --seller NICK KEYWORD; not "%1"</source>
        <translation>关键词用列表中的编号（见 shoprank-cli checks list）或 --seller 用户名 关键字 指定，而不是“%1”</translation>
    </message>
    <message>
        <source>give --group or the numbers of checks, not both</source>
        <translation>--group 和关键词编号只能给一个</translation>
    </message>
    <message>
        <source>notes does add, list or remove</source>
        <translation>notes 后面应为 add、list 或 remove</translation>
    </message>
    <message>
        <source>notes remove takes the id notes list prints</source>
        <translation>notes remove 需要 notes list 显示的编号</translation>
    </message>
    <message>
        <source>a note is for one check (--seller NICK KEYWORD), a group (--group G) or all checks (--all): give one</source>
        <translation>备注适用于一个关键词（--seller 用户名 关键字）、一个分组（--group 分组）或全部关键词（--all），只能给一个</translation>
    </message>
    <message>
        <source>the group is empty</source>
        <translation>分组名为空</translation>
    </message>
    <message>
        <source>the note's text is empty</source>
        <translation>备注内容为空</translation>
    </message>
    <message>
        <source>the note's text holds a control character (a line break or the like)</source>
        <translation>备注内容含有控制字符（换行之类）</translation>
    </message>
    <message>
        <source>--at takes a local date as YYYY-MM-DD or a time as YYYY-MM-DDTHH:MM; not "%1"</source>
        <translation>--at 需要本地日期 YYYY-MM-DD 或时间 YYYY-MM-DDTHH:MM，而不是“%1”</translation>
    </message>
    <message>
        <source>usage: shoprank-cli notes add [--at YYYY-MM-DD[THH:MM]] [--seller NICK [--popular] KEYWORD | --group G | --all] TEXT
       shoprank-cli notes list [--since YYYY-MM-DD] [--format F] [--local]
       shoprank-cli notes remove ID

Dated notes of what the seller did (换主图, 开直通车, 降价 10 元), drawn on the trend's chart and
kept in the workbook: for one check (--seller NICK KEYWORD), a group of the list (--group G) or
every check (--all, the default). TEXT is the rest of the line. add prints the new note's id; --at
gives its local time (default now; a date alone is its midnight). list prints the notes oldest
first, every machine's when a shared store is configured (--local: this machine's only). remove
takes an id as list prints it, or enough of its start to tell it from the others. Notes go to the
shared store as searches do: at once when it answers, else with the next run or shoprank-cli sync.
</source>
        <translation>用法：shoprank-cli notes add [--at YYYY-MM-DD[THH:MM]] [--seller 用户名 [--popular] 关键字 | --group 分组 | --all] 内容
      shoprank-cli notes list [--since YYYY-MM-DD] [--format F] [--local]
      shoprank-cli notes remove 编号

带日期的备注，记下做过的事（换主图、开直通车、降价 10 元），画在排名走势图上，也写进工作簿：
适用于一个关键词（--seller 用户名 关键字）、列表中的一个分组（--group 分组）或全部关键词
（--all，默认）。内容为其余的全部参数。add 输出新备注的编号；--at 指定本地时间
（默认现在；只给日期时为当天零点）。list 按时间先后列出备注，配置了共享数据库时列出所有机器的
备注（--local：只列本机的）。remove 接受 list 显示的编号，或足以区分的开头几位。备注和搜索一样
发送到共享数据库：能连接时立即发送，否则在下次运行或 shoprank-cli sync 时发送。
</translation>
    </message>
    <message>
        <source>give the keyword, then the note's text; quote a keyword with blanks in it</source>
        <translation>请先给出关键字，再给出备注内容；含空格的关键字请加引号</translation>
    </message>
    <message>
        <source>--group needs the name of a group</source>
        <translation>--group 需要分组名称</translation>
    </message>
    <message>
        <source>--notify takes nothing, or desktop; not "%1"</source>
        <translation>--notify 后面不跟参数，或者跟 desktop；不能是“%1”</translation>
    </message>
    <message>
        <source>the note's text is longer than %1 characters (%2)</source>
        <translation>备注超过 %1 个字（%2）</translation>
    </message>
    <message>
        <source>usage: shoprank-cli parse [--seller NICK] [--layout LAYOUT] [--format F] FILE

Reads a page saved by ShopRank or by a browser (FILE, "-": standard input) and prints what
ShopRank reads from it: its kind, its page count, its items with their ranks, the seller's rows,
and whether it is suspect and why. Fetches nothing and writes no history. The page is read
with the layout in use (shoprank-cli layout show), or with the layout file LAYOUT.
</source>
        <translation>用法：shoprank-cli parse [--seller 用户名] [--layout 格式文件] [--format F] 文件

读取由 ShopRank 或浏览器保存的页面（文件，"-" 表示标准输入），输出 ShopRank 从中读到的内容：
页面类型、总页数、宝贝及其排名、你的店铺所在行，以及是否可疑、原因。不访问网络，也不写历史。
页面按当前页面格式读取（shoprank-cli layout show），或按给出的页面格式文件读取。
</translation>
    </message>
    <message>
        <source>--layout needs a file name</source>
        <translation>--layout 需要文件名</translation>
    </message>
    <message>
        <source>usage: shoprank-cli schedule [show] [--format F]
       shoprank-cli schedule set HH:MM[,HH:MM...] | every Nh  [--group G]
       shoprank-cli schedule off
       shoprank-cli schedule timer on|off

The schedule the window's 定时查询 keeps: every day at set times, or every N hours (1, 2, 3, 4,
6, 8 or 12) from midnight, of all checks or of one group. show says it in words with its next
time, the system timer and, after a blocked run, until when scheduled runs wait. timer on
installs the systemd user timer that runs the checks while the window is closed (as the
window's tick box does); off removes it.
</source>
        <translation>用法：shoprank-cli schedule [show] [--format F]
      shoprank-cli schedule set HH:MM[,HH:MM...] | every Nh  [--group 分组]
      shoprank-cli schedule off
      shoprank-cli schedule timer on|off

窗口“定时查询”中的设置：每天在设定的时间，或从零点起每 N 小时（1、2、3、4、6、8 或 12）查询一次，
查询全部关键词或某个分组。show 用文字说明设置和下次查询时间、系统定时器，以及被拦截后定时查询
等到何时。timer on 安装 systemd 用户定时器，窗口关闭时也查询（与窗口中的勾选框相同）；off 删除它。
</translation>
    </message>
    <message>
        <source>usage: shoprank-cli config export FILE
       shoprank-cli config import [--yes] FILE

Carries the list of checks with their groups, the alert rules, the channels and the schedule
to another machine as one JSON file (see the README). The channels' addresses and secrets are
never in it: import asks for each on a terminal, or reads lines of LABEL&lt;tab&gt;ADDRESS[&lt;tab&gt;
SECRET] from standard input. import says what it will change and asks first, unless --yes.
</source>
        <translation>用法：shoprank-cli config export 文件
      shoprank-cli config import [--yes] 文件

把关键词列表及其分组、提醒规则、提醒渠道和定时查询写成一个 JSON 文件，带到另一台电脑
（见 README）。渠道的地址和密钥从不写入文件：导入时在终端中逐个询问，或从标准输入读取
“名称&lt;制表符&gt;地址[&lt;制表符&gt;密钥]”的行。导入前先列出将改动的内容并询问，除非给出 --yes。
</translation>
    </message>
    <message>
        <source>give --seller once</source>
        <translation>--seller 只能给一次</translation>
    </message>
    <message>
        <source>--label takes a name of 1 to 60 characters, on one line</source>
        <translation>--label 需要 1 到 60 个字的名称，不能换行</translation>
    </message>
    <message>
        <source>--language is zh_CN or en; not "%1"</source>
        <translation>--language 只能是 zh_CN 或 en，不能是“%1”</translation>
    </message>
    <message>
        <source>--%1 takes a number from 1 to %2, or off</source>
        <translation>--%1 需要 1 到 %2 的数字，或 off</translation>
    </message>
    <message>
        <source>--%1 is on or off; not "%2"</source>
        <translation>--%1 只能是 on 或 off，不能是“%2”</translation>
    </message>
    <message>
        <source>--group and --seller pick from the stored list, not from a file</source>
        <translation>--group 和 --seller 从已保存的列表中挑选，不能与文件同用</translation>
    </message>
    <message>
        <source>checks does list, add, remove, import, export or group; not "%1"</source>
        <translation>checks 可用 list、add、remove、import、export 或 group，不能是“%1”</translation>
    </message>
    <message>
        <source>checks group takes the group to move to last</source>
        <translation>checks group 最后一项是要移到的分组</translation>
    </message>
    <message>
        <source>a check is given by its number in the list (shoprank-cli checks list); not "%1"</source>
        <translation>关键词用列表中的编号指定（见 shoprank-cli checks list），不能是“%1”</translation>
    </message>
    <message>
        <source>pick the checks by their numbers, --seller NICK or --from-group G: one of them</source>
        <translation>用编号、--seller 用户名或 --from-group 分组三者之一挑选关键词</translation>
    </message>
    <message>
        <source>usage: shoprank-cli rivals --seller NICK [--popular] [--top N] [--since YYYY-MM-DD] [--format F]
                    KEYWORD

Who holds the first places of the check's searches: the shops of the top N (10 by default, at
most 100) of each search read whole, and which of them entered or left since the search before.
</source>
        <translation>用法：shoprank-cli rivals --seller 用户名 [--popular] [--top N] [--since YYYY-MM-DD] [--format F]
                   关键字

谁占着这个关键词搜索结果的前几名：每次完整读完的搜索中前 N 名（默认 10，最多 100）的店铺，
以及与上一次相比哪些店铺新进、哪些掉出。
</translation>
    </message>
    <message>
        <source>--top takes a number from 1 to 100</source>
        <translation>--top 需要 1 到 100 的数字</translation>
    </message>
    <message>
        <source>usage: shoprank-cli checks list [--group G] [--format F]
       shoprank-cli checks add --seller NICK | --item ID|LINK [--popular] [--group G] KEYWORD
       shoprank-cli checks remove NUMBER | --seller NICK | --item ID [--popular] KEYWORD
       shoprank-cli checks import [--group G] FILE
       shoprank-cli checks export [--group G]
       shoprank-cli checks group NUMBER... | --seller NICK | --from-group G  GROUP

The stored list of checks, which the window's 我的关键词 shows and shoprank-cli batch runs
without a file. import reads a batch file ("-": standard input) and adds the checks not
listed yet; export prints the list in the same format. group moves checks to GROUP ("" for
none): those numbered, those of a shop, or those of another group.

--item tracks one item (宝贝) by its number or its link (item.htm?id=NUMBER): its rank is where
that item appears, whatever its title or shop became. It is kept as "item:NUMBER" where a
shop's nick would be, and --seller item:NUMBER names it too (trend, rivals, notes, batch files).
</source>
        <translation>用法：shoprank-cli checks list [--group 分组] [--format F]
      shoprank-cli checks add --seller 用户名 | --item 编号|链接 [--popular] [--group 分组] 关键字
      shoprank-cli checks remove 编号 | --seller 用户名 | --item 编号 [--popular] 关键字
      shoprank-cli checks import [--group 分组] 文件
      shoprank-cli checks export [--group 分组]
      shoprank-cli checks group 编号... | --seller 用户名 | --from-group 分组  新分组

已保存的关键词列表：窗口的“我的关键词”显示它，shoprank-cli batch 不给文件时执行它。
import 读取 batch 文件（"-" 表示标准输入），把列表中还没有的加进去；export 以同样的格式输出列表。
group 把关键词移到新分组（"" 表示不分组）：按编号、按店铺或按原来的分组挑选。

--item 按编号或链接（item.htm?id=编号）跟踪一个宝贝：它的排名就是这个宝贝出现的位置，不管它的标题或店铺
怎么变。它以 "item:编号" 保存在店铺用户名的位置，--seller item:编号 也指它（trend、rivals、notes、batch 文件）。
</translation>
    </message>
    <message>
        <source>usage: shoprank-cli alerts channels [list] [--format F]
       shoprank-cli alerts channels add dingtalk|wecom|webhook|desktop --label L [--group G]
                    [--seller NICK]... [--language zh_CN|en] [FILE]
       shoprank-cli alerts channels remove L
       shoprank-cli alerts test L
       shoprank-cli alerts rules [show] [--format F]
       shoprank-cli alerts rules set [--group G] [--top N|off] [--moved N|off] [--found on|off]
                    [--lost on|off] [--failed on|off] [--rivals N|off] [--price-cut N|off]

The alert channels and rules the window's 提醒设置 keeps. add reads the robot's address, and on
a second line DingTalk's signing secret, from FILE or standard input, never from an argument;
they are kept in the desktop's keyring, else secrets.json (readable by you only). A channel
tells of every check, or of one group (--group) and of some shops (--seller, once per shop), in
its language (--language, Chinese by default). test sends it a short message and says what it
answered. rules set changes the rules given, of all checks or of one group; --rivals N tells when
a shop entered or left the first N places, --price-cut N when a tracked shop cut the price of
an item in the check's search by N percent or more (both off by default).
</source>
        <translation>用法：shoprank-cli alerts channels [list] [--format F]
      shoprank-cli alerts channels add dingtalk|wecom|webhook|desktop --label 名称 [--group 分组]
                   [--seller 用户名]... [--language zh_CN|en] [文件]
      shoprank-cli alerts channels remove 名称
      shoprank-cli alerts test 名称
      shoprank-cli alerts rules [show] [--format F]
      shoprank-cli alerts rules set [--group 分组] [--top N|off] [--moved N|off] [--found on|off]
                   [--lost on|off] [--failed on|off] [--rivals N|off] [--price-cut N|off]

窗口“提醒设置”中的提醒渠道和规则。add 从文件或标准输入读取机器人地址（钉钉的加签密钥在第二行），
从不从命令行参数读取；它们保存在桌面的密钥环中，否则保存在只有你能读的 secrets.json。
一个渠道可以接收全部关键词，或只接收某个分组（--group）和某些店铺（--seller，每个店铺给一次）的消息，
用它自己的语言（--language，默认中文）。test 发一条测试消息，并说明对方的回答。
rules set 修改给出的规则，适用于全部关键词或某个分组；--rivals N 在有店铺新进或掉出前 N 名时提醒，
--price-cut N 在跟踪的店铺把关键词搜索中某个宝贝降价 N% 及以上时提醒（都默认关闭）。
</translation>
    </message>
    <message>
        <source>give --seller NICK or --item ID, not both</source>
        <translation>请给出 --seller 用户名 或 --item 编号，不要同时给出</translation>
    </message>
    <message>
        <source>--item takes an item's number or its link with ?id=NUMBER</source>
        <translation>--item 需要宝贝的编号，或带 ?id=编号 的宝贝链接</translation>
    </message>
    <message>
        <source>--seller NICK or --item ID is required: the shop or the item to look for</source>
        <translation>需要 --seller 用户名 或 --item 编号：要查找的店铺或宝贝</translation>
    </message>
    <message>
        <source>usage: shoprank-cli track [list] [--format F]
       shoprank-cli track add NICK
       shoprank-cli track remove NICK

The shops tracked beside every check, as the window's 跟踪此店铺 keeps them: each
search keeps their rows whatever their rank, 排名走势 draws them, and --price-cut
watches their prices.
</source>
        <translation>用法：shoprank-cli track [list] [--format F]
      shoprank-cli track add 用户名
      shoprank-cli track remove 用户名

每次查询都一起跟踪的店铺，与窗口的“跟踪此店铺”相同：每次搜索都保存它们的排名行，不管排名多少；
排名走势会画出它们，--price-cut 会关注它们的价格。
</translation>
    </message>
    <message>
        <source>track does list, add NICK or remove NICK</source>
        <translation>track 可以 list、add 用户名 或 remove 用户名</translation>
    </message>
    <message>
        <source>usage: shoprank-cli session signin
       shoprank-cli session set [FILE]
       shoprank-cli session export FILE
       shoprank-cli session import FILE
       shoprank-cli session show
       shoprank-cli session clear

The marketplace answers searches to signed-in visitors. signin opens the marketplace's sign-in
page in ShopRank's own browser: scan its code with the marketplace's phone app. Without a
display the page is written as a picture (its path is printed) and the command waits until the
code is scanned, or 5 minutes. export writes the session to FILE (readable by you only) and
import reads one, to move it from a desktop to a server. set reads your browser's cookies for
the marketplace from FILE or standard input instead: the Cookie header of a search page (from the
browser's developer tools) or a cookies.txt file. They are kept like the alert robots' secrets
(the desktop's keyring, else secrets.json, readable by you only) and sent only to the search
host of the layout. show tells whether a session is set and when a page last accepted it,
never its value; clear forgets it.
</source>
        <translation>用法：shoprank-cli session signin
      shoprank-cli session set [文件]
      shoprank-cli session export 文件
      shoprank-cli session import 文件
      shoprank-cli session show
      shoprank-cli session clear

网店只回答已登录访客的搜索。signin 在 ShopRank 自己的浏览器中打开网店的登录页：用网店的手机应用
扫描页面上的二维码。没有显示器时，登录页保存为图片（打印其路径），命令等待扫码，最多 5 分钟。
export 把登录信息写入文件（仅你可读），import 读入这样的文件，用于从电脑搬到服务器。set 则从文件
或标准输入读取浏览器中网店的 Cookie：搜索页的 Cookie 请求头（来自浏览器的开发者工具）或
cookies.txt 文件。它们像提醒机器人的密钥一样保存（桌面密钥环，否则为仅你可读的 secrets.json），
只发送到页面格式的搜索主机。show 说明是否已设置登录信息以及结果页最近一次接受它的时间，
从不显示其值；clear 删除它。
</translation>
    </message>
    <message>
        <source>session export writes a file, never standard output</source>
        <translation>session export 只写入文件，从不写到标准输出</translation>
    </message>
    <message>
        <source>session does signin, set [FILE], import FILE, export FILE, show or clear</source>
        <translation>session 可用 signin、set [文件]、import 文件、export 文件、show 或 clear</translation>
    </message>
    <message>
        <source>usage: shoprank-cli layout show
       shoprank-cli layout check FILE
       shoprank-cli layout update
       shoprank-cli layout history
       shoprank-cli layout use VERSION

A layout says how the marketplace is searched and how its pages are read. show prints the
layout in use and why: layout= in shoprank.conf, else layout.json in the data folder, else the
newest one adopted from the layout feed (layout_feed=), else the built-in one; it is the
starting point for a new one. check reads FILE as a layout and names the field that is wrong.
update looks at the layout feed now: a newer signed layout is used once it reads the pages the
one in use could not. history lists the layouts adopted from the feed and those refused; use
goes back to one of them (0: the built-in one). Exit status: 0 done, 1 refused, 2 a wrong
argument, 3 the feed could not be reached.
</source>
        <translation>用法：shoprank-cli layout show
      shoprank-cli layout check 文件
      shoprank-cli layout update
      shoprank-cli layout history
      shoprank-cli layout use 版本

页面格式说明如何在市场上搜索、如何读取它的页面。show 显示正在使用的页面格式及原因：shoprank.conf 的
layout=，否则数据文件夹中的 layout.json，否则从页面格式源采用的最新版本（layout_feed=），否则内置格式；
可作为新格式的起点。check 把文件当作页面格式读取，并指出哪个字段有误。update 立即查看页面格式源：
签名的新版本只有在读得出当前格式读不出的页面后才会使用。history 列出从格式源采用的和被拒绝的格式；
use 回到其中一个（0：内置格式）。退出状态：0 完成，1 被拒绝，2 参数有误，3 无法连接格式源。
</translation>
    </message>
    <message>
        <source>layout use takes a version number (0: the built-in layout)</source>
        <translation>layout use 需要一个版本号（0：内置格式）</translation>
    </message>
    <message>
        <source>layout does show, check FILE, update, history or use VERSION</source>
        <translation>layout 可用 show、check 文件、update、history 或 use 版本</translation>
    </message>
    <message>
        <source>the channel tells of the checks of group G only; rules set: the rules of group G</source>
        <translation>渠道只提醒分组 G 的关键词；rules set：分组 G 的规则</translation>
    </message>
    <message>
        <source>the channel tells of this shop (once per shop)</source>
        <translation>渠道提醒该店铺（每个店铺写一次）</translation>
    </message>
    <message>
        <source>when a check enters or leaves the first N places</source>
        <translation>关键词进入或跌出前 N 名时</translation>
    </message>
    <message>
        <source>usage: shoprank-cli batch [options] [FILE]

Runs the checks of FILE ("-": standard input), one after another: one check a line, keyword and
seller nick and optionally "popular", separated by tabs; lines starting with # and blank lines
are skipped. Without FILE, the stored list of checks (shoprank-cli checks, the window's
我的关键词) is run. Prints one summary line per check.
</source>
        <translation>用法：shoprank-cli batch [选项] [文件]

依次执行文件（"-" 表示标准输入）中的各项查询：每行一项，关键字、用户名，可再加 "popular"，
以制表符分隔；以 # 开头的行和空行略过。不给文件时，执行已保存的关键词列表（shoprank-cli checks，
窗口中的“我的关键词”）。每项查询输出一行摘要。
</translation>
    </message>
    <message>
        <source>of the stored list, only the checks of group G</source>
        <translation>已保存的列表中只执行分组 G 的关键词</translation>
    </message>
    <message>
        <source>of the stored list, only the checks of shop NICK</source>
        <translation>已保存的列表中只执行该店铺的关键词</translation>
    </message>
    <message>
        <source>table (default), csv or json (one JSON object a line)</source>
        <translation>table（默认）、csv 或 json（每行一个 JSON 对象）</translation>
    </message>
    <message>
        <source>Exit status: 0 every seller found, 1 some not found, 3 some check failed (the others still ran),
4 some seller not found where a page could not be read right; 2 bad arguments or a malformed
line; 130 or 143 when interrupted. A message that could not be sent does not change it.
</source>
        <translation>退出状态：0 每个店铺都找到，1 有的没找到，3 有查询失败（其他照常执行），
4 有店铺没找到且有页面无法完整识别；2 参数错误或有格式不对的行；被中断时为 130 或 143。
消息没能发出不影响退出状态。
</translation>
    </message>
    <message>
        <source>the group of the checks added or imported, or of those listed or exported</source>
        <translation>添加或导入的关键词所属分组，或只列出、导出该分组</translation>
    </message>
    <message>
        <source>group: the checks of group G</source>
        <translation>group：分组 G 的关键词</translation>
    </message>
    <message>
        <source>NICK</source>
        <translation>用户名</translation>
    </message>
    <message>
        <source>the shop's nick, exactly as the marketplace writes it</source>
        <translation>店铺的用户名，与淘宝上写法完全一致</translation>
    </message>
    <message>
        <source>ID|LINK</source>
        <translation>编号|链接</translation>
    </message>
    <message>
        <source>an item by its number or its link (item.htm?id=NUMBER), in place of a shop</source>
        <translation>按编号或链接（item.htm?id=编号）指定一个宝贝，代替店铺</translation>
    </message>
    <message>
        <source>search the popular-items ordering (人气宝贝)</source>
        <translation>搜索人气宝贝排序</translation>
    </message>
    <message>
        <source>HOST:PORT</source>
        <translation>主机:端口</translation>
    </message>
    <message>
        <source>the marketplace's search host (default: the layout's, s.taobao.com built in)</source>
        <translation>淘宝的搜索主机（默认：页面格式中的主机，内置为 s.taobao.com）</translation>
    </message>
    <message>
        <source>stop after N pages (default: all)</source>
        <translation>最多读 N 页（默认：全部）</translation>
    </message>
    <message>
        <source>table (default), csv or json</source>
        <translation>table（默认）、csv 或 json</translation>
    </message>
    <message>
        <source>begin CSV with a UTF-8 byte-order mark, for Excel and WPS</source>
        <translation>CSV 开头加 UTF-8 字节序标记，便于 Excel 和 WPS 打开</translation>
    </message>
    <message>
        <source>FILE</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>the history file (GBK, the window's format); without it history.txt in the
data folder: beside the program when a file can be made there, else
~/.local/share/ShopRank. The database and pages/ go beside the history.</source>
        <translation>历史文件（GBK，与窗口相同的格式）；不指定时为数据文件夹中的 history.txt：
程序所在文件夹可写时就在那里，否则在 ~/.local/share/ShopRank。
数据库和 pages/ 与历史文件放在一起。</translation>
    </message>
    <message>
        <source>the rank database (default: shoprank.sqlite beside the history)</source>
        <translation>排名数据库（默认：历史文件旁的 shoprank.sqlite）</translation>
    </message>
    <message>
        <source>the shared store, postgresql://user@host:port/dbname[?sslmode=require]
(default: central= in shoprank.conf beside the history)</source>
        <translation>共享数据库，postgresql://用户@主机:端口/数据库[?sslmode=require]
（默认：历史文件旁 shoprank.conf 中的 central=）</translation>
    </message>
    <message>
        <source>this machine's database only, even when a shared store is configured</source>
        <translation>只读本机数据库，即使配置了共享数据库</translation>
    </message>
    <message>
        <source>only what came from that day on</source>
        <translation>只包含该日期起的内容</translation>
    </message>
    <message>
        <source>the checks of group G only</source>
        <translation>只包含分组 G 的关键词</translation>
    </message>
    <message>
        <source>read with the layout file FILE instead of the layout in use</source>
        <translation>用页面格式文件读取，代替正在使用的页面格式</translation>
    </message>
    <message>
        <source>every row of every check too</source>
        <translation>同时输出每项查询的所有行</translation>
    </message>
    <message>
        <source>only the checks whose place in the file (counting from 0) modulo N is K-1</source>
        <translation>只执行在文件中序号（从 0 数）除以 N 余 K-1 的查询</translation>
    </message>
    <message>
        <source>only the checks that moved (see --threshold), were newly found, lost, could
not be told or failed; nothing at all when none did</source>
        <translation>只输出有变动（见 --threshold）、新进、掉出、无法确定或失败的查询；
都没有时什么也不输出</translation>
    </message>
    <message>
        <source>how many places count as a move (default 1)</source>
        <translation>变动多少名才算变动（默认 1）</translation>
    </message>
    <message>
        <source>[desktop]</source>
        <translation>[desktop]</translation>
    </message>
    <message>
        <source>after the run, one message of what moved to the alert channels set up in
the window (提醒设置), by its rules; what cannot be sent waits for the
next run. --notify desktop: the same as a desktop notification</source>
        <translation>查询完成后，按窗口中“提醒设置”的规则，把有变动的关键词汇总成一条消息，
发到那里设置的提醒渠道；没能发出的留到下次一起发。--notify desktop：同上，但以桌面通知发出</translation>
    </message>
    <message>
        <source>a run of the schedule (the systemd timer, cron): after the marketplace
blocked a run it waits, 30 minutes and longer, and says until when</source>
        <translation>定时查询（systemd 定时器、cron）：淘宝拦截过上一次查询后，先等待 30 分钟或更久，
并说明等到何时</translation>
    </message>
    <message>
        <source>the workbook (.xlsx); a file of that name is replaced once the new one is whole</source>
        <translation>工作簿（.xlsx）；同名文件在新工作簿完整写好后才被替换</translation>
    </message>
    <message>
        <source>TIME</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>the note's local time, YYYY-MM-DD or YYYY-MM-DDTHH:MM (default: now)</source>
        <translation>备注的本地时间，YYYY-MM-DD 或 YYYY-MM-DDTHH:MM（默认：现在）</translation>
    </message>
    <message>
        <source>a note on every check (the default)</source>
        <translation>备注适用于全部关键词（默认）</translation>
    </message>
    <message>
        <source>the channel's name</source>
        <translation>渠道名称</translation>
    </message>
    <message>
        <source>the language of the channel's messages (default: Chinese)</source>
        <translation>渠道消息的语言（默认：中文）</translation>
    </message>
    <message>
        <source>the first N places</source>
        <translation>前 N 名</translation>
    </message>
    <message>
        <source>when a rank moved by N places or more</source>
        <translation>排名变动 N 名或以上时</translation>
    </message>
    <message>
        <source>when a shop entered or left the first N places (off by default)</source>
        <translation>有店铺进入或跌出前 N 名时（默认关闭）</translation>
    </message>
    <message>
        <source>when a tracked shop cut a price by N percent or more (off by default)</source>
        <translation>跟踪的店铺降价 N% 或以上时（默认关闭）</translation>
    </message>
    <message>
        <source>when a shop is found that was not before</source>
        <translation>之前没找到的店铺新进时</translation>
    </message>
    <message>
        <source>when a shop is no longer found</source>
        <translation>店铺掉出时</translation>
    </message>
    <message>
        <source>when a check failed or could not be told</source>
        <translation>查询失败或无法确定时</translation>
    </message>
    <message>
        <source>change without asking first</source>
        <translation>不先询问，直接修改</translation>
    </message>
    <message>
        <source>the checks of group G</source>
        <translation>分组 G 的关键词</translation>
    </message>
    <message>
        <source>print the program's version</source>
        <translation>显示版本</translation>
    </message>
    <message>
        <source>print this text</source>
        <translation>显示本说明</translation>
    </message>
    <message>
        <source>Options:</source>
        <translation>选项：</translation>
    </message>
    <message>
        <source>update: the host a fresh search tries a newer layout on</source>
        <translation>update：试用新页面格式时搜索的主机</translation>
    </message>
    <message>
        <source>a note on one check: NICK and the keyword before the text</source>
        <translation>备注适用于一个关键词：用户名，文字前先写关键字</translation>
    </message>
    <message>
        <source>a note on the checks of group G</source>
        <translation>备注适用于分组 G 的关键词</translation>
    </message>
    <message>
        <source>usage: shoprank-cli report -o FILE.xlsx [--group G] [--since YYYY-MM-DD] [--local] [NUMBER...]
       shoprank-cli report -o FILE.xlsx [--since YYYY-MM-DD] [--local] --seller NICK [--popular] KEYWORD...

Writes the rank database as an Excel workbook: an overview of the checks, every search, the notes,
and a line chart per check with the tracked shops beside it. Which checks: the whole list (without
a list, every check in the database); with --group G, the checks of that group; NUMBER..., the
checks of those numbers in the list (shoprank-cli checks list); --seller NICK KEYWORD..., those
keywords of NICK, listed or not.
</source>
        <translation>用法：shoprank-cli report -o 文件.xlsx [--group 分组] [--since YYYY-MM-DD] [--local] [编号...]
      shoprank-cli report -o 文件.xlsx [--since YYYY-MM-DD] [--local] --seller 用户名 [--popular] 关键字...

把排名数据库写成 Excel 工作簿：关键词总览、每一次搜索、备注，以及每个关键词一张折线图，
跟踪的店铺画在旁边。包含哪些关键词：整个关键词列表（没有列表时为数据库中的全部关键词）；
--group 分组：该分组的关键词；编号...：列表中这些编号的关键词（见 shoprank-cli checks list）；
--seller 用户名 关键字...：该用户名的这些关键字，不论是否在列表中。
</translation>
    </message>
    <message>
        <source>with KEYWORD...: those keywords of the shop, listed or not</source>
        <translation>加上关键字...：该店铺的这些关键字，不论是否在列表中</translation>
    </message>
    <message>
        <source>only the searches and notes from that day on; the overview still looks at all</source>
        <translation>只包含该日期起的搜索和备注；总览仍按全部搜索计算</translation>
    </message>
    <message>
        <source>Reads the shared store when one is configured (every machine's searches and notes), with this
machine's list and tracked shops. Exit status: 0 written, 2 bad arguments, 3 the database could not
be read or the workbook could not be written.
</source>
        <translation>配置了共享数据库时读取共享数据库（所有机器的搜索和备注），关键词列表和跟踪的店铺取自本机。
退出状态：0 已写入，2 参数错误，3 无法读取数据库或无法写入工作簿。
</translation>
    </message>
    <message>
        <source>the shops of the first N places (10 by default, at most 100)</source>
        <translation>前 N 名的店铺（默认 10，最多 100）</translation>
    </message>
    <message>
        <source>set: the checks of group G only</source>
        <translation>set：只查询分组 G 的关键词</translation>
    </message>
    <message>
        <source>usage: shoprank-cli [options] --seller NICK KEYWORD
       shoprank-cli batch|checks|trend|changes|report|notes|parse|sync|layout|session ...
       (shoprank-cli COMMAND --help)

Fetches every result page of KEYWORD from the marketplace, prints every item with its rank, and
tells where the shop NICK stands and how that moved since the last check.
</source>
        <translation>用法：shoprank-cli [选项] --seller 用户名 关键字
      shoprank-cli batch|checks|trend|changes|report|notes|parse|sync|layout|session ...
      （shoprank-cli 命令 --help）

从淘宝取回关键字的每一页搜索结果，列出每个宝贝及其排名，并说明店铺所在排名以及与上次相比的变化。
</translation>
    </message>
    <message>
        <source>Exit status: 0 the shop was found, 1 it was not, 2 bad arguments, 3 a page could not be fetched or
was no result page, 4 not found where a page could not be read right (no verdict), 130 or 143
when interrupted by Ctrl-C or SIGTERM.
</source>
        <translation>退出状态：0 找到店铺，1 没找到，2 参数错误，3 有页面无法获取或不是搜索结果页，
4 没找到但有页面无法完整识别（无法确定），被 Ctrl-C 或 SIGTERM 中断时为 130 或 143。
</translation>
    </message>
    <message>
        <source>the search host the session is for (default: the layout's)</source>
        <translation>登录状态所属的搜索主机（默认：页面格式中的主机）</translation>
    </message>
    <message>
        <source>of the stored list, only the checks searched on that device</source>
        <translation>已保存的列表中只执行该设备上的关键词</translation>
    </message>
    <message>
        <source>the buyers' device searched on: computer (the default) or phone (无线端)</source>
        <translation>搜索所用的买家设备：computer（电脑，默认）或 phone（手机，无线端）</translation>
    </message>
    <message>
        <source>--device is computer or phone; not "%1"</source>
        <translation>--device 可用 computer 或 phone；不能是“%1”</translation>
    </message>
</context>
<context>
    <name>ConfigCommand</name>
    <message>
        <source>shoprank-cli: config does export FILE or import FILE
</source>
        <translation>shoprank-cli：config 可用 export 文件 或 import 文件
</translation>
    </message>
    <message>
        <source>%1 checks, %2 channels (without their addresses), the rules and the schedule written to %3
</source>
        <translation>已把 %1 个关键词、%2 个提醒渠道（不含地址）、提醒规则和定时查询写入 %3
</translation>
    </message>
    <message>
        <source>nothing to change: this machine keeps the same
</source>
        <translation>无需改动：本机设置与文件相同
</translation>
    </message>
    <message>
        <source>importing %1 will change:
</source>
        <translation>导入 %1 将改动：
</translation>
    </message>
    <message>
        <source>shoprank-cli: nothing changed; give --yes to import without being asked
</source>
        <translation>shoprank-cli：未做改动；加 --yes 可不经询问直接导入
</translation>
    </message>
    <message>
        <source>Import? [y/N] </source>
        <translation>导入吗？[y/N] </translation>
    </message>
    <message>
        <source>nothing changed
</source>
        <translation>未做改动
</translation>
    </message>
    <message>
        <source>%1: the robot's address (Enter to keep this machine's, or none): </source>
        <translation>%1：机器人地址（直接回车则保留本机的，或留空）：</translation>
    </message>
    <message>
        <source>%1: its signing secret (Enter for none): </source>
        <translation>%1：加签密钥（没有就直接回车）：</translation>
    </message>
    <message>
        <source>imported; the schedule's system timer follows when you run shoprank-cli schedule timer on
</source>
        <translation>已导入；运行 shoprank-cli schedule timer on 后，系统定时器按导入的定时查询执行
</translation>
    </message>
</context>
<context>
    <name>ConfigFile</name>
    <message>
        <source>group %1</source>
        <translation>分组 %1</translation>
    </message>
    <message>
        <source>shops %1</source>
        <translation>店铺 %1</translation>
    </message>
    <message>
        <source>not JSON: %1 at byte %2</source>
        <translation>不是 JSON：第 %2 字节处%1</translation>
    </message>
    <message>
        <source>no ShopRank settings file ("shoprank_config": 1)</source>
        <translation>不是 ShopRank 设置文件（缺少 "shoprank_config": 1）</translation>
    </message>
    <message>
        <source>checks[%1].mode is normal or popular</source>
        <translation>checks[%1].mode 只能是 normal 或 popular</translation>
    </message>
    <message>
        <source>channels[%1] needs a label and a kind (dingtalk, wecom, webhook, desktop)</source>
        <translation>channels[%1] 需要 label 和 kind（dingtalk、wecom、webhook、desktop）</translation>
    </message>
    <message>
        <source>channels[%1].language is zh_CN or en</source>
        <translation>channels[%1].language 只能是 zh_CN 或 en</translation>
    </message>
    <message>
        <source>channels[%1]: the label “%2” is there twice</source>
        <translation>channels[%1]：名称“%2”出现了两次</translation>
    </message>
    <message>
        <source>%1 checks added to the list</source>
        <translation>列表新增 %1 个关键词</translation>
    </message>
    <message>
        <source>%1 checks listed already change their group</source>
        <translation>已在列表中的 %1 个关键词改换分组</translation>
    </message>
    <message>
        <source>the alert rules are replaced</source>
        <translation>提醒规则被替换</translation>
    </message>
    <message>
        <source>channel added: %1</source>
        <translation>新增提醒渠道：%1</translation>
    </message>
    <message>
        <source>channel changed: %1</source>
        <translation>修改提醒渠道：%1</translation>
    </message>
    <message>
        <source>the schedule becomes: %1</source>
        <translation>定时查询改为：%1</translation>
    </message>
    <message>
        <source>off</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>%1 has no address yet: enter it in 提醒设置 or with shoprank-cli alerts channels add</source>
        <translation>%1 还没有地址：请在“提醒设置”中或用 shoprank-cli alerts channels add 填写</translation>
    </message>
    <message>
        <source>checks[%1] is the same check as an earlier one, in another group (%2, %3)</source>
        <translation>checks[%1] 与前面的一个关键词相同，但分组不同（%2、%3）</translation>
    </message>
    <message>
        <source>1 check added to the list</source>
        <translation>列表新增 1 个关键词</translation>
    </message>
    <message>
        <source>1 check listed already changes its group</source>
        <translation>已在列表中的 1 个关键词改换分组</translation>
    </message>
    <message>
        <source>checks[%1].device is computer or phone</source>
        <translation>checks[%1].device 只能是 computer 或 phone</translation>
    </message>
</context>
<context>
    <name>Counts</name>
    <message>
        <source>up %1 · new %2 · down %3 · lost %4 · failed/could not tell %5</source>
        <translation>上升 %1 · 新进 %2 · 下降 %3 · 掉出 %4 · 失败/无法确定 %5</translation>
    </message>
    <message>
        <source>%1 keywords · %2</source>
        <translation>共 %1 个关键词 · %2</translation>
    </message>
</context>
<context>
    <name>DesktopNotifier</name>
    <message>
        <source>There is no desktop session bus here (DBUS_SESSION_BUS_ADDRESS is not set), so no desktop notification can be shown.</source>
        <translation>这里没有桌面会话总线（未设置 DBUS_SESSION_BUS_ADDRESS），不能显示桌面通知。</translation>
    </message>
    <message>
        <source>The desktop session bus cannot be reached, so no desktop notification can be shown: %1</source>
        <translation>无法连接桌面会话总线，不能显示桌面通知：%1</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>No notification service runs on the desktop session bus: %1</source>
        <translation>桌面会话总线上没有运行通知服务：%1</translation>
    </message>
    <message>
        <source>The desktop's notification service did not show it: %1</source>
        <translation>桌面通知服务未显示该通知：%1</translation>
    </message>
</context>
<context>
    <name>Digest</name>
    <message>
        <source>could not tell</source>
        <translation>无法确定</translation>
    </message>
    <message>
        <source>could not tell: %1</source>
        <translation>无法确定：%1</translation>
    </message>
    <message>
        <source>search failed</source>
        <translation>查询失败</translation>
    </message>
    <message>
        <source>search failed: %1</source>
        <translation>查询失败：%1</translation>
    </message>
    <message>
        <source>no longer found</source>
        <translation>不再找到</translation>
    </message>
    <message>
        <source>newly found</source>
        <translation>新找到</translation>
    </message>
    <message>
        <source>left the top %1</source>
        <translation>跌出前 %1 名</translation>
    </message>
    <message>
        <source>entered the top %1</source>
        <translation>进入前 %1 名</translation>
    </message>
    <message>
        <source>moved %1 or more places</source>
        <translation>变动 %1 名及以上</translation>
    </message>
    <message>
        <source>; </source>
        <translation>；</translation>
    </message>
    <message>
        <source>A kept message has an item without a keyword or status.</source>
        <translation>保留的消息中有一项缺少关键词或状态。</translation>
    </message>
    <message numerus="yes">
        <source>…and %n more</source>
        <translation>
            <numerusform>…及另外 %n 项</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 %2: %3 (%4)</source>
        <translation>%1 %2：%3（%4）</translation>
    </message>
    <message>
        <source> (from the run at %1)</source>
        <translation>（%1 那次未能发出）</translation>
    </message>
    <message>
        <source>A kept message cannot be read: %1</source>
        <translation>无法读取保留的消息：%1</translation>
    </message>
    <message numerus="yes">
        <source>ShopRank: %n keyword(s) changed rank (%1)</source>
        <translation>
            <numerusform>ShopRank：%n 个关键词排名变化（%1）</numerusform>
        </translation>
    </message>
    <message>
        <source> (from the run at %1; it may have come already)</source>
        <translation>（%1 那次未能确认送达，可能重复）</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1：%2</translation>
    </message>
    <message>
        <source>Shop %1</source>
        <translation>店铺 %1</translation>
    </message>
    <message>
        <source>new in the top %1: %2</source>
        <translation>新进前 %1：%2</translation>
    </message>
    <message>
        <source>left it: %1</source>
        <translation>掉出：%1</translation>
    </message>
    <message>
        <source>%1 cut its price %2</source>
        <translation>%1 降价 %2</translation>
    </message>
    <message>
        <source>Items</source>
        <translation>宝贝</translation>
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
    <message>
        <source>the page went to an address outside the marketplace's: refused</source>
        <translation>页面要转到网店以外的地址：已拒绝</translation>
    </message>
    <message>
        <source>no browser could be started (install chromium, or Chrome or Edge)</source>
        <translation>无法启动浏览器（请安装 chromium、Chrome 或 Edge）</translation>
    </message>
</context>
<context>
    <name>FileLock</name>
    <message>
        <source>%1, pid %2 on %3</source>
        <translation>%1，进程 %2，主机 %3</translation>
    </message>
    <message>
        <source>%1, pid %2</source>
        <translation>%1，进程 %2</translation>
    </message>
    <message>
        <source>no lock file can be made in "%1": no permission</source>
        <translation>无法在 "%1" 中创建锁文件：没有权限</translation>
    </message>
    <message>
        <source>the lock file %1 cannot be made: the folder %2 does not exist</source>
        <translation>无法创建锁文件 %1：文件夹 %2 不存在</translation>
    </message>
    <message>
        <source>the lock file %1 cannot be made (is the disk full?)</source>
        <translation>无法创建锁文件 %1（磁盘满了吗？）</translation>
    </message>
    <message>
        <source>its lock file %1 does not say whose it is</source>
        <translation>它的锁文件 %1 没有写明属于谁</translation>
    </message>
    <message>
        <source>another program (%1) holds it</source>
        <translation>另一个程序（%1）正在使用它</translation>
    </message>
</context>
<context>
    <name>HistoryList</name>
    <message>
        <source>another program (%1) kept the file locked too long</source>
        <translation>另一个程序（%1）锁定该文件的时间过长</translation>
    </message>
    <message>
        <source>another program kept the file locked too long</source>
        <translation>另一个程序锁定该文件的时间过长</translation>
    </message>
</context>
<context>
    <name>Layout</name>
    <message>
        <source>%1: a usable layout
</source>
        <translation>%1：页面格式可用
</translation>
    </message>
    <message>
        <source>the layout in use: %1
</source>
        <translation>当前页面格式：%1
</translation>
    </message>
    <message>
        <source>is no field of a layout</source>
        <translation>不是页面格式的字段</translation>
    </message>
    <message>
        <source>is missing</source>
        <translation>缺少</translation>
    </message>
    <message>
        <source>must be an object</source>
        <translation>须为对象</translation>
    </message>
    <message>
        <source>must be a text that is not empty</source>
        <translation>须为非空文本</translation>
    </message>
    <message>
        <source>holds a NUL character</source>
        <translation>含有 NUL 字符</translation>
    </message>
    <message>
        <source>holds a character GBK cannot hold: %1</source>
        <translation>含有 GBK 无法表示的字符：%1</translation>
    </message>
    <message>
        <source>is no path (write it as items.list[*].shop.nick)</source>
        <translation>不是路径（写法如 items.list[*].shop.nick）</translation>
    </message>
    <message>
        <source>must be a list of texts</source>
        <translation>须为文本列表</translation>
    </message>
    <message>
        <source>must be http or https</source>
        <translation>须为 http 或 https</translation>
    </message>
    <message>
        <source>must be a host name such as s.example.com</source>
        <translation>须为主机名，如 s.example.com</translation>
    </message>
    <message>
        <source>must be a path such as /search</source>
        <translation>须为路径，如 /search</translation>
    </message>
    <message>
        <source>must be a parameter name such as q</source>
        <translation>须为参数名，如 q</translation>
    </message>
    <message>
        <source>must be a parameter name such as s</source>
        <translation>须为参数名，如 s</translation>
    </message>
    <message>
        <source>must be a parameter and its value such as tab=coefp</source>
        <translation>须为参数及其值，如 tab=coefp</translation>
    </message>
    <message>
        <source>must be a whole number from 1 to 1000</source>
        <translation>须为 1 到 1000 的整数</translation>
    </message>
    <message>
        <source>must be gbk or utf-8</source>
        <translation>须为 gbk 或 utf-8</translation>
    </message>
    <message>
        <source>must be a script variable's name such as pageData</source>
        <translation>须为脚本变量名，如 pageData</translation>
    </message>
    <message>
        <source>is missing (or give item_count, the number of items in all)</source>
        <translation>缺少（或给出 item_count，即商品总数）</translation>
    </message>
    <message>
        <source>must be markers, embedded or json</source>
        <translation>须为 markers、embedded 或 json</translation>
    </message>
    <message>
        <source>is missing (or give fields.id and link_from_id)</source>
        <translation>缺少（或给出 fields.id 和 link_from_id）</translation>
    </message>
    <message>
        <source>must be a web address holding {id}</source>
        <translation>须为含有 {id} 的网址</translation>
    </message>
    <message>
        <source>is missing: the items have no link field</source>
        <translation>缺少：商品没有链接字段</translation>
    </message>
    <message>
        <source>must be a list of HTTP statuses such as [403, 429]</source>
        <translation>须为 HTTP 状态码列表，如 [403, 429]</translation>
    </message>
    <message>
        <source>must be an HTTP status from 300 to 599</source>
        <translation>须为 300 到 599 的 HTTP 状态码</translation>
    </message>
    <message>
        <source>not JSON: %1 at byte %2</source>
        <translation>不是 JSON：%1（第 %2 字节）</translation>
    </message>
    <message>
        <source>not a JSON object</source>
        <translation>不是 JSON 对象</translation>
    </message>
    <message>
        <source>layout file %1: %2</source>
        <translation>页面格式文件 %1：%2</translation>
    </message>
    <message>
        <source>has a port outside 1 to 65535</source>
        <translation>的端口不在 1 到 65535 之间</translation>
    </message>
    <message>
        <source>must not be the keyword's parameter</source>
        <translation>不能与关键字的参数同名</translation>
    </message>
    <message>
        <source>must not set the keyword's or the offset's parameter</source>
        <translation>不能设置关键字或翻页的参数</translation>
    </message>
    <message>
        <source>must be direct or browser</source>
        <translation>必须是 direct 或 browser</translation>
    </message>
    <message>
        <source>is only for a layout with "fetch": "browser"</source>
        <translation>仅用于 "fetch": "browser" 的页面格式</translation>
    </message>
    <message>
        <source>must be a whole number of milliseconds from 100 to 120000</source>
        <translation>必须是 100 到 120000 之间的整数毫秒</translation>
    </message>
    <message>
        <source>must be a path on the search host such as /api/search</source>
        <translation>必须是搜索主机上的路径，例如 /api/search</translation>
    </message>
    <message>
        <source>needs "read": "json": the answer is read as JSON</source>
        <translation>需要 "read": "json"：应答按 JSON 读取</translation>
    </message>
    <message>
        <source>must be a web address such as https://login.example.com/</source>
        <translation>必须是网址，例如 https://login.example.com/</translation>
    </message>
    <message>
        <source>must be a cookie's name such as _tb_token_</source>
        <translation>必须是 Cookie 名称，例如 _tb_token_</translation>
    </message>
    <message>
        <source>the layout in use stays: %1
</source>
        <translation>继续使用原页面格式：%1
</translation>
    </message>
    <message>
        <source>version %1  since %2%3  %4
</source>
        <translation>版本 %1  自 %2%3  %4
</translation>
    </message>
    <message>
        <source>  in use</source>
        <translation>  使用中</translation>
    </message>
    <message>
        <source>  chosen, but a file placed by hand wins</source>
        <translation>  已选定，但手动放置的文件优先</translation>
    </message>
    <message>
        <source>the built-in layout%1
</source>
        <translation>内置格式%1
</translation>
    </message>
    <message>
        <source>refused %1  %2  %3
</source>
        <translation>已拒绝 %1  %2  %3
</translation>
    </message>
    <message>
        <source>version %1</source>
        <translation>版本 %1</translation>
    </message>
    <message>
        <source>the index</source>
        <translation>索引</translation>
    </message>
    <message>
        <source>the feed was last looked at %1%2
</source>
        <translation>上次查看页面格式源：%1%2
</translation>
    </message>
    <message>
        <source>%1: a usable layout, but a layout feed could not publish it: %2
</source>
        <translation>%1：可用的页面格式，但页面格式源不能发布它：%2
</translation>
    </message>
    <message>
        <source>the layout feed: %1
</source>
        <translation>页面格式源：%1
</translation>
    </message>
    <message>
        <source>must be an object of the layout's own fields</source>
        <translation>必须是由页面格式自身字段组成的对象</translation>
    </message>
</context>
<context>
    <name>LayoutFeed</name>
    <message>
        <source>the feed's index is no index: it lists no "layouts"</source>
        <translation>格式源的索引无效：没有列出 "layouts"</translation>
    </message>
    <message>
        <source>the feed's index has an entry without a name, a version, a file, its size or its sha256</source>
        <translation>格式源的索引中有一项缺少名称、版本、文件、大小或 sha256</translation>
    </message>
    <message>
        <source>the feed's index names a file that is not on an https address: %1</source>
        <translation>格式源的索引指向一个不是 https 地址的文件：%1</translation>
    </message>
    <message>
        <source>%1 is not an https address</source>
        <translation>%1 不是 https 地址</translation>
    </message>
    <message>
        <source>libcurl could not start a transfer</source>
        <translation>libcurl 无法开始传输</translation>
    </message>
    <message>
        <source>%1 is larger than %2 bytes</source>
        <translation>%1 超过 %2 字节</translation>
    </message>
    <message>
        <source>%1 could not be fetched: %2</source>
        <translation>无法获取 %1：%2</translation>
    </message>
    <message>
        <source>%1 could not be fetched: it answered HTTP %2</source>
        <translation>无法获取 %1：服务器回答 HTTP %2</translation>
    </message>
    <message>
        <source>its sign-in address is not https: %1</source>
        <translation>它的登录地址不是 https：%1</translation>
    </message>
    <message>
        <source>it sends searches or the sign-in outside the marketplace, to %1</source>
        <translation>它会把搜索或登录发到市场之外：%1</translation>
    </message>
</context>
<context>
    <name>LayoutUpdates</name>
    <message>
        <source>%1 has no signature: %2</source>
        <translation>%1 没有签名：%2</translation>
    </message>
    <message>
        <source>the page layout was updated by itself (version %1)</source>
        <translation>页面格式已自动更新（版本 %1）</translation>
    </message>
    <message>
        <source>the keyword cannot be written in the page's charset</source>
        <translation>关键词无法用页面的字符集写出</translation>
    </message>
    <message>
        <source>the page could not be asked for</source>
        <translation>无法请求该页面</translation>
    </message>
    <message>
        <source>no page came within a minute</source>
        <translation>一分钟内没有收到页面</translation>
    </message>
    <message>
        <source>it does not read the page either</source>
        <translation>它也读不出这个页面</translation>
    </message>
    <message>
        <source>it reads %1 items, but not %2's, which the page holds</source>
        <translation>它读出 %1 个宝贝，但读不出页面上 %2 的宝贝</translation>
    </message>
    <message>
        <source>%1 items, %2 at place %3</source>
        <translation>%1 个宝贝，%2 在第 %3 名</translation>
    </message>
    <message>
        <source>%1 items</source>
        <translation>%1 个宝贝</translation>
    </message>
    <message>
        <source>the layout feed is off (layout_feed=off)</source>
        <translation>页面格式源已关闭（layout_feed=off）</translation>
    </message>
    <message>
        <source>the feed's index was refused: %1</source>
        <translation>格式源的索引被拒绝：%1</translation>
    </message>
    <message>
        <source>the layout feed could not be reached: %1</source>
        <translation>无法连接页面格式源：%1</translation>
    </message>
    <message>
        <source>the feed's newest, version %1, was adopted before; the layout in use was chosen by hand (layout use)</source>
        <translation>格式源的最新版本 %1 以前已采用过；当前格式是手动选定的（layout use）</translation>
    </message>
    <message>
        <source>the layout in use is the feed's newest (version %1)</source>
        <translation>正在使用的是格式源的最新版本（版本 %1）</translation>
    </message>
    <message>
        <source>the feed has no newer layout</source>
        <translation>格式源没有更新的页面格式</translation>
    </message>
    <message>
        <source>version %1 is older than version %2 in use: the feed never goes back (shoprank-cli layout use goes back by hand)</source>
        <translation>版本 %1 比正在使用的版本 %2 旧：格式源从不回退（用 shoprank-cli layout use 手动回退）</translation>
    </message>
    <message>
        <source>version %1 is larger than %2 bytes</source>
        <translation>版本 %1 超过 %2 字节</translation>
    </message>
    <message>
        <source>version %1 was refused: %2</source>
        <translation>版本 %1 被拒绝：%2</translation>
    </message>
    <message>
        <source>version %1 is not the file the index signed (its size or hash differs)</source>
        <translation>版本 %1 不是索引签名的文件（大小或哈希不符）</translation>
    </message>
    <message>
        <source>version %1 is no usable layout: %2</source>
        <translation>版本 %1 不是可用的页面格式：%2</translation>
    </message>
    <message>
        <source>version %1 was kept aside: on the page of %2 (%3) %4</source>
        <translation>版本 %1 已搁置：在 %2 的页面（%3）上%4</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1：%2</translation>
    </message>
    <message>
        <source>version %1 was kept aside: there is no page to try it on (no search failed, and no keyword is checked)</source>
        <translation>版本 %1 已搁置：没有可试读的页面（没有失败的查询，也没有要查询的关键词）</translation>
    </message>
    <message>
        <source>version %1 was kept aside: a search of %2 to try it on failed: %3</source>
        <translation>版本 %1 已搁置：为试读而搜索 %2 失败：%3</translation>
    </message>
    <message>
        <source>version %1 was kept aside: on a search of %2 %3</source>
        <translation>版本 %1 已搁置：在 %2 的搜索结果上%3</translation>
    </message>
    <message numerus="yes">
        <source>from the feed; it read the %n page(s) the layout before it could not (%1)</source>
        <translation>
            <numerusform>来自页面格式源；它读出了之前格式读不出的 %n 个页面（%1）</numerusform>
        </translation>
    </message>
    <message>
        <source>from the feed; it read a fresh search (%1)</source>
        <translation>来自页面格式源；它读出了一次新的搜索（%1）</translation>
    </message>
    <message>
        <source>the page layout was updated to version %1, %2</source>
        <translation>页面格式已更新到版本 %1，%2</translation>
    </message>
    <message>
        <source>there is no adopted layout of version %1 (shoprank-cli layout history lists them)</source>
        <translation>没有已采用的版本 %1（shoprank-cli layout history 会列出）</translation>
    </message>
    <message>
        <source>chosen by hand (layout use %1)</source>
        <translation>手动选定（layout use %1）</translation>
    </message>
</context>
<context>
    <name>ListRun</name>
    <message>
        <source>the list of checks is being run already</source>
        <translation>关键词列表已经在查询中</translation>
    </message>
    <message>
        <source>there is no check to run</source>
        <translation>没有要查询的关键词</translation>
    </message>
    <message>
        <source>the list of checks</source>
        <translation>“我的关键词”的查询</translation>
    </message>
</context>
<context>
    <name>Minisign</name>
    <message>
        <source>not a minisign public key (the line minisign -G prints, beginning RW)</source>
        <translation>不是 minisign 公钥（应为 minisign -G 打印的以 RW 开头的那一行）</translation>
    </message>
    <message>
        <source>the signature is no minisign signature</source>
        <translation>签名不是 minisign 签名</translation>
    </message>
    <message>
        <source>signed with a key ShopRank does not know (%1)</source>
        <translation>签名所用的密钥 ShopRank 不认识（%1）</translation>
    </message>
    <message>
        <source>libsodium could not start</source>
        <translation>libsodium 无法启动</translation>
    </message>
    <message>
        <source>the signature does not match the file: it was changed after it was signed</source>
        <translation>签名与文件不符：文件在签名后被改动过</translation>
    </message>
</context>
<context>
    <name>NoteDialog</name>
    <message>
        <source>Add a note</source>
        <translation>添加备注</translation>
    </message>
    <message>
        <source>This keyword: %1 (%2) — %3</source>
        <translation>本关键词：%1（%2）— %3</translation>
    </message>
    <message>
        <source>Group: %1</source>
        <translation>分组：%1</translation>
    </message>
    <message>
        <source>All keywords</source>
        <translation>全部关键词</translation>
    </message>
    <message>
        <source>e.g. new main picture, ads on, price cut by 10 yuan</source>
        <translation>例如：换主图、开直通车、降价 10 元</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Time:</source>
        <translation>时间：</translation>
    </message>
    <message>
        <source>For:</source>
        <translation>适用于：</translation>
    </message>
    <message>
        <source>Note:</source>
        <translation>备注：</translation>
    </message>
</context>
<context>
    <name>OpenTrend</name>
    <message>
        <source>The rank database "%1" cannot be used: %2</source>
        <translation>排名数据库 "%1" 不可用：%2</translation>
    </message>
</context>
<context>
    <name>Outbox</name>
    <message>
        <source>Cannot read %1: %2</source>
        <translation>无法读取 %1：%2</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>无法写入 %1：%2</translation>
    </message>
    <message>
        <source>%1 stays locked by another program (lock error %2)</source>
        <translation>%1 一直被另一个程序锁定（锁定错误 %2）</translation>
    </message>
    <message>
        <source>Cannot make the folder %1</source>
        <translation>无法创建文件夹 %1</translation>
    </message>
    <message>
        <source>%1 could not be removed: %2</source>
        <translation>无法删除 %1：%2</translation>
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
        <translation>失败</translation>
    </message>
    <message>
        <source>from the history file</source>
        <translation>来自历史文件</translation>
    </message>
    <message>
        <source>interrupted</source>
        <translation>未完成</translation>
    </message>
    <message>
        <source>page layout changed</source>
        <translation>页面格式已变</translation>
    </message>
    <message>
        <source>sign-in needed</source>
        <translation>需要登录</translation>
    </message>
    <message>
        <source>blocked</source>
        <translation>被拦截</translation>
    </message>
</context>
<context>
    <name>Overview</name>
    <message>
        <source>rank %1 in the comparable search before</source>
        <translation>上次可比的查询是第 %1 名</translation>
    </message>
    <message>
        <source>not found in the comparable search before</source>
        <translation>上次可比的查询没有找到</translation>
    </message>
    <message>
        <source>not checked yet</source>
        <translation>尚未查询</translation>
    </message>
    <message>
        <source>%1 pages could not be read completely</source>
        <translation>有 %1 页无法完整识别</translation>
    </message>
    <message>
        <source>not found on the %1 pages read</source>
        <translation>读了 %1 页，没有找到你的店铺</translation>
    </message>
    <message>
        <source>check %1/%2: %3</source>
        <translation>第 %1/%2 个：%3</translation>
    </message>
    <message>
        <source>check %1/%2: %3, page %4</source>
        <translation>第 %1/%2 个：%3 第 %4 页</translation>
    </message>
    <message>
        <source>check %1/%2: %3, page %4/%5</source>
        <translation>第 %1/%2 个：%3 第 %4/%5 页</translation>
    </message>
    <message>
        <source>stopped after %1 of %2 checks</source>
        <translation>已停止：%2 个关键词查询了 %1 个</translation>
    </message>
    <message>
        <source>all %1 checks done</source>
        <translation>全部查询完毕：%1 个关键词</translation>
    </message>
    <message>
        <source>keyword</source>
        <translation>关键字</translation>
    </message>
    <message>
        <source>seller</source>
        <translation>用户名</translation>
    </message>
    <message>
        <source>mode</source>
        <translation>方式</translation>
    </message>
    <message>
        <source>group</source>
        <translation>分组</translation>
    </message>
    <message>
        <source>latest rank</source>
        <translation>最新排名</translation>
    </message>
    <message>
        <source>change</source>
        <translation>变化</translation>
    </message>
    <message>
        <source>best ever</source>
        <translation>最佳排名</translation>
    </message>
    <message>
        <source>best ever on</source>
        <translation>最佳日期</translation>
    </message>
    <message>
        <source>last checked</source>
        <translation>最后查询</translation>
    </message>
    <message>
        <source>recent searches</source>
        <translation>最近走势</translation>
    </message>
    <message>
        <source>checking…</source>
        <translation>正在查询…</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1（%2）</translation>
    </message>
    <message>
        <source>first reached %1</source>
        <translation>%1 首次达到</translation>
    </message>
    <message>
        <source>%1, %2 pages read, on %3</source>
        <translation>%1，读了 %2 页，机器 %3</translation>
    </message>
    <message>
        <source>tracked shop</source>
        <translation>跟踪的店铺</translation>
    </message>
    <message>
        <source>beyond 100</source>
        <translation>100 名以外</translation>
    </message>
    <message>
        <source>before the shop was tracked (%1) only the first 100 ranks were kept</source>
        <translation>开始跟踪这家店铺（%1）之前，只记录前 100 名</translation>
    </message>
    <message>
        <source>the last %1 searches, %2 to %3</source>
        <translation>最近 %1 次查询，%2 至 %3</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>price %1</source>
        <translation>价格 %1</translation>
    </message>
    <message>
        <source>%1's price %2</source>
        <translation>%1 价格 %2</translation>
    </message>
    <message>
        <source>%1 of %2 checks done: the run stopped at %3 (%4); the other %5 were not checked</source>
        <translation>已查询 %2 个关键词中的 %1 个：因%3而停止（%4）；其余 %5 个未查询</translation>
    </message>
    <message>
        <source>not checked (%1)</source>
        <translation>未查询（%1）</translation>
    </message>
    <message>
        <source>%1: Check the failed again reads them with it</source>
        <translation>%1：点“重新查询失败项”用它再查一次</translation>
    </message>
    <message>
        <source>to search again now, solve the verification yourself: 登录淘宝… → Open the verification page</source>
        <translation>请自己完成验证：登录淘宝… → 打开验证页面</translation>
    </message>
    <message>
        <source>device</source>
        <translation>端</translation>
    </message>
</context>
<context>
    <name>OverviewModel</name>
    <message>
        <source>%1: %2</source>
        <translation>%1：%2</translation>
    </message>
</context>
<context>
    <name>OverviewWindow</name>
    <message>
        <source>“%1” (%2, %3)</source>
        <translation>“%1”（%2，%3）</translation>
    </message>
    <message>
        <source>My keywords</source>
        <translation>我的关键词</translation>
    </message>
    <message>
        <source>Check all</source>
        <translation>全部查询</translation>
    </message>
    <message>
        <source>Check the failed again</source>
        <translation>重新查询失败项</translation>
    </message>
    <message>
        <source>Check again the keywords that failed or could not tell last time</source>
        <translation>再查一次上次失败或无法确定的关键词</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Import…</source>
        <translation>导入…</translation>
    </message>
    <message>
        <source>Reads a list file: one keyword&lt;Tab&gt;nick a line, and &lt;Tab&gt;popular for popular items</source>
        <translation>读入关键词列表文件：每行 关键字&lt;Tab&gt;用户名，人气宝贝再加 &lt;Tab&gt;popular</translation>
    </message>
    <message>
        <source>Export…</source>
        <translation>导出…</translation>
    </message>
    <message>
        <source>Saves the keywords shown as a list file, or as CSV (Excel, WPS)</source>
        <translation>把显示的关键词存为列表文件，或存为 CSV（Excel、WPS）</translation>
    </message>
    <message>
        <source>Export Excel…</source>
        <translation>导出 Excel…</translation>
    </message>
    <message>
        <source>Saves the keywords shown as an Excel workbook: the overview, every search, the notes and a chart per keyword</source>
        <translation>把显示的关键词存为 Excel 工作簿：总览、全部历史、备注和每个关键词的走势图</translation>
    </message>
    <message>
        <source>Schedule…</source>
        <translation>定时查询…</translation>
    </message>
    <message>
        <source>Checks every keyword by itself every day at set times, or every few hours</source>
        <translation>每天定时或每隔几小时自动查询全部关键词</translation>
    </message>
    <message>
        <source>Alerts…</source>
        <translation>提醒设置…</translation>
    </message>
    <message>
        <source>When a rank changes, a message to a DingTalk or WeCom group or the desktop</source>
        <translation>排名有变化时发到钉钉群、企业微信群或桌面通知</translation>
    </message>
    <message>
        <source>Keyword, nick or group</source>
        <translation>关键字、用户名或分组</translation>
    </message>
    <message>
        <source>Rank trend</source>
        <translation>排名走势</translation>
    </message>
    <message>
        <source>Check the selected</source>
        <translation>查询所选</translation>
    </message>
    <message>
        <source>Remove from the list</source>
        <translation>从列表中删除</translation>
    </message>
    <message>
        <source>Popular items</source>
        <translation>人气宝贝</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>修改</translation>
    </message>
    <message>
        <source>Saves the boxes above into the selected keyword</source>
        <translation>把上面的内容存到选中的关键词</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Group:</source>
        <translation>分组：</translation>
    </message>
    <message>
        <source>Filter:</source>
        <translation>筛选：</translation>
    </message>
    <message>
        <source>Keyword:</source>
        <translation>关键字：</translation>
    </message>
    <message>
        <source>Nick:</source>
        <translation>用户名：</translation>
    </message>
    <message>
        <source>The list of keywords cannot be read: %1</source>
        <translation>无法读取关键词列表：%1</translation>
    </message>
    <message>
        <source>All</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>No group</source>
        <translation>未分组</translation>
    </message>
    <message>
        <source>Check the selected (%1)</source>
        <translation>查询所选（%1）</translation>
    </message>
    <message>
        <source>No keyword failed or could not tell.</source>
        <translation>没有失败或无法确定的关键词。</translation>
    </message>
    <message>
        <source>This keyword cannot be saved: %1.</source>
        <translation>无法保存这个关键词：%1。</translation>
    </message>
    <message>
        <source>%1 is in the list already.</source>
        <translation>%1 已在列表中。</translation>
    </message>
    <message>
        <source>Cannot add %1: %2</source>
        <translation>无法添加 %1：%2</translation>
    </message>
    <message>
        <source>Cannot save %1: %2</source>
        <translation>无法保存 %1：%2</translation>
    </message>
    <message>
        <source>these %1 keywords</source>
        <translation>这 %1 个关键词</translation>
    </message>
    <message>
        <source>Remove %1 from “My keywords”?
The searches kept are not removed.</source>
        <translation>从“我的关键词”中删除%1？
已保存的查询记录不会删除。</translation>
    </message>
    <message>
        <source>Cannot remove %1: %2</source>
        <translation>无法删除 %1：%2</translation>
    </message>
    <message>
        <source>Keyword lists (*.txt *.tsv);;All files (*)</source>
        <translation>关键词列表 (*.txt *.tsv);;所有文件 (*)</translation>
    </message>
    <message>
        <source>Import a keyword list</source>
        <translation>导入关键词列表</translation>
    </message>
    <message>
        <source>Cannot import: %1</source>
        <translation>无法导入：%1</translation>
    </message>
    <message>
        <source>Cannot import "%1": %2</source>
        <translation>无法导入 "%1"：%2</translation>
    </message>
    <message>
        <source>%2 keywords read from %1, %3 of them new</source>
        <translation>从 %1 读入 %2 个关键词，新增 %3 个</translation>
    </message>
    <message>
        <source>Export the keyword list</source>
        <translation>导出关键词列表</translation>
    </message>
    <message>
        <source>my keywords.txt</source>
        <translation>我的关键词.txt</translation>
    </message>
    <message>
        <source>Keyword list (*.txt);;CSV (*.csv)</source>
        <translation>关键词列表 (*.txt);;CSV (*.csv)</translation>
    </message>
    <message>
        <source>Cannot save "%1": %2</source>
        <translation>无法保存 "%1"：%2</translation>
    </message>
    <message>
        <source>%1 keywords exported to %2</source>
        <translation>已把 %1 个关键词导出到 %2</translation>
    </message>
    <message>
        <source>No keyword to export: add keywords first, or clear the filter</source>
        <translation>没有可导出的关键词：先添加关键词，或清除筛选</translation>
    </message>
    <message>
        <source>Export Excel</source>
        <translation>导出 Excel</translation>
    </message>
    <message>
        <source>my keywords.xlsx</source>
        <translation>我的关键词.xlsx</translation>
    </message>
    <message>
        <source>Exporting Excel…</source>
        <translation>正在导出 Excel…</translation>
    </message>
    <message>
        <source>Cannot export Excel: %1</source>
        <translation>无法导出 Excel：%1</translation>
    </message>
    <message>
        <source>No keyword yet: type a keyword and your shop's nick below and click Add, or bring a list with Import…</source>
        <translation>还没有关键词：在下方填写关键字和店铺用户名，点“添加”；或用“导入…”导入一份列表。</translation>
    </message>
    <message>
        <source>Shop:</source>
        <translation>店铺：</translation>
    </message>
    <message>
        <source>%1 keywords moved to the group “%2”</source>
        <translation>已把 %1 个关键词移到分组“%2”</translation>
    </message>
    <message>
        <source>Group of the imported keywords (empty: none):</source>
        <translation>导入的关键词放进哪个分组（留空则不分组）：</translation>
    </message>
    <message>
        <source>Visibility: 0 to 100 from each keyword's best rank, 100 × 0.95^(rank − 1) (curve 1): rank 1 is 100, rank 10 is 63, rank 40 is 14; not found in the pages searched is 0. The list's score is the mean of its keywords'.</source>
        <translation>可见度：按每个关键词的最佳排名算出 0 到 100，公式 100 × 0.95^(排名 − 1)（第 1 版曲线）：第 1 名 100，第 10 名 63，第 40 名 14；在查询的页面中没找到为 0。列表的可见度是其中各关键词的平均值。</translation>
    </message>
    <message>
        <source>Shop nick, or an item's link</source>
        <translation>店铺用户名，或宝贝链接</translation>
    </message>
    <message>
        <source>A shop's nick follows all its items; an item's link (item.htm?id=…) follows that one item, whatever its title or shop becomes</source>
        <translation>填店铺用户名则跟踪该店的所有宝贝；填宝贝链接（item.htm?id=…）则只跟踪这一个宝贝，不管它的标题或店铺以后怎么变</translation>
    </message>
    <message numerus="yes">
        <source>Visibility over the last %n search(es): %1</source>
        <translation>
            <numerusform>最近 %n 次搜索的可见度：%1</numerusform>
        </translation>
    </message>
    <message>
        <source>Clear the filter</source>
        <translation>清除筛选</translation>
    </message>
    <message>
        <source>Show the group</source>
        <translation>按分组显示</translation>
    </message>
    <message>
        <source>Show the shop</source>
        <translation>按店铺显示</translation>
    </message>
    <message>
        <source>Filter the keywords</source>
        <translation>筛选关键词</translation>
    </message>
    <message>
        <source>Keyword</source>
        <translation>关键字</translation>
    </message>
    <message>
        <source>Nick</source>
        <translation>用户名</translation>
    </message>
    <message>
        <source>Group</source>
        <translation>分组</translation>
    </message>
    <message>
        <source>Sign in to the marketplace…</source>
        <translation>登录淘宝…</translation>
    </message>
    <message>
        <source>The marketplace answers searches to signed-in visitors: sign in by scanning its code with the phone, and see whether you are signed in</source>
        <translation>淘宝只回答已登录访客的搜索：用手机扫码登录，并查看是否已登录</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>手机</translation>
    </message>
    <message>
        <source>Check the rank the marketplace's phone buyers see (无线端); add the keyword once for each device to see both ranks side by side</source>
        <translation>查询手机买家看到的排名（无线端）；同一关键字在电脑和手机各加一次，两个排名就并排显示</translation>
    </message>
    <message>
        <source>Device:</source>
        <translation>端：</translation>
    </message>
    <message>
        <source>Show the device</source>
        <translation>显示的端</translation>
    </message>
</context>
<context>
    <name>Parse</name>
    <message>
        <source>a search result page</source>
        <translation>搜索结果页</translation>
    </message>
    <message>
        <source>the page for a keyword without results</source>
        <translation>关键字没有结果的页面</translation>
    </message>
    <message>
        <source>the result list holds no item this program can read</source>
        <translation>结果列表中没有本程序能识别的宝贝</translation>
    </message>
    <message>
        <source>of %1 items, %2 have no link and %3 no nick</source>
        <translation>%1 个宝贝中，%2 个没有链接，%3 个没有用户名</translation>
    </message>
    <message>
        <source>kind: %1
</source>
        <translation>类型：%1
</translation>
    </message>
    <message>
        <source>page count: %1
</source>
        <translation>总页数：%1
</translation>
    </message>
    <message>
        <source>page count: not a number ("%1")
</source>
        <translation>总页数：不是数字（"%1"）
</translation>
    </message>
    <message>
        <source>suspect: yes, %1
</source>
        <translation>可疑：是，%1
</translation>
    </message>
    <message>
        <source>suspect: no
</source>
        <translation>可疑：否
</translation>
    </message>
    <message>
        <source>%1: not on this page
</source>
        <translation>%1：不在本页
</translation>
    </message>
    <message>
        <source>%1: rank %2 on this page
</source>
        <translation>%1：本页排名 %2
</translation>
    </message>
    <message>
        <source>charset: %1, as the page declares
</source>
        <translation>字符集：%1（按页面声明）
</translation>
    </message>
    <message>
        <source>the marketplace's sign-in page</source>
        <translation>淘宝的登录页</translation>
    </message>
    <message>
        <source>the marketplace's verification page</source>
        <translation>淘宝的验证页</translation>
    </message>
    <message>
        <source>a page the layout cannot read (no result list, no mark of a keyword without results): a changed layout, or an error page</source>
        <translation>页面格式读不了的页面（没有结果列表，也没有无结果的标记）：页面格式已变，或是出错页面</translation>
    </message>
</context>
<context>
    <name>PartFile</name>
    <message>
        <source>%1: too many symbolic links</source>
        <translation>%1：符号链接太多</translation>
    </message>
    <message>
        <source>%1 is no plain file (a device, a pipe, a socket or a folder); give the name of a file to write</source>
        <translation>%1 不是普通文件（是设备、管道、套接字或文件夹）；请给出要写入的文件名</translation>
    </message>
</context>
<context>
    <name>ProgramTray</name>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>Check now</source>
        <translation>立即查询</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>The checks did not start: %1</source>
        <translation>没有开始查询：%1</translation>
    </message>
    <message>
        <source>ShopRank rank check: %1</source>
        <translation>宝贝排名查询 ShopRank：%1</translation>
    </message>
    <message>
        <source>ShopRank is still running</source>
        <translation>ShopRank 仍在运行</translation>
    </message>
    <message>
        <source>The scheduled checks go on in the background. Right-click this icon to open the window, check now or quit.</source>
        <translation>定时查询在后台继续。右击这个图标可以打开窗口、立即查询或退出。</translation>
    </message>
    <message>
        <source>There is no system tray on this desktop: when the window closes, ShopRank ends and so do the scheduled checks%1.

Minimise the window to the task bar instead and go on with the scheduled checks? (asked only once)</source>
        <translation>桌面上没有系统托盘，关闭窗口后 ShopRank 就会退出，定时查询也就停了%1。

要改为把窗口最小化到任务栏、继续定时查询吗？（只问这一次）</translation>
    </message>
    <message>
        <source> (the system timer still runs the checks as set)</source>
        <translation>（系统定时器仍会照常查询）</translation>
    </message>
    <message>
        <source>Scheduled checks</source>
        <translation>定时查询</translation>
    </message>
</context>
<context>
    <name>Rank</name>
    <message>
        <source>, </source>
        <comment>between page numbers</comment>
        <translation>、</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1（%2）</translation>
    </message>
    <message>
        <source>, </source>
        <comment>between notes</comment>
        <translation>，</translation>
    </message>
    <message>
        <source>pages %1 could not be read completely</source>
        <translation>第 %1 页无法完整识别</translation>
    </message>
    <message>
        <source>lost, rank %1 last time</source>
        <translation>掉出，上次第 %1 名</translation>
    </message>
    <message>
        <source>best %1</source>
        <translation>最佳 %1</translation>
    </message>
    <message>
        <source>%1 since last time</source>
        <translation>比上次 %1</translation>
    </message>
    <message>
        <source>same as last time</source>
        <translation>与上次相同</translation>
    </message>
</context>
<context>
    <name>RankRecorder</name>
    <message>
        <source>The history file "%1" could not be saved: %2. The ranks stay in the history list; this search will not say so again.</source>
        <translation>无法保存历史文件 "%1"：%2。排名仍在历史列表中，本次搜索不再提示。</translation>
    </message>
    <message>
        <source>The rank database "%1" could not be written: %2. The search goes on.</source>
        <translation>无法写入排名数据库 "%1"：%2。搜索继续进行。</translation>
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
    <message>
        <source>%1 failed, and the database said no more</source>
        <translation>%1 失败，数据库没有给出原因</translation>
    </message>
    <message>
        <source>no answer within %1 s</source>
        <translation>%1 秒内没有应答</translation>
    </message>
    <message>
        <source>there is no rank database "%1" yet</source>
        <translation>还没有排名数据库 "%1"</translation>
    </message>
    <message>
        <source>the database holds no search %1</source>
        <translation>数据库中没有搜索 %1</translation>
    </message>
    <message>
        <source>the shared store gave no number for the search</source>
        <translation>共享库没有返回该搜索的编号</translation>
    </message>
    <message>
        <source>the check was not kept</source>
        <translation>这一项没有保存下来</translation>
    </message>
    <message>
        <source>there is no such check in the list</source>
        <translation>列表中没有这一项</translation>
    </message>
    <message>
        <source>a note needs some text</source>
        <translation>备注不能为空</translation>
    </message>
    <message>
        <source>a note on a check needs the check</source>
        <translation>关键词备注需要指明关键词</translation>
    </message>
    <message>
        <source>there is no note %1</source>
        <translation>没有备注 %1</translation>
    </message>
    <message>
        <source>a note is at most %1 characters long; this one has %2</source>
        <translation>备注最多 %1 个字；这条有 %2 个</translation>
    </message>
    <message>
        <source>a part of the change failed: nothing was kept</source>
        <translation>部分改动失败：什么都没有保存</translation>
    </message>
</context>
<context>
    <name>ReadAtMost</name>
    <message>
        <source>it is larger than %1 MiB</source>
        <translation>文件超过 %1 MiB</translation>
    </message>
</context>
<context>
    <name>ResultTable</name>
    <message>
        <source>Rank</source>
        <translation>排名</translation>
    </message>
    <message>
        <source>Nick</source>
        <translation>用户名</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>标题</translation>
    </message>
    <message>
        <source>Price</source>
        <translation>价格</translation>
    </message>
    <message>
        <source>Link</source>
        <translation>链接</translation>
    </message>
    <message>
        <source>Your rank is %1</source>
        <translation>你的排名是 %1</translation>
    </message>
    <message>
        <source>your shop's item</source>
        <translation>你的店铺的宝贝</translation>
    </message>
</context>
<context>
    <name>Results</name>
    <message>
        <source>[Ad] </source>
        <translation>[广告] </translation>
    </message>
</context>
<context>
    <name>RunAlerts</name>
    <message>
        <source>%1: %2</source>
        <translation>%1：%2</translation>
    </message>
    <message>
        <source>desktop</source>
        <translation>桌面</translation>
    </message>
    <message>
        <source>No alerts were sent: %1</source>
        <translation>没有发送提醒：%1</translation>
    </message>
    <message>
        <source>its address is %1; enter it again</source>
        <translation>它的地址%1，请重新填写</translation>
    </message>
    <message>
        <source>Cannot send to %1 (nothing was due to it this run).</source>
        <translation>无法发送到 %1（这次没有要发给它的内容）。</translation>
    </message>
    <message>
        <source>no alert channel is set up; add one with shoprank-cli alerts channels add, or in the window's 提醒设置</source>
        <translation>还没有设置提醒渠道；可以用 shoprank-cli alerts channels add 添加，或在窗口的“提醒设置”中添加</translation>
    </message>
</context>
<context>
    <name>RunLock</name>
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
    <name>SafeSave</name>
    <message>
        <source>the folder "%1" could not be made: %2</source>
        <translation>无法创建文件夹 "%1"：%2</translation>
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
        <extracomment>Between the times of a daily schedule: "Daily at 08:00, 20:00".</extracomment>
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
        <source>The saved schedule's hours are not a whole number.</source>
        <translation>保存的定时的小时数不是整数。</translation>
    </message>
    <message>
        <source>The saved schedule's group is not a text.</source>
        <translation>保存的定时的分组不是文本。</translation>
    </message>
    <message>
        <source>The saved schedule's "%1" is neither true nor false.</source>
        <translation>保存的定时的 "%1" 既不是 true 也不是 false。</translation>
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
        <source>"%1" is not a time of day: write hours and minutes from 00:00 to 23:59, e.g. 08:00, 20:00.</source>
        <translation>“%1”不是有效的时间：请填写 00:00 到 23:59 之间的小时和分钟，例如 08:00, 20:00。</translation>
    </message>
    <message>
        <source>The saved schedule is of an unknown kind (%1): it must be "daily" or "every_hours".</source>
        <translation>保存的计划类型未知（%1）：必须是 "daily" 或 "every_hours"。</translation>
    </message>
</context>
<context>
    <name>ScheduleCommand</name>
    <message>
        <source>The scheduled checks are off.
</source>
        <translation>定时查询已关闭。
</translation>
    </message>
    <message>
        <source>Checks %1.
</source>
        <translation>查询时间：%1。
</translation>
    </message>
    <message>
        <source>Next check: %1
</source>
        <translation>下次查询：%1
</translation>
    </message>
    <message>
        <source>Also while the window is closed: the systemd timer is set.
</source>
        <translation>窗口关闭时也查询：systemd 定时器已设置。
</translation>
    </message>
    <message>
        <source>Also while the window is closed, but the systemd timer is missing: shoprank-cli schedule timer on
</source>
        <translation>窗口关闭时也查询，但 systemd 定时器不在：请运行 shoprank-cli schedule timer on
</translation>
    </message>
    <message>
        <source>Only while the window is open (shoprank-cli schedule timer on for always).
</source>
        <translation>只在窗口打开时查询（shoprank-cli schedule timer on 可让关闭时也查询）。
</translation>
    </message>
    <message>
        <source>The marketplace blocked the last run: scheduled checks wait until %1.
</source>
        <translation>上次查询被网站拦截：定时查询等到 %1 再开始。
</translation>
    </message>
    <message>
        <source>Pause between pages: %1 ms (pace_ms in shoprank.conf).
</source>
        <translation>翻页间隔：%1 毫秒（shoprank.conf 中的 pace_ms）。
</translation>
    </message>
    <message>
        <source>shoprank-cli: schedule does show, set TIMES|every Nh, off, or timer on|off
</source>
        <translation>shoprank-cli：schedule 可用 show、set 时间|every N小时、off 或 timer on|off
</translation>
    </message>
    <message>
        <source>shoprank-cli: the schedule is saved, but: %1
</source>
        <translation>shoprank-cli：定时查询已保存，但是：%1
</translation>
    </message>
</context>
<context>
    <name>ScheduleDialog</name>
    <message>
        <source>Scheduled checks</source>
        <translation>定时查询</translation>
    </message>
    <message>
        <source>Check my keywords by themselves at set times</source>
        <translation>按时自动查询我的关键词</translation>
    </message>
    <message>
        <source>Every day at these times:</source>
        <translation>每天在这些时间：</translation>
    </message>
    <message>
        <source>e.g. 08:00, 20:00</source>
        <translation>例如 08:00, 20:00</translation>
    </message>
    <message>
        <source>Every</source>
        <translation>每隔</translation>
    </message>
    <message>
        <source>%1 hours</source>
        <translation>%1 小时</translation>
    </message>
    <message>
        <source>All keywords</source>
        <translation>全部关键词</translation>
    </message>
    <message>
        <source>Group: %1</source>
        <translation>分组：%1</translation>
    </message>
    <message>
        <source>Also while ShopRank is closed (the system timer)</source>
        <translation>ShopRank 关闭时也查询（系统定时器）</translation>
    </message>
    <message>
        <source>check once (from midnight on)</source>
        <translation>查询一次（从 0 点起）</translation>
    </message>
    <message>
        <source>Time:</source>
        <translation>时间：</translation>
    </message>
    <message>
        <source>Check:</source>
        <translation>查询：</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Saved.</source>
        <translation>已保存。</translation>
    </message>
    <message>
        <source>Saved, but: &lt;span style="color:#c00000"&gt;%1&lt;/span&gt;</source>
        <translation>已保存，但是：&lt;span style="color:#c00000"&gt;%1&lt;/span&gt;</translation>
    </message>
    <message>
        <source>The scheduled checks are off.</source>
        <translation>定时查询已关闭。</translation>
    </message>
    <message>
        <source>Will check %1%2.&lt;br&gt;Next check: %3</source>
        <translation>将会：%1查询%2。&lt;br&gt;下次查询：%3</translation>
    </message>
    <message>
        <source>, also while ShopRank is closed</source>
        <translation>，ShopRank 关闭时也查询</translation>
    </message>
    <message>
        <source>, only while ShopRank is open</source>
        <translation>，只在 ShopRank 打开时查询</translation>
    </message>
    <message>
        <source>Saved. Setting up the system timer…</source>
        <translation>已保存。正在设置系统定时器……</translation>
    </message>
    <message>
        <source>The schedule could not be saved: </source>
        <translation>没能保存定时查询：</translation>
    </message>
    <message>
        <source> ms</source>
        <translation> 毫秒</translation>
    </message>
    <message>
        <source>Time between the starts of two page requests to the marketplace, at least 100 ms. A longer pause looks less like a robot.</source>
        <translation>两次向网站请求页面之间相隔的时间，至少 100 毫秒。间隔越长，越不像机器人。</translation>
    </message>
    <message>
        <source>Pause between pages:</source>
        <translation>翻页间隔：</translation>
    </message>
    <message>
        <source>The marketplace blocked the last run: scheduled checks wait until %1.</source>
        <translation>上次查询被网站拦截：定时查询等到 %1 再开始。</translation>
    </message>
    <message>
        <source>The pause could not be saved: </source>
        <translation>翻页间隔未能保存：</translation>
    </message>
</context>
<context>
    <name>SearchController</name>
    <message>
        <source>The server answered HTTP %1.</source>
        <translation>服务器返回 HTTP %1。</translation>
    </message>
    <message>
        <source>Your rank was not found yet</source>
        <translation>目前没有搜索到你的排名</translation>
    </message>
    <message>
        <source>Searching page %1</source>
        <translation>当前搜索第 %1 页</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Keyword error, search stopped!</source>
        <translation>关键词错误，搜索停止！</translation>
    </message>
    <message>
        <source>%1 pages in all</source>
        <translation>共有 %1 页</translation>
    </message>
    <message>
        <source>Retrying page %1 (attempt %2)</source>
        <translation>重试第 %1 页（第 %2 次）</translation>
    </message>
    <message>
        <source>page %1 could not be fetched: %2</source>
        <translation>第 %1 页无法获取：%2</translation>
    </message>
    <message>
        <source>Search complete</source>
        <translation>搜索完毕</translation>
    </message>
    <message>
        <source>Stopped by the user</source>
        <translation>用户终止</translation>
    </message>
    <message>
        <source>Query</source>
        <translation>查询</translation>
    </message>
    <message>
        <source>Page count unreadable</source>
        <translation>页数无法识别</translation>
    </message>
    <message>
        <source>%1: %2.</source>
        <translation>%1：%2。</translation>
    </message>
    <message>
        <source>The page was saved as %1.</source>
        <translation>页面已保存为 %1。</translation>
    </message>
    <message>
        <source>The page could not be saved: %1.</source>
        <translation>页面未能保存：%1。</translation>
    </message>
    <message>
        <source>Search failed</source>
        <translation>搜索失败</translation>
    </message>
</context>
<context>
    <name>SecretStore</name>
    <message>
        <source>The secrets file %1 cannot be opened: %2</source>
        <translation>无法打开机密文件 %1：%2</translation>
    </message>
    <message>
        <source>The secrets file %1 is not a plain file.</source>
        <translation>机密文件 %1 不是普通文件。</translation>
    </message>
    <message>
        <source>The secrets file %1 belongs to another user, so it was not read.</source>
        <translation>机密文件 %1 属于其他用户，因此未读取。</translation>
    </message>
    <message>
        <source>The secrets file %1 has mode %2, so others may read it; it was not read. Make it readable only by you (chmod 600 %1), and change the robots' addresses if someone else may have read them.</source>
        <translation>机密文件 %1 的权限为 %2，其他人可能读取它，因此未读取。请将其设为仅你可读（chmod 600 %1）；如果其他人可能读过，请更换机器人地址。</translation>
    </message>
    <message>
        <source>The secrets file %1 cannot be read: %2</source>
        <translation>无法读取机密文件 %1：%2</translation>
    </message>
    <message>
        <source>The secrets file %1 cannot be written: %2</source>
        <translation>无法写入机密文件 %1：%2</translation>
    </message>
    <message>
        <source>Cannot make the folder %1</source>
        <translation>无法创建文件夹 %1</translation>
    </message>
    <message>
        <source>The secrets file %1 stays locked by another program.</source>
        <translation>机密文件 %1 一直被另一个程序锁定。</translation>
    </message>
    <message>
        <source>the file %1, readable only by you</source>
        <translation>文件 %1（仅你可读）</translation>
    </message>
    <message>
        <source>The desktop's keyring did not give “%1”: %2</source>
        <translation>桌面密钥环未能读出“%1”：%2</translation>
    </message>
    <message>
        <source>The desktop's keyring did not forget “%1”: %2</source>
        <translation>桌面密钥环未能删除“%1”：%2</translation>
    </message>
    <message>
        <source>The secrets file %1 cannot be read: it holds no JSON object of secrets</source>
        <translation>无法读取密钥文件 %1：其中没有保存密钥的 JSON 对象</translation>
    </message>
    <message>
        <source>the desktop's keyring (where it cannot keep them: the file %1, readable only by you)</source>
        <translation>桌面密钥环（密钥环无法保存时：文件 %1，只有你能读取）</translation>
    </message>
    <message>
        <source>in neither the desktop's keyring nor the file %1</source>
        <translation>既不在桌面密钥环中，也不在文件 %1 中</translation>
    </message>
    <message>
        <source>not in the file %1 (no desktop keyring is reachable from here)</source>
        <translation>不在文件 %1 中（此处连不上桌面密钥环）</translation>
    </message>
    <message>
        <source>The desktop's keyring could not keep the secrets (%1); they are kept in the file %2, readable only by you.</source>
        <translation>桌面密钥环无法保存密钥（%1），已改存到文件 %2，只有你能读取。</translation>
    </message>
</context>
<context>
    <name>Session</name>
    <message>
        <source>shoprank-cli: the session was not kept: %1
</source>
        <translation>shoprank-cli：登录状态未保存：%1
</translation>
    </message>
    <message>
        <source>the session is kept in %1
</source>
        <translation>登录状态保存在%1
</translation>
    </message>
    <message>
        <source>the session is forgotten
</source>
        <translation>登录状态已清除
</translation>
    </message>
    <message>
        <source>no session is set: searches go out as an anonymous visitor (shoprank-cli session set)
</source>
        <translation>未设置登录状态：以匿名访客查询（shoprank-cli session set）
</translation>
    </message>
    <message>
        <source>a session is set, kept in %1
</source>
        <translation>已设置登录状态，保存在%1
</translation>
    </message>
    <message>
        <source>a result page last came back to it at %1
</source>
        <translation>上次用它成功读到结果页：%1
</translation>
    </message>
    <message>
        <source>no result page has come back to it yet
</source>
        <translation>还没有用它读到过结果页
</translation>
    </message>
    <message>
        <source>the file holds no cookie for %1</source>
        <translation>文件中没有 %1 的 Cookie</translation>
    </message>
    <message>
        <source>cookie %1 is not name=value</source>
        <translation>第 %1 个 Cookie 不是 name=value 形式</translation>
    </message>
    <message>
        <source>no cookie given: paste the Cookie header of a search page, or a cookies.txt file</source>
        <translation>没有给出 Cookie：请粘贴搜索页的 Cookie 请求头，或 cookies.txt 文件</translation>
    </message>
    <message>
        <source>%1 cookie(s) could not be used and were left out (%2)</source>
        <translation>%1 个 Cookie 无法使用，已略去（%2）</translation>
    </message>
    <message>
        <source>%1 cookie(s) past the first %2 were left out: no site keeps more</source>
        <translation>前 %2 个之后的 %1 个 Cookie 已略去：网站不会保留更多</translation>
    </message>
    <message>
        <source>the layout in use searches %1 over plain HTTP: the session goes over HTTPS only, so searches go out without it</source>
        <translation>当前页面格式用不加密的 HTTP 查询 %1：登录状态只通过 HTTPS 发送，所以查询时不带登录状态</translation>
    </message>
    <message>
        <source>the session is for another site than %1, which the layout in use searches: searches go out without it</source>
        <translation>登录状态属于另一个网站，不是当前页面格式查询的 %1：查询时不带登录状态</translation>
    </message>
    <message>
        <source>%1 cookie(s) the marketplace set could not be kept (%2); the session keeps the others</source>
        <translation>淘宝设置的 %1 个 Cookie 无法保存（%2）；登录状态保留其余的</translation>
    </message>
    <message>
        <source>it is no cookies.txt line (seven fields separated by tabs)</source>
        <translation>不是 cookies.txt 的行（应为用制表符分隔的七个字段）</translation>
    </message>
    <message>
        <source>it is no cookie this program can send</source>
        <translation>不是本程序能发送的 Cookie</translation>
    </message>
    <message>
        <source>line %1: %2</source>
        <translation>第 %1 行：%2</translation>
    </message>
    <message>
        <source>scan the code in %1 with the marketplace's phone app; waiting…
</source>
        <translation>请用手机淘宝扫描 %1 中的二维码；等待中…
</translation>
    </message>
    <message>
        <source>signed in at %1
</source>
        <translation>已登录（%1）
</translation>
    </message>
    <message>
        <source>shoprank-cli: not signed in: %1
</source>
        <translation>shoprank-cli: 未登录：%1
</translation>
    </message>
    <message>
        <source>scan the code in the browser window with the marketplace's phone app; waiting…
</source>
        <translation>请用手机淘宝扫描浏览器窗口中的二维码；等待中…
</translation>
    </message>
    <message>
        <source>shoprank-cli: no session is set to export
</source>
        <translation>shoprank-cli: 没有可导出的登录信息
</translation>
    </message>
    <message>
        <source>the session is written to %1 (readable by you only)
</source>
        <translation>登录信息已写入 %1（仅你可读）
</translation>
    </message>
</context>
<context>
    <name>SessionDialog</name>
    <message>
        <source>Sign-in state</source>
        <translation>登录状态</translation>
    </message>
    <message>
        <source>The marketplace answers searches to signed-in visitors. Sign in to it in your browser, open a search page, press F12 and in Network pick the page's request; copy the value of its Cookie header and paste it below. A cookies.txt file exported from the browser does as well. The cookies are kept like the alert robots' secrets and sent only to the marketplace's search.</source>
        <translation>淘宝只回答已登录访客的搜索。请在浏览器中登录淘宝，打开一个搜索页，按 F12，在“网络”中选中该页面的请求，复制请求头 Cookie 的值，粘贴到下面。也可以载入从浏览器导出的 cookies.txt 文件。Cookie 像提醒机器人的密钥一样保存，只发送给淘宝的搜索。</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Load cookies.txt…</source>
        <translation>载入 cookies.txt…</translation>
    </message>
    <message>
        <source>Forget the session</source>
        <translation>清除登录状态</translation>
    </message>
    <message>
        <source>No session is set: searches go out as an anonymous visitor.</source>
        <translation>未设置登录状态：以匿名访客查询。</translation>
    </message>
    <message>
        <source>A session is set, kept in %1. A result page last came back to it at %2.</source>
        <translation>已设置登录状态，保存在%1。上次用它读到结果页：%2。</translation>
    </message>
    <message>
        <source>A session is set, kept in %1. No result page has come back to it yet.</source>
        <translation>已设置登录状态，保存在%1。还没有用它读到过结果页。</translation>
    </message>
    <message>
        <source>Not saved: %1</source>
        <translation>未保存：%1</translation>
    </message>
    <message>
        <source>Saved. The next search goes out signed in.</source>
        <translation>已保存。下次查询将以登录状态进行。</translation>
    </message>
    <message>
        <source>Load cookies.txt</source>
        <translation>载入 cookies.txt</translation>
    </message>
    <message>
        <source>Cookie files (*.txt);;All files (*)</source>
        <translation>Cookie 文件 (*.txt);;所有文件 (*)</translation>
    </message>
    <message>
        <source>The session is forgotten.</source>
        <translation>登录状态已清除。</translation>
    </message>
    <message>
        <source>Saved.</source>
        <translation>已保存。</translation>
    </message>
    <message>
        <source>Opens the marketplace's sign-in page: scan its code with the marketplace's phone app</source>
        <translation>打开淘宝登录页：用手机淘宝扫描二维码</translation>
    </message>
    <message>
        <source>Signed in at %1.</source>
        <translation>已登录（%1）。</translation>
    </message>
    <message>
        <source>Not signed in: %1</source>
        <translation>未登录：%1</translation>
    </message>
    <message>
        <source>Scan the code in the browser window with the marketplace's phone app…</source>
        <translation>请用手机淘宝扫描浏览器窗口中的二维码…</translation>
    </message>
    <message>
        <source>Scan to sign in</source>
        <translation>扫码登录</translation>
    </message>
    <message>
        <source>Open the verification page</source>
        <translation>打开验证页面</translation>
    </message>
    <message>
        <source>Opens the page the marketplace held the last search back on, in ShopRank's browser window: solve its verification yourself; ShopRank never does</source>
        <translation>在 ShopRank 的浏览器窗口中打开上次查询被拦截的页面：请自己完成验证，ShopRank 从不代劳</translation>
    </message>
    <message>
        <source>Verified at %1: the checks can run again.</source>
        <translation>已于 %1 完成验证：可以重新查询了。</translation>
    </message>
    <message>
        <source>Not verified: %1</source>
        <translation>未完成验证：%1</translation>
    </message>
    <message>
        <source>Solve the verification in the browser window (slide the bar as asked)…</source>
        <translation>请在浏览器窗口中完成验证（按提示滑动验证条）…</translation>
    </message>
    <message>
        <source>The page layout in use searches without signing in. When the marketplace asks for it, a new layout from the layout feed brings its sign-in page, and this button opens it</source>
        <translation>当前的页面格式不用登录就能搜索。淘宝要求登录时，页面格式源发布的新页面格式会带上登录页，这个按钮就能打开它</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>%1, line %2: central_timeout is a number of seconds from 1 to 3600</source>
        <translation>%1 第 %2 行：central_timeout 是 1 到 3600 之间的秒数</translation>
    </message>
    <message>
        <source>%1, line %2: language is zh_CN or en</source>
        <translation>%1，第 %2 行：language 只能是 zh_CN 或 en</translation>
    </message>
    <message>
        <source>%1, line %2: %3 is a number of milliseconds from %4 to 3600000</source>
        <translation>%1，第 %2 行：%3 应为 %4 到 3600000 的毫秒数</translation>
    </message>
    <message>
        <source>%1, line %2: layout_feed is an https:// address, or off</source>
        <translation>%1 第 %2 行：layout_feed 应为 https:// 地址，或 off</translation>
    </message>
</context>
<context>
    <name>SharedStore</name>
    <message>
        <source>sslmode is one of %1; not "%2"</source>
        <translation>sslmode 须为 %1 之一；不能是 "%2"</translation>
    </message>
    <message>
        <source>the shared store's address is not of the form postgresql://user@host:port/dbname</source>
        <translation>共享库地址的格式不是 postgresql://用户@主机:端口/数据库</translation>
    </message>
    <message>
        <source>the shared store's address holds a password; put it in ~/.pgpass (or PGPASSFILE, PGPASSWORD) instead</source>
        <translation>共享库地址中含有密码；请把密码放在 ~/.pgpass（或 PGPASSFILE、PGPASSWORD）中</translation>
    </message>
    <message>
        <source>the shared store's address takes no "%1"; only sslmode</source>
        <translation>共享库地址不接受 "%1"，只接受 sslmode</translation>
    </message>
</context>
<context>
    <name>Shoprank</name>
    <message>
        <source>usage: shoprank [--help | --version]

Opens the ShopRank (宝贝排名查询) window: give a search keyword and your shop's nick, and it shows
where your shop stands in the marketplace's search. The ranks it finds go to history.txt, beside the
program when a file can be made there, else in ~/.local/share/ShopRank. shoprank-cli does the same
from a terminal.

  --help, -h  print this text
  --version   print the program's version

Qt's own options (-platform, -style, ...) are taken too.
</source>
        <translation>用法：shoprank [--help | --version]

打开 ShopRank（宝贝排名查询）窗口：输入搜索关键字和你的店铺用户名，它会显示你的店铺在
市场搜索中的排名。找到的排名记录在 history.txt 中：能在程序旁边建文件时放在程序旁边，否则放在
~/.local/share/ShopRank。shoprank-cli 在终端里做同样的事。

  --help, -h  显示这段说明
  --version   显示程序的版本

也接受 Qt 自己的选项（-platform、-style 等）。
</translation>
    </message>
    <message>
        <source>shoprank: unknown option %1; try --help
</source>
        <translation>shoprank：未知选项 %1；请看 --help
</translation>
    </message>
    <message>
        <source>shoprank: unexpected argument %1; try --help
</source>
        <translation>shoprank：多余的参数 %1；请看 --help
</translation>
    </message>
</context>
<context>
    <name>StoreDoor</name>
    <message>
        <source>several notes have an id starting with %1; give more of it</source>
        <translation>有多条备注的编号以 %1 开头；请多给几位</translation>
    </message>
    <message>
        <source>The note is kept on this machine but was not sent to the shared store: %1</source>
        <translation>备注已保存在本机，但未能发送到共享数据库：%1</translation>
    </message>
    <message>
        <source>the shared store's address in shoprank.conf cannot be used: %1; showing this machine's searches only</source>
        <translation>shoprank.conf 中的共享数据库地址无法使用：%1，只显示本机的搜索</translation>
    </message>
    <message>
        <source>the searches of every machine in the shared store %1</source>
        <translation>显示共享数据库 %1 中所有机器的搜索</translation>
    </message>
    <message>
        <source>the shared store %1 was not reached (%2); showing this machine's searches only</source>
        <translation>无法连接共享数据库 %1（%2），只显示本机的搜索</translation>
    </message>
    <message>
        <source>the shared store could not be read (%1); showing this machine's searches only</source>
        <translation>无法读取共享数据库（%1），只显示本机的搜索</translation>
    </message>
    <message>
        <source>the rank database "%1" cannot be used: %2</source>
        <translation>排名数据库 "%1" 不可用：%2</translation>
    </message>
    <message>
        <source>The note is kept on this machine; the shared store cannot be reached now: %1</source>
        <translation>备注已保存在本机，共享数据库暂时无法连接：%1</translation>
    </message>
    <message>
        <source>there is no note %1 here, and the shared store was not reached (%2)</source>
        <translation>这里没有备注 %1，共享数据库也未能连接（%2）</translation>
    </message>
    <message>
        <source>there is no note %1</source>
        <translation>没有备注 %1</translation>
    </message>
</context>
<context>
    <name>StoreWorkbook</name>
    <message>
        <source>there is no check in group "%1" of the list</source>
        <translation>列表的分组“%1”中没有关键词</translation>
    </message>
    <message>
        <source>the rank database holds no check yet</source>
        <translation>排名数据库中还没有关键词</translation>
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
        <source>systemd needs the program's absolute path, not %1.</source>
        <translation>systemd 需要程序的绝对路径，而不是 %1。</translation>
    </message>
    <message>
        <source>systemd cannot start a program whose path holds \, ", ' or control characters: %1. Install ShopRank in another folder.</source>
        <translation>systemd 无法启动路径中含有 \、"、' 或控制字符的程序：%1。请把 ShopRank 安装到其他文件夹。</translation>
    </message>
    <message>
        <source>The folder %1 could not be made.</source>
        <translation>无法建立文件夹 %1。</translation>
    </message>
    <message>
        <source>%1 could not be removed: %2</source>
        <translation>无法删除 %1：%2</translation>
    </message>
    <message>
        <source>No systemd runs for this user (systemctl said: %1). The timer's files were removed, so it does not start again.</source>
        <translation>此用户没有运行 systemd（systemctl 提示：%1）。定时器文件已删除，不会再启动。</translation>
    </message>
    <message>
        <source>The timer's files were removed from %1, but "%2" failed: %3</source>
        <translation>定时器文件已从 %1 删除，但“%2”失败：%3</translation>
    </message>
    <message>
        <source>The checks cannot run while ShopRank is closed on this computer: it runs no systemd for this user. They run at their times while ShopRank is open; on a server, start shoprank-cli batch from cron instead.</source>
        <translation>这台电脑不能在 ShopRank 关闭时查询：当前用户没有运行 systemd。ShopRank 打开时仍会按时查询；在服务器上请改用 cron 运行 shoprank-cli batch。</translation>
    </message>
    <message>
        <source>The system timer could not be switched on, so the checks run at their times only while ShopRank is open.</source>
        <translation>系统定时器没能打开，所以只在 ShopRank 打开时按时查询。</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>Nick:</source>
        <translation>用户名：</translation>
    </message>
    <message>
        <source>Popular items</source>
        <translation>人气宝贝</translation>
    </message>
    <message>
        <source>Keyword:</source>
        <translation>关键字：</translation>
    </message>
    <message>
        <source>Query</source>
        <translation>查询</translation>
    </message>
    <message>
        <source>History</source>
        <translation>历史</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Feedback</source>
        <translation>反馈</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清除</translation>
    </message>
    <message>
        <source>Open the folder of saved pages</source>
        <translation>打开已保存页面文件夹</translation>
    </message>
    <message>
        <source>Rank trend</source>
        <translation>排名走势</translation>
    </message>
    <message>
        <source>My keywords</source>
        <translation>我的关键词</translation>
    </message>
    <message>
        <source>Export CSV</source>
        <translation>导出 CSV</translation>
    </message>
    <message>
        <source>Track this shop</source>
        <translation>跟踪此店铺</translation>
    </message>
    <message>
        <source>Every keyword's rank at a glance; check them all with one click</source>
        <translation>所有关键词的排名一览，一键全部查询</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>准备搜索</translation>
    </message>
    <message>
        <source>: </source>
        <translation>：</translation>
    </message>
    <message>
        <source>The rank database cannot be read; nothing was sent to the shared store</source>
        <translation>排名数据库无法读取，未发送到共享库</translation>
    </message>
    <message>
        <source>Shared store not reached; %1 searches wait</source>
        <translation>共享库未连接，%1 次待发送</translation>
    </message>
    <message>
        <source>Cannot open "%1": no program of the system opens it (a browser, say).</source>
        <translation>无法打开 "%1"：系统中没有可以打开它的程序（如浏览器）。</translation>
    </message>
    <message>
        <source>The nick or the keyword has characters GBK cannot hold: %1
Remove them, then search again.</source>
        <translation>用户名或关键字中有 GBK 无法表示的字符：%1
请删除这些字符后再查询。</translation>
    </message>
    <message>
        <source>Cannot search: %1.</source>
        <translation>无法查询：%1。</translation>
    </message>
    <message>
        <source>the main window's search</source>
        <translation>主窗口的查询</translation>
    </message>
    <message>
        <source>No page was saved yet. The pages ShopRank cannot read are saved in "%1".</source>
        <translation>还没有保存过页面。ShopRank 读不懂的页面会保存在 "%1"。</translation>
    </message>
    <message>
        <source>There is no history file yet. Once your rank is found, it is kept in "%1".</source>
        <translation>还没有历史文件。找到你的排名后，它会记录在 "%1"。</translation>
    </message>
    <message>
        <source>The history file "%1" cannot be cleared: %2</source>
        <translation>无法清除历史文件 "%1"：%2</translation>
    </message>
    <message>
        <source>ranks.csv</source>
        <translation>排名.csv</translation>
    </message>
    <message>
        <source>Cannot save "%1": %2</source>
        <translation>无法保存 "%1"：%2</translation>
    </message>
    <message>
        <source>Stop tracking</source>
        <translation>取消跟踪</translation>
    </message>
    <message>
        <source>The tracked shops cannot be saved: %1</source>
        <translation>无法保存跟踪的店铺：%1</translation>
    </message>
    <message>
        <source>ShopRank rank check (www.shoprank.example)</source>
        <translation>宝贝排名查询 ShopRank (www.shoprank.example)</translation>
    </message>
    <message>
        <source>Add to My keywords</source>
        <translation>加入我的关键词</translation>
    </message>
    <message>
        <source>Keep this keyword and nick in My keywords, to check it again with the others</source>
        <translation>把这个关键字和用户名保存到“我的关键词”，以后和其他关键词一起查询</translation>
    </message>
    <message>
        <source>Cannot add it to My keywords: %1</source>
        <translation>无法加入我的关键词：%1</translation>
    </message>
    <message>
        <source>Added to My keywords</source>
        <translation>已加入我的关键词</translation>
    </message>
    <message>
        <source>Nick</source>
        <translation>用户名</translation>
    </message>
    <message>
        <source>Keyword</source>
        <translation>关键字</translation>
    </message>
    <message>
        <source>Search results</source>
        <translation>搜索结果</translation>
    </message>
    <message>
        <source>Pages searched</source>
        <translation>查询进度</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>手机</translation>
    </message>
    <message>
        <source>Search as the marketplace's phone buyers do (无线端): their order differs from the computer's</source>
        <translation>按手机买家的方式搜索（无线端）：手机上的排序与电脑不同</translation>
    </message>
</context>
<context>
    <name>Tracker</name>
    <message>
        <source>%1 is running; wait until it ends, or stop it</source>
        <translation>%1正在进行；请等它结束，或先停止它</translation>
    </message>
    <message>
        <source>version %1 from the layout feed (%2), in use since %3: %4</source>
        <translation>页面格式源的版本 %1（%2），自 %3 起使用：%4</translation>
    </message>
    <message>
        <source>the built-in one</source>
        <translation>内置格式</translation>
    </message>
    <message>
        <source>%1, named by layout= in shoprank.conf; a file placed by hand wins over the layout feed</source>
        <translation>%1，由 shoprank.conf 的 layout= 指定；手动放置的文件优先于页面格式源</translation>
    </message>
    <message>
        <source>%1, placed in the data folder by hand; a file placed by hand wins over the layout feed</source>
        <translation>%1，手动放在数据文件夹中；手动放置的文件优先于页面格式源</translation>
    </message>
</context>
<context>
    <name>TrendChart</name>
    <message>
        <source>: rank %1 (page %2)</source>
        <translation>：第 %1 名（第 %2 页）</translation>
    </message>
    <message>
        <source>: not in the first %1</source>
        <translation>：不在前 %1 名</translation>
    </message>
    <message>
        <source>: not found</source>
        <translation>：未找到</translation>
    </message>
    <message>
        <source>
from a search before the shop was tracked (then only the first %1 were kept)</source>
        <translation>
取自跟踪此店铺之前的搜索（当时只保存前 %1 名）</translation>
    </message>
    <message>
        <source>
%1 pages could not be read completely: no verdict</source>
        <translation>
有 %1 页无法完整识别，无法确定结果</translation>
    </message>
    <message>
        <source>%1 (group %2)</source>
        <translation>%1（分组 %2）</translation>
    </message>
    <message>
        <source>%1 (all keywords)</source>
        <translation>%1（全部关键词）</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>Rank</source>
        <translation>排名</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>备注</translation>
    </message>
    <message>
        <source>
Note: </source>
        <translation>
备注：</translation>
    </message>
    <message>
        <source>; </source>
        <translation>；</translation>
    </message>
    <message>
        <source>: %1</source>
        <translation>：%1</translation>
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
        <source>machine</source>
        <translation>机器</translation>
    </message>
    <message>
        <source>before tracking</source>
        <translation>跟踪前</translation>
    </message>
    <message>
        <source>could not tell</source>
        <translation>无法确定</translation>
    </message>
</context>
<context>
    <name>TrendWindow</name>
    <message>
        <source>%1 (%2) — %3</source>
        <translation>%1（%2）— %3</translation>
    </message>
    <message>
        <source>not in the first %1</source>
        <translation>不在前 %1 名</translation>
    </message>
    <message>
        <source>not found</source>
        <translation>未找到</translation>
    </message>
    <message>
        <source> (before tracking)</source>
        <translation>（跟踪前）</translation>
    </message>
    <message>
        <source>Rank trend</source>
        <translation>排名走势</translation>
    </message>
    <message>
        <source>Save picture…</source>
        <translation>保存图片…</translation>
    </message>
    <message>
        <source>Save picture</source>
        <translation>保存图片</translation>
    </message>
    <message>
        <source>rank trend.png</source>
        <translation>排名走势.png</translation>
    </message>
    <message>
        <source>Export CSV…</source>
        <translation>导出 CSV…</translation>
    </message>
    <message>
        <source>Export CSV</source>
        <translation>导出 CSV</translation>
    </message>
    <message>
        <source>rank trend.csv</source>
        <translation>排名走势.csv</translation>
    </message>
    <message>
        <source>Export Excel…</source>
        <translation>导出 Excel…</translation>
    </message>
    <message>
        <source>Export Excel</source>
        <translation>导出 Excel</translation>
    </message>
    <message>
        <source>rank trend.xlsx</source>
        <translation>排名走势.xlsx</translation>
    </message>
    <message>
        <source>Add a note…</source>
        <translation>添加备注…</translation>
    </message>
    <message>
        <source>Remove this note</source>
        <translation>删除此备注</translation>
    </message>
    <message>
        <source>Keyword:</source>
        <translation>关键字：</translation>
    </message>
    <message>
        <source>Reading…</source>
        <translation>正在读取…</translation>
    </message>
    <message>
        <source>The rank database cannot be read: %1</source>
        <translation>无法读取排名数据库：%1</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>Best rank</source>
        <translation>最佳排名</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>变化</translation>
    </message>
    <message>
        <source>All ranks</source>
        <translation>全部排名</translation>
    </message>
    <message>
        <source>Pages read</source>
        <translation>已读页数</translation>
    </message>
    <message>
        <source>Outcome</source>
        <translation>结果</translation>
    </message>
    <message>
        <source>Machine</source>
        <translation>机器</translation>
    </message>
    <message>
        <source>Note:</source>
        <translation>备注：</translation>
    </message>
    <message>
        <source>%1 searches, your shop found in %2</source>
        <translation>共 %1 次搜索，%2 次找到你的店铺</translation>
    </message>
    <message>
        <source>, %1 notes</source>
        <translation>，%1 条备注</translation>
    </message>
    <message>
        <source>. A tracked shop's ranks before it was tracked come from the first %1 kept then</source>
        <translation>。跟踪店铺之前的排名取自当时保存的前 %1 名</translation>
    </message>
    <message>
        <source>. </source>
        <translation>。</translation>
    </message>
    <message>
        <source>Cannot export Excel: %1</source>
        <translation>无法导出 Excel：%1</translation>
    </message>
    <message>
        <source>Cannot save the picture "%1"</source>
        <translation>无法保存图片 "%1"</translation>
    </message>
    <message>
        <source>The rank trend is still being read; export it in a moment.</source>
        <translation>排名走势还在读取，请稍后再导出。</translation>
    </message>
    <message>
        <source>Cannot save "%1": %2</source>
        <translation>无法保存 "%1"：%2</translation>
    </message>
    <message>
        <source>Top </source>
        <translation>前 </translation>
    </message>
    <message>
        <source>Shops in the</source>
        <translation>店铺范围：</translation>
    </message>
    <message>
        <source>Ranks</source>
        <translation>排名走势</translation>
    </message>
    <message>
        <source>Competition</source>
        <translation>竞争格局</translation>
    </message>
    <message>
        <source>%1 new</source>
        <translation>%1 新进</translation>
    </message>
    <message>
        <source>Entered the first places</source>
        <translation>新进入前几名</translation>
    </message>
    <message>
        <source>left</source>
        <translation>掉出</translation>
    </message>
    <message>
        <source>Left the first places</source>
        <translation>掉出前几名</translation>
    </message>
    <message>
        <source>No search of this keyword was read whole yet.</source>
        <translation>这个关键词还没有完整读完的搜索。</translation>
    </message>
    <message numerus="yes">
        <source>%n comparable search(es), the newest on the left; green: new among them, grey: left them</source>
        <translation>
            <numerusform>%n 次可比较的搜索，最新的在左边；绿色：新进入前几名，灰色：掉出</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 searches, your item found in %2</source>
        <translation>共 %1 次查询，%2 次找到你的宝贝</translation>
    </message>
    <message>
        <source> (could not tell)</source>
        <translation>（无法确定）</translation>
    </message>
</context>
<context>
    <name>Visibility</name>
    <message>
        <source>visibility %1</source>
        <translation>可见度 %1</translation>
    </message>
    <message>
        <source>visibility %1 (%2 since last time)</source>
        <translation>可见度 %1（比上次 %2）</translation>
    </message>
</context>
<context>
    <name>WindowState</name>
    <message>
        <source>%1 could not be written</source>
        <translation>无法写入 %1</translation>
    </message>
    <message>
        <source>%1 is no settings file that can be read</source>
        <translation>%1 不是可以读取的设置文件</translation>
    </message>
</context>
<context>
    <name>Workbook</name>
    <message>
        <source>%1 — %2 (%3)</source>
        <translation>%1 — %2（%3）</translation>
    </message>
    <message>
        <source>Keyword</source>
        <translation>关键词</translation>
    </message>
    <message>
        <source>Seller</source>
        <translation>卖家</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>搜索方式</translation>
    </message>
    <message>
        <source>Group</source>
        <translation>分组</translation>
    </message>
    <message>
        <source>Latest rank</source>
        <translation>最新排名</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>变化</translation>
    </message>
    <message>
        <source>Best rank</source>
        <translation>最佳排名</translation>
    </message>
    <message>
        <source>Best rank on</source>
        <translation>最佳排名日期</translation>
    </message>
    <message>
        <source>Last checked</source>
        <translation>最后检查</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>Chart</source>
        <translation>图表</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>All ranks</source>
        <translation>全部排名</translation>
    </message>
    <message>
        <source>Pages read</source>
        <translation>已读页数</translation>
    </message>
    <message>
        <source>Ended</source>
        <translation>结束方式</translation>
    </message>
    <message>
        <source>Machine</source>
        <translation>机器</translation>
    </message>
    <message>
        <source>yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>no</source>
        <translation>否</translation>
    </message>
    <message>
        <source>group %1</source>
        <translation>分组 %1</translation>
    </message>
    <message>
        <source>all checks</source>
        <translation>全部关键词</translation>
    </message>
    <message>
        <source>Scope</source>
        <translation>范围</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>备注</translation>
    </message>
    <message>
        <source>Axis label</source>
        <translation>横轴</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>备注</translation>
    </message>
    <message>
        <source>Note text</source>
        <translation>备注内容</translation>
    </message>
    <message>
        <source>Rank</source>
        <translation>排名</translation>
    </message>
    <message>
        <source>%1 (popular)</source>
        <translation>%1（人气）</translation>
    </message>
    <message>
        <source>Chart %1</source>
        <translation>图表 %1</translation>
    </message>
    <message>
        <source>Overview</source>
        <translation>总览</translation>
    </message>
    <message>
        <source>Searches</source>
        <translation>历史</translation>
    </message>
    <message>
        <source>Chart data</source>
        <translation>图表数据</translation>
    </message>
    <message>
        <source>Could not write %1: %2</source>
        <translation>无法写入 %1：%2</translation>
    </message>
    <message>
        <source>Could not write the workbook: no file name was given</source>
        <translation>无法写入工作簿：没有给出文件名</translation>
    </message>
    <message>
        <source>Could not write the workbook: %1</source>
        <translation>无法写入工作簿：%1</translation>
    </message>
    <message>
        <source>Visibility</source>
        <translation>可见度</translation>
    </message>
    <message>
        <source>%1 — top %2</source>
        <translation>%1 — 前 %2 名</translation>
    </message>
    <message>
        <source>Shop</source>
        <translation>店铺</translation>
    </message>
    <message>
        <source>Competition</source>
        <translation>竞争格局</translation>
    </message>
    <message>
        <source>Item</source>
        <translation>宝贝编号</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>标题</translation>
    </message>
    <message>
        <source>Price</source>
        <translation>价格</translation>
    </message>
    <message>
        <source>Price change</source>
        <translation>价格变动</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>日期</translation>
    </message>
    <message>
        <source>Visibility (curve %1)</source>
        <translation>可见度（曲线 %1）</translation>
    </message>
    <message>
        <source>Checks</source>
        <translation>关键词数</translation>
    </message>
    <message>
        <source>Visibility chart</source>
        <translation>可见度走势</translation>
    </message>
    <message>
        <source>Items</source>
        <translation>宝贝</translation>
    </message>
    <message>
        <source>Could not tell</source>
        <translation>无法确定</translation>
    </message>
</context>
</TS>