/*
 * Runs a save through Run_Apart and turns its outcome into a result: true when it went through,
 * false after a message when an exception came out. A DbError after a requested stop gets the text
 * for a stopped save, otherwise the failure text with the error's own.
 */
#include "core/lists/SaveApart.h"

#include "core/app/AppContext.h"
#include "core/base/UserPrompts.h"
#include "core/db/Database.h"
#include "core/db/RunApart.h"
#include "core/db/StepProgress.h"

#include <stdexcept>

bool Save_Apart(AppContext& context, const std::function<void(Database&, StepProgress&)>& save,
                bool stoppable) {
    bool stopped = false;
    try {
        const std::function<bool(int)> show =
            context.prompts().progress(SaveApart::Caption, SaveApart::Progress_Text, stoppable);
        Run_Apart(context.db(), show, [&save, &stopped](Database& db, StepProgress& progress) {
            try {
                save(db, progress);
            } catch (...) {
                // Noted here because progress is in reach only inside this function; the rethrow
                // then passes the error on unchanged.
                stopped = progress.stopRequested();
                throw;
            }
        });
        return true;
    } catch (const DbError& error) {
        context.prompts().message(
            stopped ? SaveApart::Stopped_Text : SaveApart::Failed_Text + u'\n' + Engine_Error_Text(error),
            QStringLiteral("错误"));
    } catch (const std::exception& error) {
        context.prompts().message(SaveApart::Failed_Text + u'\n' + QString::fromStdString(error.what()),
                                  QStringLiteral("错误"));
    }
    return false;
}
