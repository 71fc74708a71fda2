#pragma once

#include <QString>

#include <functional>

class AppContext;
class Database;
class StepProgress;

// A save that carries a rename into many rows of other tables (a supplier's sold lines, a
// tax's items): run on a connection of its own in a thread of its own (Run_Apart), while a
// progress dialog shows how far it is and the window keeps answering and painting. False when
// it failed or the user stopped it: its transaction was rolled back, every row is as it was,
// and a message has said so. A save that carries the rename after its own commit, in steps
// (CarriedRename), cannot be stopped (`stoppable` false): its dialog has no button to stop it.
bool Save_Apart(AppContext& context, const std::function<void(Database& db, StepProgress& progress)>& save,
                bool stoppable = true);

namespace SaveApart {
inline const QString Caption = QStringLiteral("改名");
inline const QString Progress_Text = QStringLiteral("正在把新名称写入使用它的资料，请稍候…");
inline const QString Failed_Text = QStringLiteral("改名未能完成，所有资料保持原样。");
inline const QString Stopped_Text = QStringLiteral("改名已取消，所有资料保持原样。");
}  // namespace SaveApart
