# The alerts after a run of the list, the schedule while the window is open, shoprank-cli batch --notify.
T[('AlertSettings', 'The setting %1 is not readable JSON: %2')] = '设置 %1 不是可读的 JSON：%2'
T[('AlertSettings', 'The kept alert rules are not a JSON object.')] = '已保存的提醒规则不是 JSON 对象。'
T[('AlertSettings', 'The kept alert channels are not a JSON list.')] = '已保存的提醒渠道不是 JSON 列表。'
T[('AlertSettings', 'A kept alert channel has no usable id or kind: %1')] = '有一个已保存的提醒渠道没有可用的编号或类型：%1'
T[('AlertSettings', 'The alert channel “%1” has no usable id.')] = '提醒渠道“%1”没有可用的编号。'
T[('AlertSettings', 'The kept schedule is not a JSON object.')] = '已保存的定时查询设置不是 JSON 对象。'
T[('CheckScheduler', 'MMM d, HH:mm', 'date format')] = 'M月d日 HH:mm'
T[('CheckScheduler', 'Scheduled checks are off.')] = '定时查询已关闭。'
T[('CheckScheduler', '%1; next: %2')] = '%1；下次：%2'
T[('CheckScheduler', ' (also while ShopRank is closed)')] = '（ShopRank 关闭时也查询）'
T[('CheckScheduler', 'The checks set for %1 did not run: %2. They run next at %3.')] = '%1 的定时查询没有进行：%2。下次查询：%3。'
T[('CheckScheduler', 'the list of checks is empty')] = '“我的关键词”里还没有关键词'
T[('CheckScheduler', 'the group “%1” has no check')] = '分组“%1”里没有关键词'
T[('CheckScheduler', 'shoprank-cli was found neither beside ShopRank nor on the PATH, so the checks run by themselves only while ShopRank is open.')] = '在 ShopRank 旁边和 PATH 中都没有找到 shoprank-cli，所以只有 ShopRank 打开时才会定时查询。'
T[('CheckScheduler', 'The checks also run while ShopRank is closed (the systemd user timer shoprank-check.timer).')] = 'ShopRank 关闭时也会定时查询（systemd 用户定时器 shoprank-check.timer）。'
T[('Cli', 'shoprank-cli: no alert was sent: %1\n')] = 'shoprank-cli：没有发送提醒：%1\n'
T[('Cli', "no alert channel is set up; add one in the window's 提醒设置")] = '还没有设置提醒渠道；请在窗口的“提醒设置”中添加'
T[('CliOptions', '--group needs the name of a group')] = '--group 需要分组名称'
T[('CliOptions', '--notify takes nothing, or desktop; not "%1"')] = '--notify 后面不跟参数，或者跟 desktop；不能是“%1”'
T[('RunAlerts', '%1: %2')] = '%1：%2'
T[('RunAlerts', 'its address is not in %1; enter it again')] = '它的地址不在%1中，请重新填写'
T[('RunAlerts', 'desktop')] = '桌面'
T[('RunAlerts', 'No alerts were sent: %1')] = '没有发送提醒：%1'
T[('CliOptions', '''usage: shoprank-cli batch [options] [FILE]

Runs the checks of FILE ("-": standard input), one after another: one check a line, keyword and
seller nick and optionally "popular", separated by tabs; lines starting with # and blank lines
are skipped. Without FILE, the stored list of checks (shoprank-cli checks, the window's
我的关键词) is run. Prints one summary line per check.

  --group G         of the stored list, only the checks of group G
  --format F        table (default), csv or json (one JSON object a line)
  --rows            every row of every check too
  --shard K/N       only the checks whose place in the file (counting from 0) modulo N is K-1
  --changes-only    only the checks that moved (see --threshold), were newly found, lost, could
                    not be told or failed; nothing at all when none did
  --threshold N     how many places count as a move (default 1)
  --notify          after the run, one message of what moved to the alert channels set up in
                    the window (提醒设置), by its rules; what cannot be sent waits for the
                    next run
  --notify desktop  the same as a desktop notification
  --host, --pages, --history, --db, --central, --bom: as for a single check

Exit status: 0 every seller found, 1 some not found, 3 some check failed (the others still ran),
4 some seller not found where a page could not be read right; 2 bad arguments or a malformed
line; 130 or 143 when interrupted. A message that could not be sent does not change it.
''')] = '''用法：shoprank-cli batch [选项] [文件]

依次执行文件（"-" 表示标准输入）中的各项查询：每行一项，关键字、用户名，可再加 "popular"，
以制表符分隔；以 # 开头的行和空行略过。不给文件时，执行已保存的关键词列表（shoprank-cli checks，
窗口中的“我的关键词”）。每项查询输出一行摘要。

  --group G         已保存的列表中只执行分组 G 的关键词
  --format F        table（默认）、csv 或 json（每行一个 JSON 对象）
  --rows            同时输出每项查询的所有行
  --shard K/N       只执行在文件中序号（从 0 数）除以 N 余 K-1 的查询
  --changes-only    只输出有变动（见 --threshold）、新进、掉出、无法确定或失败的查询；
                    都没有时什么也不输出
  --threshold N     变动多少名才算变动（默认 1）
  --notify          查询完成后，按窗口中“提醒设置”的规则，把有变动的关键词汇总成一条消息，
                    发到那里设置的提醒渠道；没能发出的留到下次一起发
  --notify desktop  同上，但以桌面通知发出
  --host、--pages、--history、--db、--central、--bom：与单次查询相同

退出状态：0 每个店铺都找到，1 有的没找到，3 有查询失败（其他照常执行），
4 有店铺没找到且有页面无法完整识别；2 参数错误或有格式不对的行；被中断时为 130 或 143。
消息没能发出不影响退出状态。
'''
