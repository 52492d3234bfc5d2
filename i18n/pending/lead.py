T[('CheckListRun', 'the list of checks is being run already')] = '关键词列表已经在查询中'
T[('CheckListRun', 'there is no check to run')] = '没有要查询的关键词'
T[('CheckListRun', 'the list of checks')] = '“我的关键词”的查询'
