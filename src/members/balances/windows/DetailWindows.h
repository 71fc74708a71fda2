#pragma once

#include <QString>

class AppContext;

// The daily detail and the statistics window show member figures that an edit or a points
// exchange changes: they are closed first, after asking "必须先关闭[每日明细]窗口才能" + action
// + "，要现在关闭吗 ？" (and the same for [统计查询]). False when the user keeps one open.
bool Close_Detail_Windows(AppContext& context, const QString& action);
