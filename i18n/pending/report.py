# The workbook of the rank database, notes, shoprank-cli report and notes, and a shop's ranks from before it
# was tracked.
T[('Cli', '%1 notes sent to %2\n')] = '已向 %2 发送 %1 条备注\n'
T[('Cli', 'shoprank-cli: there is no check %1 in the list (shoprank-cli checks list)\n')] = 'shoprank-cli：关键词列表中没有编号 %1（见 shoprank-cli checks list）\n'
T[('Cli', '%1 written: %2 checks, %3 searches, %4 notes\n')] = '已写入 %1：%2 个关键词，%3 次搜索，%4 条备注\n'
T[('Cli', '%1 (%2), %3')] = '%1（%2），%3'
T[('Cli', 'group %1')] = '分组 %1'
T[('Cli', 'all checks')] = '全部关键词'
T[('Cli', 'id')] = '编号'
T[('Cli', 'time')] = '时间'
T[('Cli', 'for')] = '适用于'
T[('Cli', 'several notes have an id starting with %1; give more of it')] = '有多条备注的编号以 %1 开头，请多写几位'
T[('Cli', 'note kept for %1, %2\n')] = '已保存备注：%1，%2\n'
T[('Cli', 'note removed: %1\n')] = '已删除备注：%1\n'
T[('Cli', 'shoprank-cli: there is no note %1 here, and the shared store %2 was not reached (%3)\n')] = 'shoprank-cli：本机没有备注 %1，共享数据库 %2 也无法连接（%3）\n'
T[('Cli', 'shoprank-cli: there is no note %1\n')] = 'shoprank-cli：没有备注 %1\n'
T[('CliOptions', '''usage: shoprank-cli report -o FILE.xlsx [--group G] [--since YYYY-MM-DD] [--local] [NUMBER...]
       shoprank-cli report -o FILE.xlsx [--since YYYY-MM-DD] [--local] --seller NICK [--popular] KEYWORD...

Writes the rank database as an Excel workbook: an overview of the checks, every search, the notes,
and a line chart per check with the tracked shops beside it. Which checks: the whole list (without
a list, every check in the database); with --group G, the checks of that group; NUMBER..., the
checks of those numbers in the list (shoprank-cli checks list); --seller NICK KEYWORD..., those
keywords of NICK, listed or not.

  -o, --output FILE  the workbook (.xlsx); a file of that name is replaced once the new one is whole
  --since DATE       only the searches and notes from DATE on; the overview still looks at all
  --local            this machine's database only, even when a shared store is configured
  --history, --db, --central: as for a single check

Reads the shared store when one is configured (every machine's searches and notes), with this
machine's list and tracked shops. Exit status: 0 written, 2 bad arguments, 3 the database could not
be read or the workbook could not be written.
''')] = '''用法：shoprank-cli report -o 文件.xlsx [--group 分组] [--since YYYY-MM-DD] [--local] [编号...]
      shoprank-cli report -o 文件.xlsx [--since YYYY-MM-DD] [--local] --seller 用户名 [--popular] 关键字...

把排名数据库写成 Excel 工作簿：关键词总览、每一次搜索、备注，以及每个关键词一张折线图，
跟踪的店铺画在旁边。包含哪些关键词：整个关键词列表（没有列表时为数据库中的全部关键词）；
--group 分组：该分组的关键词；编号...：列表中这些编号的关键词（见 shoprank-cli checks list）；
--seller 用户名 关键字...：该用户名的这些关键字，不论是否在列表中。

  -o, --output 文件  工作簿（.xlsx）；同名文件在新工作簿完整写好后才被替换
  --since 日期       只包含该日期起的搜索和备注；总览仍按全部搜索计算
  --local            只读本机数据库，即使配置了共享数据库
  --history、--db、--central：与查询单个关键字相同

配置了共享数据库时读取共享数据库（所有机器的搜索和备注），关键词列表和跟踪的店铺取自本机。
退出状态：0 已写入，2 参数错误，3 无法读取数据库或无法写入工作簿。
'''
T[('CliOptions', '''usage: shoprank-cli notes add [--at YYYY-MM-DD[THH:MM]] [--seller NICK [--popular] KEYWORD | --group G | --all] TEXT
       shoprank-cli notes list [--since YYYY-MM-DD] [--format F] [--local]
       shoprank-cli notes remove ID

Dated notes of what the seller did (换主图, 开直通车, 降价 10 元), drawn on the trend's chart and
kept in the workbook: for one check (--seller NICK KEYWORD), a group of the list (--group G) or
every check (--all, the default). TEXT is the rest of the line. add prints the new note's id; --at
gives its local time (default now; a date alone is its midnight). list prints the notes oldest
first, every machine's when a shared store is configured (--local: this machine's only). remove
takes an id as list prints it, or enough of its start to tell it from the others. Notes go to the
shared store as searches do: at once when it answers, else with the next run or shoprank-cli sync.
''')] = '''用法：shoprank-cli notes add [--at YYYY-MM-DD[THH:MM]] [--seller 用户名 [--popular] 关键字 | --group 分组 | --all] 内容
      shoprank-cli notes list [--since YYYY-MM-DD] [--format F] [--local]
      shoprank-cli notes remove 编号

带日期的备注，记下做过的事（换主图、开直通车、降价 10 元），画在排名走势图上，也写进工作簿：
适用于一个关键词（--seller 用户名 关键字）、列表中的一个分组（--group 分组）或全部关键词
（--all，默认）。内容为其余的全部参数。add 输出新备注的编号；--at 指定本地时间
（默认现在；只给日期时为当天零点）。list 按时间先后列出备注，配置了共享数据库时列出所有机器的
备注（--local：只列本机的）。remove 接受 list 显示的编号，或足以区分的开头几位。备注和搜索一样
发送到共享数据库：能连接时立即发送，否则在下次运行或 shoprank-cli sync 时发送。
'''
T[('CliOptions', '''usage: shoprank-cli [options] --seller NICK KEYWORD
       shoprank-cli batch|checks|trend|changes|report|notes|parse|sync ... (shoprank-cli COMMAND --help)

Fetches every result page of KEYWORD from the marketplace, prints every item with its rank, and
tells where the shop NICK stands and how that moved since the last check.

  --seller NICK     the shop's nick, exactly as the marketplace writes it
  --popular         search the popular-items ordering (人气宝贝)
  --host HOST:PORT  the marketplace's search host (default s.taobao.com)
  --pages N         stop after N pages (default: all)
  --format F        table (default), csv or json
  --bom             begin CSV with a UTF-8 byte-order mark, for Excel and WPS
  --history FILE    the history file (GBK, the window's format); without it history.txt in the
                    data folder: beside the program when a file can be made there, else
                    ~/.local/share/ShopRank. The database and pages/ go beside the history.
  --db FILE         the rank database (default: shoprank.sqlite beside the history)
  --central URL     the shared store, postgresql://user@host:port/dbname[?sslmode=require]
                    (default: central= in shoprank.conf beside the history)
  --version         print the program's version
  --help, -h        print this text

Exit status: 0 the shop was found, 1 it was not, 2 bad arguments, 3 a page could not be fetched or
was no result page, 4 not found where a page could not be read right (no verdict), 130 or 143
when interrupted by Ctrl-C or SIGTERM.
''')] = '''用法：shoprank-cli [选项] --seller 用户名 关键字
      shoprank-cli batch|checks|trend|changes|report|notes|parse|sync ...（shoprank-cli 命令 --help）

从淘宝取回关键字的每一页搜索结果，列出每个宝贝及其排名，并说明店铺所在排名以及与上次相比的变化。

  --seller 用户名   店铺的用户名，与淘宝上写法完全一致
  --popular         搜索人气宝贝排序
  --host 主机:端口  淘宝的搜索主机（默认 s.taobao.com）
  --pages N         最多读 N 页（默认：全部）
  --format F        table（默认）、csv 或 json
  --bom             CSV 开头加 UTF-8 字节序标记，便于 Excel 和 WPS 打开
  --history 文件    历史文件（GBK，与窗口相同的格式）；不指定时为数据文件夹中的 history.txt：
                    程序所在文件夹可写时就在那里，否则在 ~/.local/share/ShopRank。
                    数据库和 pages/ 与历史文件放在一起。
  --db 文件         排名数据库（默认：历史文件旁的 shoprank.sqlite）
  --central URL     共享数据库，postgresql://用户@主机:端口/数据库[?sslmode=require]
                    （默认：历史文件旁 shoprank.conf 中的 central=）
  --version         显示版本
  --help, -h        显示本说明

退出状态：0 找到店铺，1 没找到，2 参数错误，3 有页面无法获取或不是搜索结果页，
4 没找到但有页面无法完整识别（无法确定），被 Ctrl-C 或 SIGTERM 中断时为 130 或 143。
'''
T[('CliOptions', '-o FILE is required: the workbook to write')] = '必须给出 -o 文件：要写入的工作簿'
T[('CliOptions', 'give --group or --seller NICK KEYWORD, not both')] = '--group 和 --seller 用户名 关键字 只能给一个'
T[('CliOptions', 'no keyword given')] = '没有给出关键字'
T[('CliOptions', 'a check is given by its number in the list (shoprank-cli checks list), or as --seller NICK KEYWORD; not "%1"')] = '关键词用列表中的编号（见 shoprank-cli checks list）或 --seller 用户名 关键字 指定，而不是“%1”'
T[('CliOptions', 'give --group or the numbers of checks, not both')] = '--group 和关键词编号只能给一个'
T[('CliOptions', 'notes does add, list or remove')] = 'notes 后面应为 add、list 或 remove'
T[('CliOptions', 'notes remove takes the id notes list prints')] = 'notes remove 需要 notes list 显示的编号'
T[('CliOptions', 'a note is for one check (--seller NICK KEYWORD), a group (--group G) or all checks (--all): give one')] = '备注适用于一个关键词（--seller 用户名 关键字）、一个分组（--group 分组）或全部关键词（--all），只能给一个'
T[('CliOptions', 'the group is empty')] = '分组名为空'
T[('CliOptions', "give the keyword, then the note's text; quote a keyword with blanks in it")] = '请先给出关键字，再给出备注内容；含空格的关键字请加引号'
T[('CliOptions', "the note's text is empty")] = '备注内容为空'
T[('CliOptions', "the note's text holds a control character (a line break or the like)")] = '备注内容含有控制字符（换行之类）'
T[('CliOptions', '--at takes a local date as YYYY-MM-DD or a time as YYYY-MM-DDTHH:MM; not "%1"')] = '--at 需要本地日期 YYYY-MM-DD 或时间 YYYY-MM-DDTHH:MM，而不是“%1”'
T[('StoreWorkbook', 'there is no check in group "%1" of the list')] = '列表的分组“%1”中没有关键词'
T[('StoreWorkbook', 'the rank database holds no check yet')] = '排名数据库中还没有关键词'
T[('TrendFormat', 'before tracking')] = '跟踪前'
