#pragma once

#include "merchandise/labels/LabelSheets.h"

#include <functional>

class Dataset;
class QMenu;
class QWidget;
class Report;
class StationPaths;
class UserPrompts;

// Loads a label sheet's template from the station's reports/ folder over the label rows, with
// the price caption and the money format of the price; false when the template is missing or
// unreadable (the message has been shown).
bool Prepare_Label_Sheet(Report& report, const StationPaths& paths, UserPrompts& prompts,
                         const QString& templateFile, const Dataset& rows);

// A menu with an entry per layout (captions as the layouts name them), named by `entryName`,
// each running `print` with its layout.
QMenu* Make_Label_Sheet_Menu(QWidget* parent, const QString& menuName,
                             const std::function<QString(const LabelSheet&)>& entryName,
                             const std::function<void(const LabelSheet&)>& print);
