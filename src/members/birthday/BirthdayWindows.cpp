/*
 * Registers a factory that makes a new birthday reminder dialog on each call, under the name
 * form_birthday_remind.
 */
#include "members/birthday/BirthdayWindows.h"

#include "core/app/AppContext.h"
#include "members/birthday/Tform_birthday_remind.h"

void registerBirthdayWindows(AppContext& context) {
    context.windows().registerWindow(
        QStringLiteral("form_birthday_remind"), WindowRegistry::Kind::Dialog,
        [](AppContext& ctx) -> QWidget* { return new Tform_birthday_remind(ctx); });
}
